#pragma once
// Test environment of the scene effect objects: a game core whose render system records every draw (no GL
// context), the engine's render settings, a model-animation manager, and helpers that put model files,
// textures, animation descriptions and XML into the in-memory files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderDevice.h"
#include "KVRCore/RenderJournal.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRCore/Texture.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ModelAnimationManager.h"
#include "Xml/XmlUtil.h"

namespace fxtest {

using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

inline kvrfile::CFileSystem& Fs() {
    return kvrfile::CFileSystem::Instance();
}

inline void AddText(const std::wstring& name, const std::string& text) {
    Fs().AddMemoryFile(name, text);
}

// A model of one quad (x0..x1, z0..z1 at height y) with a stored placement.
inline kvrcore::SModelData QuadModel(const std::wstring& name, float x0, float z0, float x1, float z1,
                                     const Mat4f& placement = Mat4f::Identity(), uint32_t color = 0xFFFFFFFF,
                                     const std::wstring& texture = L"") {
    kvrcore::SModelData m;
    m.name = name;
    m.transform = placement;
    kvrcore::SModelPart part = kvrcore::MakeQuadPart(x0, z0, x1, z1, 0, color);
    part.texture[0] = texture;
    m.parts.push_back(part);
    return m;
}

inline bool AddModels(const std::wstring& file, std::vector<kvrcore::SModelData> models) {
    kvrcore::SModelFileData data;
    data.fileName = file;
    data.models = std::move(models);
    std::vector<uint8_t> bytes;
    if (!kvrcore::WriteModelFile(data, bytes)) return false;
    kvrcore::ClearModelFileCache();
    Fs().AddMemoryFile(file, std::move(bytes));
    return true;
}

// A one-pixel texture file of a colour.
inline void AddTexture(const std::wstring& name, uint32_t argb) {
    Fs().AddMemoryFile(name, kvrcore::EncodePng(1, 1, {argb}));
}

// An element parsed from text (kept alive by the document).
struct SXml {
    TiXmlDocument doc;
    TiXmlElement* root = nullptr;
    explicit SXml(const std::string& text) {
        kvrxml::ParseDocument(doc, text);
        root = doc.RootElement();
    }
};

// Little-endian writer for ".anim" caches in tests.
struct SBytes {
    std::vector<uint8_t> b;
    void I32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    void F32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        I32(static_cast<int32_t>(u));
    }
    void V3(const Vec3f& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
};

class CEnv {
public:
    CEnv() {
        core = std::make_unique<kvrgame::CGameCore>();
        kvrcore::SDevInitParams p;
        p.Width = 256;
        p.Height = 192;
        ok = core->GetRender()->InitRecording(p) == 0 &&
             core->GetRender()->GetRenderSetingsManager()->LoadSetingsFromXml(
                 (std::wstring(L"" KVR_TEST_DATA_DIR) + L"/Render/BaseSetings.xml").c_str(), 1) >= 0;
        core->SetAnimModelManager(&anims);
        Render()->Set2DOrthoInfo(1024, 768);
        Render()->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        Render()->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix());
        Render()->SetTransformIdentity();
    }
    ~CEnv() { core->SetAnimModelManager(nullptr); }

    kvrcore::CRenderSystem* Render() const { return core->GetRender(); }
    const std::vector<kvrcore::SJournalDraw>& Draws() const { return Render()->GetJournal()->Draws(); }
    void ClearDraws() { Render()->ClearJournal(); }

    std::unique_ptr<kvrgame::CGameCore> core;
    kvrgame::CModelAnimationManager anims;
    bool ok = false;
};

inline Vec3f Translation(const Mat4f& m) {
    return {m.m[12], m.m[13], m.m[14]};
}

// One sample of a keyframe file: identity turn, engine position p (the file stores x, z, y).
inline std::string Sample(const Vec3f& p) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "<S v=\"1 0 0 0 1 0 0 0 1 %g %g %g\"/>", p.x, p.z, p.y);
    return buf;
}

// A keyframe file with one node of n samples moving along x by dx per frame, and extra controller text.
inline std::string KeyframeXml(const std::string& node, int n, float dx, const std::string& controllers,
                               const std::string& parent = "Scene Root", const std::string& extraNodes = "",
                               int frameRate = 30, int ticks = 160) {
    std::string s = "<MaxAnimation><SceneInfo frameRate=\"" + std::to_string(frameRate) + "\" ticksPerFrame=\"" +
                    std::to_string(ticks) + "\"/><Node name=\"" + node + "\" parentNode=\"" + parent +
                    "\"><Samples count=\"" + std::to_string(n) + "\">";
    for (int i = 0; i < n; ++i) s += Sample({dx * static_cast<float>(i), 0, 0});
    return s + "</Samples>" + controllers + "</Node>" + extraNodes + "</MaxAnimation>";
}

// A controller of scalar keys (frame, value) at 160 ticks per frame.
inline std::string ScalarController(const std::string& name, const std::vector<std::pair<int, float>>& keys,
                                    const std::string& before = "", const std::string& after = "") {
    std::string s = "<Controller name=\"" + name + "\" outOfRangeBefore=\"" + before + "\" outOfRangeAfter=\"" +
                    after + "\"><Keys count=\"" + std::to_string(keys.size()) + "\">";
    for (const auto& [f, v] : keys) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "<Key t=\"%d\" v=\"%g\"/>", f * 160, v);
        s += buf;
    }
    return s + "</Keys></Controller>";
}

// A controller of vector keys (frame, engine x y z; the file stores x z y).
inline std::string VectorController(const std::string& name, const std::vector<std::pair<int, Vec3f>>& keys) {
    std::string s = "<Controller name=\"" + name + "\"><Keys count=\"" + std::to_string(keys.size()) + "\">";
    for (const auto& [f, v] : keys) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "<K t=\"%d\" v=\"%g %g %g\"/>", f * 160, v.x, v.z, v.y);
        s += buf;
    }
    return s + "</Keys></Controller>";
}

// The scene file of the tests: quads for every class, two textures series and an animation description.
inline constexpr const wchar_t* kScene = L"Data\\Models\\FxScene.KVRM";
inline bool AddScene() {
    std::vector<kvrcore::SModelData> models;
    models.push_back(QuadModel(L"Door", -10, -10, 10, 10, Mat4f::Translation(100, 0, 50)));
    models.push_back(QuadModel(L"Vase", -5, -5, 5, 5, Mat4f::Translation(-200, 0, 0)));
    models.push_back(QuadModel(L"Vase2", -6, -6, 6, 6, Mat4f::Translation(-200, 0, 0)));
    for (int i = 1; i <= 3; ++i)
        models.push_back(QuadModel(L"Candle0" + std::to_wstring(i), -4, -4, 4, 4, Mat4f::Translation(10.0f * i, 0, 0)));
    models.push_back(QuadModel(L"Torch", -8, -8, 8, 8, Mat4f::Translation(0, 0, 100)));
    models.push_back(QuadModel(L"Water", -20, -20, 20, 20));
    models.push_back(QuadModel(L"Cat", -7, -7, 7, 7, Mat4f::Translation(300, 0, -100)));
    models.push_back(QuadModel(L"Bird", -3, -3, 3, 3, Mat4f::Translation(50, 0, 200)));
    if (!AddModels(kScene, std::move(models))) return false;
    for (int i = 1; i <= 3; ++i) {
        AddTexture(L"Data\\Textures\\Flame0" + std::to_wstring(i) + L".tga", 0xFF000000u | (0x10u * i) << 16);
        AddTexture(L"Data\\Textures\\Wave0" + std::to_wstring(i) + L".png", 0xFF000000u | (0x10u * i));
    }
    AddText(L"Data\\Animation\\bird.xml",
            "<ModelAnimations>"
            "<Animation Name=\"Fly\" File=\"Data\\Models\\FxScene.KVRM\" Length=\"1\">"
            "<Track Model=\"Bird\"><Key T=\"0\"/><Key T=\"1\" X=\"100\"/></Track></Animation>"
            "<Animation Name=\"Sit\" File=\"Data\\Models\\FxScene.KVRM\" Length=\"0.5\">"
            "<Track Model=\"Cat\"><Key T=\"0\"/><Key T=\"0.5\" Y=\"10\"/></Track></Animation>"
            "<Animation Name=\"Wash\" File=\"Data\\Models\\FxScene.KVRM\" Length=\"0.5\">"
            "<Track Model=\"Cat\"><Key T=\"0\"/><Key T=\"0.5\" Alpha=\"0.5\"/></Track></Animation>"
            "</ModelAnimations>");
    AddText(L"Data\\Anim\\door.xml",
            KeyframeXml("Door01", 61, 1.0f, ScalarController("Door01 Visibility", {{10, 0.0f}, {20, 1.0f}}, "constant")));
    return true;
}

} // namespace fxtest
