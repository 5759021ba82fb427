// The render system's fonts (bitmap fonts from a glyph sheet and metrics, TrueType faces) and text: layout in
// lines and words, and drawing in quads batched per texture.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/ModelFile.h"
#include "KVRCore/RenderSystemImpl.h"
#include "KVRFileSystem/FileSystem.h"
#include "Xml/XmlUtil.h"

namespace kvrcore {

namespace {

using FontFiles = std::map<std::wstring, std::weak_ptr<const std::vector<uint8_t>>>;

// The bytes of a font file: those still held by a font made from it, else read (null when the read fails or
// gives nothing).
template <class Read>
std::shared_ptr<const std::vector<uint8_t>> SharedFontFile(FontFiles& files, const std::wstring& key, Read read) {
    if (auto it = files.find(key); it != files.end())
        if (auto kept = it->second.lock()) return kept;
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (!read(*bytes) || bytes->empty()) return nullptr;
    files[key] = bytes;
    return bytes;
}

std::wstring StemOf(const wchar_t* file) {
    std::wstring f = file ? file : L"";
    size_t slash = f.find_last_of(L"\\/");
    if (slash != std::wstring::npos) f = f.substr(slash + 1);
    size_t dot = f.rfind(L'.');
    if (dot != std::wstring::npos) f = f.substr(0, dot);
    return f;
}

bool HasExtension(const std::wstring& name, const wchar_t* ext) {
    const size_t n = std::wcslen(ext);
    return name.size() > n && EqualsNoCase(std::wstring_view(name).substr(name.size() - n), ext);
}

// Reads a metrics file: <FontMetrics LineHeight=...><Char Code= X= Y= Width= Height= OffsetX= OffsetY=
// Advance=/>.
bool LoadMetrics(const std::wstring& file, const CTexture& sheet, SFontData& font) {
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, file) || !kvrxml::TagIs(doc.RootElement(), "FontMetrics")) {
        KVR_LOG_ERROR(L"Font metrics damaged or missing: %s", file.c_str());
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    font.lineHeight = kvrxml::AttrFloat(root, "LineHeight", 0.0f);
    const float tw = static_cast<float>(sheet.GetWidth()), th = static_cast<float>(sheet.GetHeight());
    if (!(font.lineHeight > 0.0f) || font.lineHeight > 4096.0f || tw <= 0 || th <= 0) {
        KVR_LOG_ERROR(L"Font metrics damaged: %s", file.c_str());
        return false;
    }
    int count = 0;
    for (const TiXmlElement* c = kvrxml::FirstChildElementUpper(root, "Char"); c;
         c = kvrxml::IterateChildrenElementUpper(root, "Char", c)) {
        if (++count > 65536) break;
        uint32_t code = kvrxml::AttrDword(c, "Code", 0);
        std::wstring chText = kvrxml::AttrW(c, "Char");
        if (!chText.empty()) code = static_cast<uint32_t>(chText[0]);
        const float x = kvrxml::AttrFloat(c, "X"), y = kvrxml::AttrFloat(c, "Y");
        const float w = kvrxml::AttrFloat(c, "Width"), h = kvrxml::AttrFloat(c, "Height");
        if (code == 0 || x < 0 || y < 0 || w < 0 || h < 0 || x + w > tw || y + h > th) {
            KVR_LOG_WARNING(L"Font metrics %s: bad glyph %u skipped", file.c_str(), code);
            continue;
        }
        SGlyph g;
        g.texture = sheet;
        g.u0 = x / tw;
        g.v0 = y / th;
        g.u1 = (x + w) / tw;
        g.v1 = (y + h) / th;
        g.width = w;
        g.height = h;
        g.offsetX = kvrxml::AttrFloat(c, "OffsetX");
        g.offsetY = kvrxml::AttrFloat(c, "OffsetY");
        g.advance = kvrxml::AttrFloat(c, "Advance", w);
        g.valid = true;
        font.glyphs[code] = g;
    }
    return true;
}

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

} // namespace

int CRenderSystem::AddResourceFont(const wchar_t* fontName, const wchar_t* fileFont,
                                   const wchar_t* fileMetrik) {
    return AddResourceFontEffect(fontName, fileFont, nullptr, fileMetrik);
}

int CRenderSystem::AddResourceFont(const wchar_t* fileFont, const wchar_t* fileMetrik) {
    return AddResourceFontEffect(nullptr, fileFont, nullptr, fileMetrik);
}

int CRenderSystem::AddResourceFontEffect(const wchar_t* fileFont, const wchar_t* fileEffect,
                                         const wchar_t* fileMetrik) {
    return AddResourceFontEffect(nullptr, fileFont, fileEffect, fileMetrik);
}

int CRenderSystem::AddResourceFontEffect(const wchar_t* fontName, const wchar_t* fileFont,
                                         const wchar_t* fileEffect, const wchar_t* fileMetrik) {
    auto& fs = kvrfile::CFileSystem::Instance();
    if (!fileFont || !*fileFont || !fileMetrik || !*fileMetrik || !fs.FileExist(fileFont) ||
        !fs.FileExist(fileMetrik) || (fileEffect && *fileEffect && !fs.FileExist(fileEffect))) {
        KVR_LOG_ERROR(L"Add font %s: files missing", fileFont ? fileFont : L"");
        return -1;
    }
    const std::wstring name = fontName && *fontName ? std::wstring(fontName) : StemOf(fileFont);
    m_impl->bitmapFonts[name] = {fileFont, fileEffect ? fileEffect : L"", fileMetrik};
    return 0;
}

int CRenderSystem::CreateFontW(CFont& font, const wchar_t* name, int height, int bold, int /*dynamic*/,
                               int resource, int maxChar) {
    auto& d = *m_impl;
    font.Release();
    if (!name || !*name) return -1;
    auto data = std::make_shared<SFontData>();
    data->name = name;
    data->height = height;
    data->bold = bold;
    data->maxChar = maxChar;
    auto bm = d.bitmapFonts.find(name);
    if (resource && bm != d.bitmapFonts.end()) {
        CTexture sheet;
        if (LoadSharedTexture(bm->second.fileFont, sheet, true) < 0) return -1;
        if (!LoadMetrics(bm->second.fileMetrik, sheet, *data)) return -1;
        if (!bm->second.fileEffect.empty()) LoadSharedTexture(bm->second.fileEffect, data->effect, true);
        if (height > 0) {
            // Glyphs are drawn at the asked height.
            const float k = static_cast<float>(height) / data->lineHeight;
            for (auto& [code, g] : data->glyphs) {
                g.width *= k, g.height *= k, g.offsetX *= k, g.offsetY *= k, g.advance *= k;
            }
            data->lineHeight = static_cast<float>(height);
        }
        font.Attach(data);
        return 0;
    }
    if (height <= 0 || height > 1024) return -1;
    if (!d.ttf && !(d.ttf = AcquireTtfLibrary())) return -1;
    auto face = std::make_shared<STtfFace>();
    face->library = d.ttf;
    const std::wstring n = name;
    const std::wstring file = HasExtension(n, L".ttf") || HasExtension(n, L".otf") ? n : n + L".ttf";
    face->bytes = SharedFontFile(d.fontFiles, file, [&file](std::vector<uint8_t>& out) {
        return kvrfile::CFileSystem::Instance().ReadFile(file, out);
    });
    if (!face->bytes) {
        // A family the data names but does not ship: the system's DejaVu face of that weight.
        const bool mono = n.find(L"Mono") != std::wstring::npos;
        const std::string path =
            std::string(kDejaVu) + (mono ? "DejaVuSansMono" : "DejaVuSans") + (bold ? "-Bold.ttf" : ".ttf");
        face->bytes = SharedFontFile(d.fontFiles, Utf8ToWide(path), [&path](std::vector<uint8_t>& out) {
            std::FILE* f = std::fopen(path.c_str(), "rb");
            if (!f) return false;
            bool read = false;
            std::fseek(f, 0, SEEK_END);
            long len = std::ftell(f);
            std::fseek(f, 0, SEEK_SET);
            if (len > 0 && len < 64L * 1024 * 1024) {
                out.resize(static_cast<size_t>(len));
                read = std::fread(out.data(), 1, out.size(), f) == out.size();
            }
            std::fclose(f);
            return read;
        });
    }
    if (!face->bytes) {
        KVR_LOG_ERROR(L"Font %s not found", name);
        return -1;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(face->bytes->data(), static_cast<int>(face->bytes->size()));
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * data->rasterScale)));
    face->font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!face->font) {
        KVR_LOG_ERROR(L"Font %s damaged: %s", name, Utf8ToWide(TTF_GetError()).c_str());
        return -1;
    }
    if (bold) TTF_SetFontStyle(face->font, TTF_STYLE_BOLD);
    data->dynamic = true;
    data->face = face;
    data->lineHeight = static_cast<float>(TTF_FontLineSkip(face->font));
    font.Attach(data);
    return 0;
}

namespace {

struct STextLine {
    std::wstring text;
    float width = 0;
};

float LineWidth(SFontData& f, const std::wstring& s, float sx) {
    float w = 0;
    for (wchar_t c : s)
        if (const SGlyph* g = f.Glyph(static_cast<uint32_t>(c))) w += g->advance * sx + f.intervalX;
    return w;
}

// Splits text into lines at '\n' and, when maxWidth > 0, between words so that lines fit.
std::vector<STextLine> LayoutLines(SFontData& f, const std::wstring& text, float sx, float maxWidth) {
    std::vector<STextLine> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find(L'\n', start);
        std::wstring para = text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start);
        if (!para.empty() && para.back() == L'\r') para.pop_back();
        std::wstring line;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(L' ', i);
            std::wstring word = para.substr(i, sp == std::wstring::npos ? std::wstring::npos : sp - i);
            std::wstring cand = line.empty() ? word : line + L" " + word;
            if (maxWidth > 0 && !line.empty() && LineWidth(f, cand, sx) > maxWidth + 0.5f) {
                out.push_back({line, LineWidth(f, line, sx)});
                line = word;
            } else {
                line = cand;
            }
            if (sp == std::wstring::npos) break;
            i = sp + 1;
        }
        out.push_back({line, LineWidth(f, line, sx)});
        if (nl == std::wstring::npos) break;
        start = nl + 1;
    }
    return out;
}

} // namespace

int CRenderSystem::DrawTextW(const CFont& font, const SFRect& rect, const wchar_t* text, int length,
                             uint32_t color, unsigned format) {
    return DrawTextW(font, rect, text, length, color, format, 0, 0);
}

int CRenderSystem::DrawTextW(const CFont& font, const SFRect& rect, const wchar_t* text, int length,
                             uint32_t color, unsigned format, uint32_t effectColor, unsigned effectMode) {
    auto& d = *m_impl;
    SFontData* f = font.Data();
    if (!d.HasDevice() || !f || !text) return -1;
    std::wstring s = text;
    if (length > 0 && static_cast<size_t>(length) < s.size()) s.resize(static_cast<size_t>(length));
    if (s.empty()) return 0;
    const float sx = f->scaleX / f->rasterScale * rect.scaleX, sy = f->scaleY / f->rasterScale * rect.scaleY;
    const float boxW = rect.right - rect.left, boxH = rect.bottom - rect.top;
    const std::vector<STextLine> lines = LayoutLines(*f, s, sx, boxW > 0 ? boxW : 0);
    const float lineH = f->lineHeight * sy + f->intervalY;
    float y0 = rect.top;
    if (format & 16) y0 += (boxH - lineH * static_cast<float>(lines.size())) * 0.5f;

    // Quads per texture for one pass.
    auto build = [&](uint32_t argb, float ox, float oy, bool effectTexture) {
        std::map<STextureData*, std::pair<CTexture, std::vector<SMeshVertex>>> batches;
        float y = y0 + oy;
        for (const STextLine& ln : lines) {
            float x = rect.left + ox;
            if (format & 2)
                x += (boxW - ln.width) * 0.5f;
            else if (format & 8)
                x += boxW - ln.width;
            for (wchar_t c : ln.text) {
                const SGlyph* g = f->Glyph(static_cast<uint32_t>(c));
                if (!g) continue;
                const CTexture& tex = effectTexture && !f->effect.Empty() ? f->effect : g->texture;
                if (!tex.Empty() && g->width > 0 && g->height > 0) {
                    const float x0 = x + g->offsetX * sx, y0q = y + g->offsetY * sy;
                    const float x1 = x0 + g->width * sx, y1 = y0q + g->height * sy;
                    auto& b = batches[tex.Data()];
                    b.first = tex;
                    const SMeshVertex tl{x0, y0q, 0, argb, g->u0, g->v0}, tr{x1, y0q, 0, argb, g->u1, g->v0},
                        bl{x0, y1, 0, argb, g->u0, g->v1}, br{x1, y1, 0, argb, g->u1, g->v1};
                    b.second.insert(b.second.end(), {tl, tr, bl, bl, tr, br});
                }
                x += g->advance * sx + f->intervalX;
            }
            y += lineH;
        }
        return batches;
    };

    // Text changes no state that callers see.
    SRenderState& st = d.state;
    const SRenderSeting savedSeting = st.seting;
    const int savedId = st.setingId;
    const auto savedRs = st.rs;
    uint32_t savedTss[2][32];
    std::memcpy(savedTss, st.tss, sizeof savedTss);
    const int savedZ = st.zWriteMode;
    const CTexture saved0 = st.bound[0], saved1 = st.bound[1];
    const SVertexDeclaration& decl = MeshDeclaration();
    const Mat4f mvp = st.in2D ? st.text2D * st.PixelToClip() : st.text2D * st.DesignToClip();
    SMaterial white;
    white.Diffuse = {1, 1, 1, 1};

    auto pass = [&](int setingSlot, uint32_t argb, float ox, float oy, bool effectTexture) {
        int id = f->setings[setingSlot];
        if (!d.setings.GetRenderSeting(id)) id = f->setings[0];
        if (!d.setings.GetRenderSeting(id)) id = d.setings.GetRenderSetingID(L"RS_FONTRENDER");
        if (const SRenderSeting* rsd = d.setings.GetRenderSeting(id)) {
            st.ApplySeting(*rsd);
        } else {
            SRenderSeting def;
            def.UseMaterial = false;
            def.Filter = 1;
            st.ApplySeting(def);
        }
        st.rs[RS_ZENABLE] = 0;
        for (auto& [key, batch] : build(argb, ox, oy, effectTexture)) {
            (void)key;
            st.bound[0] = batch.first;
            st.bound[1] = CTexture();
            SDrawCall call;
            call.source = DRAW_TEXT;
            call.primitive = PT_TRIANGLELIST;
            call.vertexCount = static_cast<unsigned>(batch.second.size());
            call.stream[0] = {nullptr, reinterpret_cast<const uint8_t*>(batch.second.data()), 0,
                              static_cast<unsigned>(sizeof(SMeshVertex))};
            st.Resolve(call, decl, white, -1, &mvp);
            d.Execute(call);
        }
    };
    if (effectMode & 1) pass(1, effectColor, 1.0f, 1.0f, false);
    if (effectMode & 4) pass(2, effectColor, 0.0f, 0.0f, true);
    pass(0, color, 0.0f, 0.0f, false);

    st.seting = savedSeting;
    st.setingId = savedId;
    st.rs = savedRs;
    std::memcpy(st.tss, savedTss, sizeof savedTss);
    st.zWriteMode = savedZ;
    st.bound[0] = saved0;
    st.bound[1] = saved1;
    return 0;
}

} // namespace kvrcore
