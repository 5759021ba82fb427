/*
 * Renders characters into textures with SDL_ttf when they are first asked for, and measures text
 * from the stored advances. One shared library object keeps SDL_ttf running for as long as
 * somebody holds it. SFontData::Glyph caches each result, failures included, and CFont reaches the
 * font through m_data; without it the setters do nothing and the getters return neutral defaults.
 * Glyph metrics are in raster pixels, so measuring divides them by rasterScale.
 */
#include "KVRCore/Font.h"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderDevice.h"
#include "KVRCore/Text.h"

namespace kvrcore {

namespace {
// A weak pointer, so this record does not keep the library running by itself.
std::weak_ptr<STtfLibrary>& RunningLibrary() {
    static std::weak_ptr<STtfLibrary> library;
    return library;
}
} // namespace

STtfLibrary::~STtfLibrary() {
    TTF_Quit();
}

std::shared_ptr<STtfLibrary> AcquireTtfLibrary() {
    if (auto running = RunningLibrary().lock()) return running;
    if (TTF_Init() != 0) {
        KVR_LOG_ERROR(L"TrueType: %s", Utf8ToWide(TTF_GetError()).c_str());
        return nullptr;
    }
    // Made only after TTF_Init succeeded, so the TTF_Quit in its destructor always has an
    // initialisation to pair with. The caller must keep the pointer: when the last one goes,
    // SDL_ttf shuts down.
    auto library = std::make_shared<STtfLibrary>();
    RunningLibrary() = library;
    return library;
}

bool TtfLibraryRunning() {
    return !RunningLibrary().expired();
}

STtfFace::~STtfFace() {
    // Must happen while SDL_ttf is still running, so a face has to go before the last library
    // pointer.
    if (font) TTF_CloseFont(font);
}

const SGlyph* SFontData::Glyph(uint32_t ch) {
    auto it = glyphs.find(ch);
    // An invalid entry records an earlier failure and gives null without trying the font again.
    if (it != glyphs.end()) return it->second.valid ? &it->second : nullptr;
    // The cache is capped only when maxChar is positive: with 1000, no new glyph is added once
    // 1256 entries exist.
    if (!dynamic || !face || !face->font ||
        (maxChar > 0 && glyphs.size() >= static_cast<size_t>(maxChar) + 256))
        return nullptr;
    SGlyph g;
    TTF_Font* f = face->font;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphIsProvided32(f, ch) && TTF_GlyphMetrics32(f, ch, &minx, &maxx, &miny, &maxy, &adv) == 0) {
        g.advance = static_cast<float>(adv);
        // Valid from here on, even if rendering fails below: the character then has no picture but
        // still takes up its advance. Space and tab are meant to end up that way.
        g.valid = true;
        if (ch != ' ' && ch != '\t') {
            SDL_Surface* surf = TTF_RenderGlyph32_Blended(f, ch, SDL_Color{255, 255, 255, 255});
            if (surf) {
                SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(surf);
                if (conv) {
                    std::vector<uint32_t> px(static_cast<size_t>(conv->w) * static_cast<size_t>(conv->h));
                    SDL_LockSurface(conv);
                    // Copied row by row because SDL may pad rows: a glyph 5 pixels wide needs 20
                    // bytes per row, but the pitch can be larger.
                    for (int y = 0; y < conv->h; ++y)
                        std::memcpy(&px[static_cast<size_t>(y) * static_cast<size_t>(conv->w)],
                                    static_cast<uint8_t*>(conv->pixels) + y * conv->pitch,
                                    static_cast<size_t>(conv->w) * 4);
                    SDL_UnlockSurface(conv);
                    if (conv->w > 0 && conv->h > 0 &&
                        g.texture.CreateFromPixels(conv->w, conv->h, px.data()) == 0) {
                        g.width = static_cast<float>(conv->w);
                        g.height = static_cast<float>(conv->h);
                        // Only an overhang to the left moves the picture: minx -2 gives -2, minx 3
                        // gives 0.
                        g.offsetX = static_cast<float>(minx < 0 ? minx : 0);
                        g.offsetY = 0;
                    }
                    SDL_FreeSurface(conv);
                }
            }
        }
    }
    auto res = glyphs.emplace(ch, std::move(g));
    // Reads the stored entry, since g has been moved from.
    return res.first->second.valid ? &res.first->second : nullptr;
}

void CFont::Release() {
    m_data.reset();
}

void CFont::SetRenderSetingID(int main, int shadow, int effect) {
    if (!m_data) return;
    m_data->setings[0] = main;
    m_data->setings[1] = shadow;
    m_data->setings[2] = effect;
}

int CFont::GetRenderSetingID(int pass) const {
    return m_data && pass >= 0 && pass < 3 ? m_data->setings[pass] : -1;
}

void CFont::SetScaleX(float s) {
    if (m_data) m_data->scaleX = s;
}
void CFont::SetScaleY(float s) {
    if (m_data) m_data->scaleY = s;
}
float CFont::GetScaleX() const {
    return m_data ? m_data->scaleX : 1.0f;
}
float CFont::GetScaleY() const {
    return m_data ? m_data->scaleY : 1.0f;
}
void CFont::SetIntervalX(float d) {
    if (m_data) m_data->intervalX = d;
}
void CFont::SetIntervalY(float d) {
    if (m_data) m_data->intervalY = d;
}
float CFont::GetIntervalX() const {
    return m_data ? m_data->intervalX : 0.0f;
}
float CFont::GetIntervalY() const {
    return m_data ? m_data->intervalY : 0.0f;
}
void CFont::SetRasterScale(float s) {
    // Zero and negative values are refused because GetMaxHChar and GetTextWidth divide by this
    // scale.
    if (m_data && s > 0.0f) m_data->rasterScale = s;
}
float CFont::GetRasterScale() const {
    return m_data ? m_data->rasterScale : 1.0f;
}

float CFont::GetMaxHChar() const {
    if (!m_data) return 0.0f;
    return m_data->lineHeight * m_data->scaleY / m_data->rasterScale;
}

// Gives the width of the widest line. With advance 20, scaleX 1, rasterScale 2 and intervalX 1,
// each character adds 11, so "ab\nc" measures 22. The interval is not scaled and also follows the
// last character; characters without a glyph add nothing. Measuring can render new glyphs into the
// cache.
float CFont::GetTextWidth(const std::wstring& text) const {
    if (!m_data) return 0.0f;
    float w = 0.0f, best = 0.0f;
    for (wchar_t c : text) {
        if (c == L'\n') {
            best = std::max(best, w);
            w = 0.0f;
            continue;
        }
        const SGlyph* g = m_data->Glyph(static_cast<uint32_t>(c));
        if (g) w += g->advance * m_data->scaleX / m_data->rasterScale + m_data->intervalX;
    }
    // The last line has no newline after it, so it is compared here.
    return std::max(best, w);
}

const std::wstring& CFont::GetName() const {
    // Static because the function returns a reference, which needs an object that outlives the
    // call.
    static const std::wstring empty;
    return m_data ? m_data->name : empty;
}

int CFont::GetHeight() const {
    return m_data ? m_data->height : 0;
}

} // namespace kvrcore
