/*
 * Gives effect objects their common steps: choosing a model file, loading a model or mesh with
 * failures reported, numbering frame names and mapping a loop phase to a frame. SLoopClock only
 * reads settings and stops; its owner advances the phase and passes it to LoopFrameIndex, which
 * holds no state.
 */
#include "Objects/EffectObject.h"

#include <algorithm>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "Xml/XmlUtil.h"

namespace effects {

std::wstring FileOr(const TiXmlElement* properties, const char* attribute, const wchar_t* sceneFile) {
    std::wstring file;
    if (kvrxml::AttrW(properties, attribute, file) && !file.empty()) return file;
    return sceneFile ? std::wstring(sceneFile) : std::wstring();
}

kvrgame::CStaticObject3D* LoadStaticModel(kvrgame::CGameCore* core, const std::wstring& file,
                                          const std::wstring& name, unsigned long flags) {
    auto* model = new kvrgame::CStaticObject3D(core, 0);
    // Zero counts as failure too; only a positive result hands the model over, and the caller then
    // owns it.
    if (model->LoadModel(file.c_str(), name.c_str(), flags, 0) <= 0) {
        delete model;
        return nullptr;
    }
    return model;
}

long LoadEffectMesh(kvrcore::CRenderSystem* render, const TiXmlElement* properties, const wchar_t* sceneFile,
                    unsigned long flags, kvrcore::CMesh& mesh, const wchar_t* missingText) {
    if (!render) {
        KVR_LOG_ERROR(L"%s", kNullRender);
        return E_FAIL;
    }
    if (!properties) {
        KVR_LOG_ERROR(L"%s", kNullXml);
        return E_FAIL;
    }
    std::wstring nameModel;
    if (!kvrxml::AttrW(properties, "NameModel", nameModel)) {
        KVR_LOG_ERROR(L"No find attribute  NameModel");
        return E_FAIL;
    }
    const std::wstring file = FileOr(properties, "NameFile", sceneFile);
    if (render->LoadMesh(file.c_str(), mesh, nameModel.c_str(), flags, 0) < 0) {
        KVR_LOG_ERROR(L"%s", missingText);
        return 0;
    }
    return 1;
}

std::wstring NumberedName(const std::wstring& base, int i) {
    std::wstring digits = std::to_wstring(i < 0 ? -i : i);
    if (digits.size() < 2) digits.insert(0, 1, L'0');
    return base + (i < 0 ? L"-" : L"") + digits;
}

void SLoopClock::Read(const TiXmlElement* properties, int maxFrames, bool readPlay) {
    frameCount = std::clamp(kvrxml::AttrInt(properties, "CountKadr", frameCount), 0, maxFrames);
    // The rate is in loops, not frames: 12 frames a second over 24 frames gives 0.5. The count is
    // read first because it is the divisor.
    if (kvrxml::HasAttr(properties, "CountKadrSek") && frameCount > 0)
        rate = kvrxml::AttrFloat(properties, "CountKadrSek") / static_cast<float>(frameCount);
    direction = kvrxml::AttrInt(properties, "Napr", direction);
    if (readPlay) playState = kvrxml::AttrInt(properties, "Play", playState);
    infinity = kvrxml::AttrInt(properties, "Infinity", infinity);
    // Comes after Play is read, so a loop that is not endless starts stopped whatever Play says.
    if (!infinity) playState = STATE_STOPPED;
}

void SLoopClock::Stop(int mode) {
    if (mode == 1) playState = STATE_STOPPED;
    phase = 0;
    if (!infinity) playState = STATE_STOPPED;
}

int LoopFrameIndex(int count, float phase, int direction) {
    if (count <= 0) return 0;
    // With 10 frames, forward phase 0.5 gives 4.9995 and frame 4; backward phase -0.25 gives about
    // 7.5 and frame 7.
    const float x = (static_cast<float>(count) - 0.001f) * (direction < 0 ? phase + 1.0f : phase);
    // The negated test also sends NaN to frame 0.
    if (!(x > 0.0f)) return 0;
    if (x >= static_cast<float>(count - 1)) return count - 1;
    return static_cast<int>(x);
}

float RandomPause(float t1, float t2) {
    return t1 + (t2 - t1) * RandomFloat01();
}

} // namespace effects
