#pragma once
// A flip-book of models for puzzles: an XML file names frame models (and trigger models for hit tests) of
// one model file; one frame is shown at a time and every placement moves all frames together.
#include <string>
#include <vector>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"

class CSimpleFrameAnim : public kvrgame::CBaseGeometryObject {
public:
    explicit CSimpleFrameAnim(kvrgame::CGameCore* core);
    ~CSimpleFrameAnim() override;

    // Reads the frames; an unreadable file logs "Load %s" and leaves no frames. Stopped afterwards.
    void LoadFromXml(const wchar_t* file);
    void Play() { m_playState = 2; }
    void Stop() { m_playState = 0; }
    using kvrgame::CBaseGeometryObject::Stop;
    void SetSpeed(float speed) { m_speed = speed; }

    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Render() override;
    void SetAlpha(float alpha) override;
    int Load(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    int UnLoad(unsigned long flags) override;

    void SetPosition3D(const kvrmath::Vec3<float>& position) override;
    void SetPositionX3D(float x) override;
    void SetDirection3D(const kvrmath::Vec3<float>& direction) override;
    void SetUp3D(const kvrmath::Vec3<float>& up) override;
    kvrmath::Vec3<float> GetPosition3D() override;
    // x and z scale every frame (times its mirror); y is left alone.
    void SetScale(const kvrmath::Vec3<float>& scale) override;
    kvrmath::Vec3<float> GetScale() override;
    void SetUniformScale(float f);

    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    int GetCurrentFrame() const { return m_current; }
    float GetPhase() const { return m_phase; }
    kvrgame::CStaticObject3D* GetFrame(int i) const { return m_frames[static_cast<size_t>(i)]; }
    const std::vector<kvrgame::CTriangleObject3D*>& GetHitFrames() const { return m_hitFrames; }

private:
    void Clear();

    int m_playState = 0;
    std::vector<kvrgame::CStaticObject3D*> m_frames;
    std::vector<kvrgame::CTriangleObject3D*> m_hitFrames;
    std::vector<kvrmath::Vec3<float>> m_frameScales;
    float m_phase = 0;
    float m_speed = 0.66f;
    int m_current = 0;
};
