#pragma once
// A keyframe animation exported as a "MaxAnimation" XML file (or its ".anim" cache): one sample per frame of
// position, direction, up, scale, alpha and texture offset, optionally vertex positions of the own model's
// first sub-mesh. It drives its own model or a target object of the scene and can draw its own model again
// as an additive overlay.
#include <cstdint>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

// One animation frame (64 bytes in the cache; the 4 bytes at offset 52 are ignored there).
struct SMaxAnimFrame {
    kvrmath::Vec3<float> Position{0, 0, 0};
    kvrmath::Vec3<float> Direction{0, 0, 0};
    kvrmath::Vec3<float> Up{0, 0, 0};
    kvrmath::Vec3<float> Scale{0, 0, 0};
    float Alpha = 0;
    float U = 0, V = 0;
    std::vector<kvrmath::Vec3<float>> Vertices; // empty: the frame moves no vertex
};

// One key of a controller while loading.
struct SMaxAnimKey {
    int Frame = 0;
    float Value = 0;                     // alpha, U or V
    kvrmath::Vec3<float> Vector{0, 0, 0}; // scale or vertex position
    int Before = 0, After = 0;           // range types on the first / last key
};

class CMaxAnim : public kvrgame::CBaseGeometryObject {
public:
    enum EMode { MODE_HELD = 1, MODE_ONCE = 2, MODE_ONCE_HOLD = 3, MODE_LOOP = 4, MODE_STOPPED = 5 };
    // Range types of a controller's ends.
    enum ERange { RANGE_NONE = 0, RANGE_CONSTANT = 1, RANGE_OSCILLATE = 2, RANGE_LOOP = 3, RANGE_LINEAR = 4,
                  RANGE_RELATIVE = 5 };
    static constexpr int kDefaultFrameRate = 30;
    static constexpr int kDefaultTicksPerFrame = 160;
    // Refused as absurd: more frames, more keys in one controller, more vertex positions over all frames.
    static constexpr int kMaxFrames = 1 << 20;
    static constexpr int kMaxKeys = 1 << 20;
    static constexpr long long kMaxVertexPositions = 1LL << 24;

    explicit CMaxAnim(kvrgame::CGameCore* core);
    ~CMaxAnim() override;

    // Reads the properties; 1 when an animation was read, 0 otherwise (never negative).
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    int Load(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;
    void SetRender2D(int render2D) override;

    // The cache first, else the XML file; 1 or 0.
    int LoadAnimation(const std::wstring& fileAnim, const std::wstring& nameAnim);
    // 1 when the cache was read whole and agrees with its size and the own model; else 0 and no frames.
    int LoadAnimCache(const std::wstring& cacheFile);
    // "Data\Anim\door.xml", "Door01" -> "Data\Anim\door.Door01.anim" (the rule applies to the file name).
    static std::wstring CacheName(const std::wstring& fileAnim, const std::wstring& nameAnim);

    void PlayOnce();
    void PlayOnceHoldEnd();
    void PlayLoop();
    void StopAnim();
    void JumpToEnd();
    // 0 once, 1 loop, 2 once holding the end, 3 jump to the end.
    void PlayByMode(int mode);
    bool IsPlaying() const { return m_mode != MODE_HELD && m_mode != MODE_STOPPED; }
    void SetTargetObject(kvrgame::CBaseGeometryObject* target);
    // The own model as an overlay at object alpha x a (a above 1: the frame alpha); the drawing's result.
    long RenderOverlay(float a);

    // State (tests, the scenes that read it).
    int GetPlayMode() const { return m_mode; }
    float GetTime() const { return m_time; }
    float GetDuration() const { return m_duration; }
    int GetFrameRate() const { return m_frameRate; }
    int GetTicksPerFrame() const { return m_ticksPerFrame; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    const std::vector<SMaxAnimFrame>& GetFrames() const { return m_frames; }
    float GetFrameAlpha() const { return m_frameAlpha; }
    float GetU() const { return m_u; }
    float GetV() const { return m_v; }
    const kvrmath::Vec3<float>& GetCurrentPosition() const { return m_current; }
    int HasTextureOffset() const { return m_textureOffset; }
    int HasVertexKeys() const { return m_vertexKeys; }
    kvrgame::CStaticObject3D* GetModel() const { return m_model; }
    kvrgame::CBaseGeometryObject* GetDrivenObject() const { return m_driven; }

private:
    // XML reading (MaxAnimLoad.cpp).
    int LoadXml(const std::wstring& fileAnim, const std::wstring& nameAnim);
    void LoadControllers(const TiXmlElement* node, bool withSamples);
    void LoadSamples(const TiXmlElement* samples);
    void LoadController(const TiXmlElement* controller);
    void LoadVertexKeys(const std::vector<SMaxAnimKey>& keys);
    bool ReadKeys(const TiXmlElement* controller, const char* keyTag, bool vector, const wchar_t* warning,
                  std::vector<SMaxAnimKey>& keys) const;
    // Rest positions (x, y, z) of the own model's first sub-mesh; false without one.
    bool RestPositions(std::vector<kvrmath::Vec3<float>>& rest) const;
    void ClearFrames();

    void ApplyFrame(const SMaxAnimFrame& f, bool turn);
    void WriteVertices(const SMaxAnimFrame& a, const SMaxAnimFrame& b, float t);
    void SetTextureOffset(float u, float v);
    void ResetTextureOffset();
    long DrawOverlay(float strength);

    kvrgame::CStaticObject3D* m_model = nullptr;
    kvrgame::CBaseGeometryObject* m_driven = nullptr;
    int m_frameRate = kDefaultFrameRate;
    int m_ticksPerFrame = kDefaultTicksPerFrame;
    std::vector<SMaxAnimFrame> m_frames;
    float m_frameAlpha = 1.0f;
    int m_textureOffset = 0;
    int m_vertexKeys = 0;
    float m_u = 0, m_v = 0;
    kvrmath::Vec3<float> m_current{0, 0, 0};
    float m_time = 0;
    float m_duration = 1.0f;
    int m_mode = MODE_STOPPED;
    int m_alwaysVisible = 0;
    int m_overlayWithNormal = 0;
    float m_overlayAlpha = 0;
    float m_speed = 1.0f;
    int m_rotate = 1;
};
