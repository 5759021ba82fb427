/*
 * Turns XML into two lists, render settings and vertex declarations, whose positions serve as ids.
 * LoadSetingsFromXml reads the bytes and hands them to LoadSetingsFromText, which parses each
 * child of the root into a fresh object and stores it through AddRenderSeting or AddDeclaration
 * once it has proved valid. Users then go from name to id to pointer. Ids hold until Clear,
 * because a replaced entry keeps its place, but pointers lead into the vectors and may dangle
 * after a new entry is added.
 */
#include "KVRCore/RenderSetingsManager.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"
#include "Xml/XmlUtil.h"

namespace kvrcore {

bool SVertexDeclaration::HasColor() const {
    for (const auto& e : Elements)
        if (e.Usage == DECL_COLOR) return true;
    return false;
}

namespace {

// The exact pass covers the whole list before case is ignored, so an exact match wins over an
// earlier near match. With "glow" at 0 and "Glow" at 1, "Glow" gives 1 and "GLOW" gives 0.
template <class T> int FindByName(const std::vector<T>& list, const wchar_t* name) {
    if (!name || !*name) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name) return static_cast<int>(i);
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualsNoCase(list[i].Name, name)) return static_cast<int>(i);
    return -1;
}

struct SNamed {
    const char* name;
    int value;
};

// Finds a symbolic value ignoring case, or reads a number; false when neither.
bool Lookup(const char* text, const SNamed* table, size_t n, int& out) {
    if (!text) return false;
    for (size_t i = 0; i < n; ++i)
        if (strcasecmp(text, table[i].name) == 0) {
            out = table[i].value;
            return true;
        }
    char* end = nullptr;
    // Base 0 accepts decimal, hexadecimal and octal: "0x10" is 16 and "010" is 8. The number must
    // fill the whole text, so "12px" and empty text are refused.
    long v = std::strtol(text, &end, 0);
    if (end == text || *end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}

const SNamed kOps[] = {
    {"Disable", TOP_DISABLE},          {"SelectTexture", TOP_SELECTARG1}, {"SelectArg1", TOP_SELECTARG1},
    {"SelectCurrent", TOP_SELECTARG2}, {"SelectDiffuse", TOP_SELECTARG2}, {"SelectArg2", TOP_SELECTARG2},
    {"Modulate", TOP_MODULATE},        {"Modulate2x", TOP_MODULATE2X},    {"Add", TOP_ADD}};
const SNamed kCull[] = {{"None", CULL_NONE}, {"CW", CULL_CW}, {"CCW", CULL_CCW}};
const SNamed kFilter[] = {{"Linear", 1}, {"Point", 0}, {"Mesh", -1}, {"Texture", -1}};
// "State" and "Keep" give -1, which the three-way fields store as it is. The bool fields are read
// back with > 0, so there the same words mean false.
const SNamed kTri[] = {{"State", -1}, {"Keep", -1}, {"On", 1}, {"Off", 0}, {"true", 1}, {"false", 0}};
const SNamed kBlendFactor[] = {{"Zero", BLEND_ZERO},           {"One", BLEND_ONE},
                               {"SrcColor", BLEND_SRCCOLOR},   {"InvSrcColor", BLEND_INVSRCCOLOR},
                               {"SrcAlpha", BLEND_SRCALPHA},   {"InvSrcAlpha", BLEND_INVSRCALPHA},
                               {"DestAlpha", BLEND_DESTALPHA}, {"InvDestAlpha", BLEND_INVDESTALPHA},
                               {"DestColor", BLEND_DESTCOLOR}, {"InvDestColor", BLEND_INVDESTCOLOR}};
const SNamed kDeclType[] = {{"FLOAT2", DECL_FLOAT2},
                            {"FLOAT3", DECL_FLOAT3},
                            {"FLOAT4", DECL_FLOAT4},
                            {"ARGB", DECL_ARGB},
                            {"D3DCOLOR", DECL_ARGB}};
const SNamed kDeclUsage[] = {{"POSITION", DECL_POSITION},
                             {"COLOR", DECL_COLOR},
                             {"DIFFUSE", DECL_COLOR},
                             {"TEXCOORD", DECL_TEXCOORD},
                             {"NORMAL", DECL_NORMAL}};

// Size in bytes, with 0 for an unknown type. ParseDeclaration relies on that 0, since Lookup lets
// any number through as a type.
int TypeSize(int type) {
    switch (type) {
    case DECL_FLOAT2:
        return 8;
    case DECL_FLOAT3:
        return 12;
    case DECL_FLOAT4:
        return 16;
    case DECL_ARGB:
        return 4;
    default:
        return 0;
    }
}

// Reads an optional symbolic attribute; logs and returns false when present but not understood.
bool ReadSym(const TiXmlElement* e, const char* attr, const SNamed* table, size_t n, int& value,
             const std::wstring& what) {
    // A missing attribute is no error and leaves value alone, so the default the caller put there
    // stands. A bad one leaves it alone too, because Lookup writes its output just on success.
    const TiXmlAttribute* a = kvrxml::FindAttributeUpper(e, attr);
    if (!a) return true;
    if (Lookup(a->Value(), table, n, value)) return true;
    KVR_LOG_WARNING(L"Render setings: bad value %s of %s in %s", Utf8ToWide(a->Value()).c_str(),
                    Utf8ToWide(attr).c_str(), what.c_str());
    return false;
}

bool ParseSeting(const TiXmlElement* e, SRenderSeting& s, const std::wstring& file) {
    s.Name = kvrxml::AttrW(e, "Name");
    if (s.Name.empty()) {
        KVR_LOG_WARNING(L"Render setings: seting without name in %s", file.c_str());
        return false;
    }
    const std::wstring what = s.Name + L" (" + file + L")";
    // A bad value doesn't stop the parsing: the calls below run whatever ok already holds, so one
    // load logs the bad symbolic values of a setting together. The setting is then refused as a
    // whole.
    bool ok = true;
    if (const TiXmlAttribute* a = kvrxml::FindAttributeUpper(e, "Blend")) {
        const char* v = a->Value();
        if (strcasecmp(v, "None") == 0) {
            s.AlphaBlend = false;
        } else if (strcasecmp(v, "Alpha") == 0) {
            s.AlphaBlend = true, s.SrcBlend = BLEND_SRCALPHA, s.DestBlend = BLEND_INVSRCALPHA;
        } else if (strcasecmp(v, "Additive") == 0) {
            s.AlphaBlend = true, s.SrcBlend = BLEND_SRCALPHA, s.DestBlend = BLEND_ONE;
        } else if (strcasecmp(v, "Multiply") == 0) {
            s.AlphaBlend = true, s.SrcBlend = BLEND_DESTCOLOR, s.DestBlend = BLEND_ZERO;
        } else {
            KVR_LOG_WARNING(L"Render setings: bad value %s of Blend in %s", Utf8ToWide(v).c_str(),
                            what.c_str());
            ok = false;
        }
    }
    // Read after Blend so that a single factor can override the preset: Blend="Additive" with
    // SrcBlend="One" ends as One and One. The factors don't switch blending on, so after
    // Blend="None" they are stored while AlphaBlend stays false.
    ok &= ReadSym(e, "SrcBlend", kBlendFactor, std::size(kBlendFactor), s.SrcBlend, what);
    ok &= ReadSym(e, "DestBlend", kBlendFactor, std::size(kBlendFactor), s.DestBlend, what);
    // ReadSym works on int, so the bool fields pass through v, which starts from the current value
    // to keep the default when the attribute is missing.
    int v = s.AlphaTest ? 1 : 0;
    ok &= ReadSym(e, "AlphaTest", kTri, std::size(kTri), v, what);
    s.AlphaTest = v > 0;
    // Out-of-range numbers are clamped here, not refused: 300 becomes 255.
    s.AlphaRef = std::clamp(kvrxml::AttrInt(e, "AlphaRef", s.AlphaRef), 0, 255);
    ok &= ReadSym(e, "ZEnable", kTri, std::size(kTri), s.ZEnable, what);
    ok &= ReadSym(e, "ZWrite", kTri, std::size(kTri), s.ZWrite, what);
    ok &= ReadSym(e, "Cull", kCull, std::size(kCull), s.Cull, what);
    ok &= ReadSym(e, "Filter", kFilter, std::size(kFilter), s.Filter, what);
    ok &= ReadSym(e, "Lighting", kTri, std::size(kTri), s.Lighting, what);
    v = s.UseMaterial ? 1 : 0;
    ok &= ReadSym(e, "Material", kTri, std::size(kTri), v, what);
    s.UseMaterial = v > 0;
    v = s.UseVertexColor ? 1 : 0;
    ok &= ReadSym(e, "VertexColor", kTri, std::size(kTri), v, what);
    s.UseVertexColor = v > 0;
    ok &= ReadSym(e, "Stage0", kOps, std::size(kOps), s.ColorOp[0], what);
    ok &= ReadSym(e, "Stage0Alpha", kOps, std::size(kOps), s.AlphaOp[0], what);
    ok &= ReadSym(e, "Stage1", kOps, std::size(kOps), s.ColorOp[1], what);
    ok &= ReadSym(e, "Stage1Alpha", kOps, std::size(kOps), s.AlphaOp[1], what);
    return ok;
}

// Lays the elements out tightly in stream 0, in the fixed order position, normal, diffuse, texture
// coordinate. XYZ with diffuse and one texture set gives offsets 0, 12 and 16 and a stride of 24.
// A format without FVF_XYZ is refused; bits not tested here are ignored.
bool DeclarationFromFVF(unsigned fvf, SVertexDeclaration& d) {
    if (!(fvf & FVF_XYZ)) return false;
    int off = 0;
    d.Elements.push_back({0, off, DECL_FLOAT3, DECL_POSITION, 0});
    off += 12;
    if (fvf & FVF_NORMAL) {
        d.Elements.push_back({0, off, DECL_FLOAT3, DECL_NORMAL, 0});
        off += 12;
    }
    if (fvf & FVF_DIFFUSE) {
        d.Elements.push_back({0, off, DECL_ARGB, DECL_COLOR, 0});
        off += 4;
    }
    if (fvf & FVF_TEX1) {
        d.Elements.push_back({0, off, DECL_FLOAT2, DECL_TEXCOORD, 0});
        off += 8;
    }
    d.Stride[0] = off;
    return true;
}

bool ParseDeclaration(const TiXmlElement* e, SVertexDeclaration& d, const std::wstring& file) {
    d.Name = kvrxml::AttrW(e, "Name");
    if (d.Name.empty()) {
        KVR_LOG_WARNING(L"Render setings: declaration without name in %s", file.c_str());
        return false;
    }
    const std::wstring what = d.Name + L" (" + file + L")";
    // The FVF attribute takes precedence: when it is present, Element children and the Stride
    // attributes are not read.
    if (kvrxml::HasAttr(e, "FVF")) {
        if (!DeclarationFromFVF(kvrxml::AttrDword(e, "FVF"), d)) {
            KVR_LOG_WARNING(L"Render setings: bad FVF of declaration %s", what.c_str());
            return false;
        }
        return true;
    }
    for (const TiXmlElement* el = kvrxml::FirstChildElementUpper(e, "Element"); el;
         el = kvrxml::IterateChildrenElementUpper(e, "Element", el)) {
        SDeclElement x;
        x.Stream = kvrxml::AttrInt(el, "Stream", 0);
        // The default of -1 fails the range check below, which makes Offset mandatory. The other
        // attributes may be left out and fall back to stream 0, FLOAT3, POSITION and usage index
        // 0.
        x.Offset = kvrxml::AttrInt(el, "Offset", -1);
        x.UsageIndex = kvrxml::AttrInt(el, "UsageIndex", 0);
        bool ok = ReadSym(el, "Type", kDeclType, std::size(kDeclType), x.Type, what) &&
                  ReadSym(el, "Usage", kDeclUsage, std::size(kDeclUsage), x.Usage, what);
        // Has to come before the stride update, where x.Stream indexes an array of two. One bad
        // element refuses the whole declaration.
        if (!ok || x.Stream < 0 || x.Stream > 1 || x.Offset < 0 || x.Offset > 256 || TypeSize(x.Type) == 0 ||
            x.UsageIndex < 0 || x.UsageIndex > 1) {
            KVR_LOG_WARNING(L"Render setings: bad element of declaration %s", what.c_str());
            return false;
        }
        d.Elements.push_back(x);
        // The stride grows to the end of the furthest element, whatever their order: FLOAT3 at 0
        // and FLOAT2 at 16 give 24.
        d.Stride[x.Stream] = std::max(d.Stride[x.Stream], x.Offset + TypeSize(x.Type));
    }
    bool hasPos = false;
    for (const auto& x : d.Elements) hasPos |= (x.Usage == DECL_POSITION && x.Stream == 0);
    if (!hasPos) {
        KVR_LOG_WARNING(L"Render setings: declaration %s has no position in stream 0", what.c_str());
        return false;
    }
    for (int s = 0; s < 2; ++s) {
        char attr[16];
        std::snprintf(attr, sizeof attr, "Stride%d", s);
        int st = kvrxml::AttrInt(e, attr, d.Stride[s]);
        // A stated stride can widen the vertex, for padding, but not cut into its elements. When
        // they end at 20, Stride0="32" gives 32, while 16 and 300 are ignored without a message
        // and 20 stays.
        if (st >= d.Stride[s] && st <= 256) d.Stride[s] = st;
    }
    return true;
}

} // namespace

int CRenderSetingsManager::LoadSetingsFromXml(const wchar_t* file, int) {
    if (!file || !*file) return -1;
    std::vector<uint8_t> bytes;
    if (!kvrfile::CFileSystem::Instance().ReadFile(file, bytes)) {
        KVR_LOG_ERROR(L"Load render setings %s", file);
        return -1;
    }
    return LoadSetingsFromText(std::string(bytes.begin(), bytes.end()), file);
}

int CRenderSetingsManager::LoadSetingsFromText(const std::string& utf8, const wchar_t* nameForLog) {
    const std::wstring file = nameForLog ? nameForLog : L"";
    TiXmlDocument doc;
    if (!kvrxml::ParseDocument(doc, utf8)) {
        KVR_LOG_ERROR(L"Load render setings %s", file.c_str());
        return -1;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!kvrxml::TagIs(root, "RenderSetings")) {
        KVR_LOG_ERROR(L"Render setings: no root RenderSetings in %s", file.c_str());
        return -1;
    }
    // The failures above return before anything is stored, so the lists are then unchanged. From
    // here on the result is 0, even if each entry gets refused.
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (kvrxml::TagIs(e, "Seting")) {
            SRenderSeting s;
            if (ParseSeting(e, s, file)) AddRenderSeting(s);
        } else if (kvrxml::TagIs(e, "Declaration")) {
            SVertexDeclaration d;
            if (ParseDeclaration(e, d, file)) AddDeclaration(d);
        } else {
            KVR_LOG_WARNING(L"Render setings: unknown element %s in %s", Utf8ToWide(e->Value()).c_str(),
                            file.c_str());
        }
    }
    return 0;
}

// Numbering starts again at 0 afterwards, so ids held elsewhere, such as m_RenderSeting of a
// loaded submesh, have to be looked up again.
void CRenderSetingsManager::Clear() {
    m_Setings.clear();
    m_Declarations.clear();
}

int CRenderSetingsManager::GetRenderSetingID(const wchar_t* name) const {
    return FindByName(m_Setings, name);
}
int CRenderSetingsManager::GetDeclarationID(const wchar_t* name) const {
    return FindByName(m_Declarations, name);
}

// Any id outside the list gives null, including the -1 of a failed name lookup, so the two calls
// can be chained with one check at the end.
const SRenderSeting* CRenderSetingsManager::GetRenderSeting(int id) const {
    return id >= 0 && id < GetRenderSetingCount() ? &m_Setings[static_cast<size_t>(id)] : nullptr;
}
const SVertexDeclaration* CRenderSetingsManager::GetDeclaration(int id) const {
    return id >= 0 && id < GetDeclarationCount() ? &m_Declarations[static_cast<size_t>(id)] : nullptr;
}

// Names are compared with case here, unlike in the lookup by name: "Glow" and "glow" become two
// entries with their own ids.
int CRenderSetingsManager::AddRenderSeting(const SRenderSeting& s) {
    for (size_t i = 0; i < m_Setings.size(); ++i)
        if (m_Setings[i].Name == s.Name) {
            m_Setings[i] = s;
            return static_cast<int>(i);
        }
    m_Setings.push_back(s);
    return GetRenderSetingCount() - 1;
}

// Replacing assigns in place, so a pointer already obtained for this id sees the new elements and
// strides.
int CRenderSetingsManager::AddDeclaration(const SVertexDeclaration& d) {
    for (size_t i = 0; i < m_Declarations.size(); ++i)
        if (m_Declarations[i].Name == d.Name) {
            m_Declarations[i] = d;
            return static_cast<int>(i);
        }
    m_Declarations.push_back(d);
    return GetDeclarationCount() - 1;
}

} // namespace kvrcore
