#pragma once
// What the scene's effect objects share: the model-style model load, names of numbered frames, random
// pauses and the texts every effect class logs. The classes themselves derive from
// kvrgame::CBaseGeometryObject, are built with (core) and read their `Properties` with the case-blind look-ups
// of Xml/XmlUtil.h.
#include <cmath>
#include <string>

#include <tinyxml.h>

#include "KVRCore/Mesh.h"
#include "KVRGame/StaticObject3D.h"

namespace kvrcore {
class CRenderSystem;
}

namespace effects {

// Shared log texts.
inline constexpr const wchar_t* kNullXml = L"Null xml element.";
inline constexpr const wchar_t* kNullRender = L"Null render system";

// The file an attribute names, else the scene's file (null or empty gives an empty name).
std::wstring FileOr(const TiXmlElement* properties, const char* attribute, const wchar_t* sceneFile);

// Creates a static model on the core and loads it (LoadModel (file, name, flags, 0)); a model that fails is
// deleted and null comes back.
kvrgame::CStaticObject3D* LoadStaticModel(kvrgame::CGameCore* core, const std::wstring& file,
                                          const std::wstring& name, unsigned long flags);

// The start of a mesh-style load: without a render system, an element or `NameModel` it logs and answers
// E_FAIL; a mesh of `NameModel` in `NameFile` (or the scene's file) that does not load is logged with
// missingText and answers 0; a loaded mesh answers 1.
long LoadEffectMesh(kvrcore::CRenderSystem* render, const TiXmlElement* properties, const wchar_t* sceneFile,
                    unsigned long flags, kvrcore::CMesh& mesh, const wchar_t* missingText);

// base + i written with at least two digits ("Candle" 3 -> "Candle03", 12 -> "Candle12").
std::wstring NumberedName(const std::wstring& base, int i);

// t1 + (t2 - t1) * r with r one draw of the program's generator divided by 32767.
float RandomPause(float t1, float t2);

// The frame of a loop phase: forward (count - 0.001) x phase, backward (count - 0.001) x (phase + 1), so a
// backward loop runs from the last frame to the first; kept within the frames.
int LoopFrameIndex(int count, float phase, int direction);

// The clock both frame loops share: the number of frames, loops per second, direction, play state and the
// phase (0..1 forward, 0..-1 backward).
struct SLoopClock {
    enum EState { STATE_PLAYING = 1, STATE_STOPPED = 2 };
    int frameCount = 0;
    float rate = 1.0f;
    int direction = 1;
    int playState = STATE_PLAYING;
    int infinity = 1;
    float phase = 0;

    // `CountKadr` (cut to 0 .. maxFrames), `CountKadrSek` (rate = frames per second / frame count), `Napr`,
    // with readPlay the play state `Play`, and `Infinity` (0 starts stopped).
    void Read(const TiXmlElement* properties, int maxFrames, bool readPlay);
    // 1 stops; every call goes back to the start; a loop that is not endless stops as well.
    void Stop(int mode);
    bool Running() const { return playState == STATE_PLAYING && frameCount > 0; }
};

// A frame time that the update can use: non-finite values count as no time.
inline float SaneDt(float dt) {
    return std::isfinite(dt) ? dt : 0.0f;
}

} // namespace effects
