#pragma once
// What the effect-object fuzz targets share: one game core whose render system records draws (no window),
// a model file of known models in the in-memory files, and a run of odd frame times.
#include <cstdint>
#include <string>
#include <vector>

#include "KVRCore/ModelWriter.h"
#include "KVRCore/RenderSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ModelAnimationManager.h"
#include "Xml/XmlUtil.h"

namespace fuzzfx {

// "Q" is a quad of 6 vertices; "Q01".."Q03" its numbered copies; "T" a texture.
inline kvrgame::CGameCore* Core() {
    static kvrgame::CGameCore* core = [] {
        auto* c = new kvrgame::CGameCore();
        kvrcore::SDevInitParams p;
        p.Width = 64;
        p.Height = 48;
        c->GetRender()->InitRecording(p);
        static kvrgame::CModelAnimationManager anims;
        c->SetAnimModelManager(&anims);
        kvrcore::SModelFileData file;
        for (const wchar_t* name : {L"Q", L"Q01", L"Q02", L"Q03"}) {
            kvrcore::SModelData m;
            m.name = name;
            m.parts.push_back(kvrcore::MakeQuadPart(-1, -1, 1, 1, 0));
            file.models.push_back(m);
        }
        std::vector<uint8_t> bytes;
        kvrcore::WriteModelFile(file, bytes);
        auto& fs = kvrfile::CFileSystem::Instance();
        fs.AddMemoryFile(L"fx.KVRM", std::move(bytes));
        fs.AddMemoryFile(L"T01.png", kvrcore::EncodePng(1, 1, {0xFFFFFFFF}));
        const std::string animText = "<ModelAnimations><Animation Name=\"A\" File=\"fx.KVRM\" Length=\"0.5\">"
                                  "<Track Model=\"Q\"><Key T=\"0\"/><Key T=\"0.5\" X=\"3\"/></Track>"
                                  "</Animation></ModelAnimations>";
        // For the animation list (a file name as given) and the animated object ("Data\Animation\" + name).
        fs.AddMemoryFile(L"a.xml", animText);
        fs.AddMemoryFile(L"Data\\Animation\\a.xml", animText);
        return c;
    }();
    return core;
}

// The scene's calls with frame times a fuzzer will not think of.
inline void Drive(kvrgame::CBaseGeometryObject& o) {
    o.Load(3ul);
    for (float dt : {0.0f, 0.016f, 0.5f, -1.0f, 1e30f, -1e30f, 1e-30f, 7.0f}) {
        o.Update(dt, nullptr);
        o.Render();
    }
    o.SetAlpha(0.5f);
    o.LoadTransformForMesh();
    o.Stop(0);
    o.Stop(1);
    o.Update(0.1f, nullptr);
    o.Render();
    o.UnLoad(3);
    Core()->GetRender()->ClearJournal();
}

// Loads a keyframe animation of node "N" from fileAnim on the model "Q" and plays it in every mode.
template <class TMaxAnim> void PlayKeyframes(const char* fileAnim) {
    TiXmlDocument doc;
    kvrxml::ParseDocument(doc, std::string("<P NameModel=\"Q\" FileModel=\"fx.KVRM\"><Anim FileAnim=\"") + fileAnim +
                                   "\" NameAnim=\"N\"/></P>");
    TMaxAnim anim(Core());
    anim.Load(doc.RootElement(), L"fx.KVRM", 0);
    for (int mode = 0; mode < 4; ++mode) {
        anim.PlayByMode(mode);
        Drive(anim);
        anim.RenderOverlay(2.0f);
    }
}

} // namespace fuzzfx
