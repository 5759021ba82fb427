#pragma once
// A thunderstorm: up to ten flash models flash together at random intervals along a fixed brightness curve
// of about 0.8 s, with a thunder sound at every flash.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

class CROMolnia : public kvrgame::CBaseGeometryObject {
public:
    static constexpr int kMaxSlots = 10;
    static constexpr size_t kMaxSoundName = 29;

    explicit CROMolnia(kvrgame::CGameCore* core);
    ~CROMolnia() override;

    int Load(unsigned long flags) override;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void LoadTransformForMesh() override {}
    void SetAlpha(float alpha) override { m_objAlpha = alpha; }
    void UpdateTempMatrix() override;
    virtual void GetModelNames(std::vector<std::wstring>& names);

    // The mesh alpha a slot is drawn with at timer t in the curve's pass (0 .. 3); nothing when the pass draws
    // nothing at t.
    std::optional<float> CurveAlpha(int pass, int slot, float t) const;

    int GetSlotCount() const { return m_slotCount; }
    kvrgame::CStaticObject3D* GetModel(int i) const { return m_models[static_cast<size_t>(i)]; }
    float GetTimer() const { return m_timer; }
    float GetInterval() const { return m_interval; }
    float GetFlashAlpha() const { return m_flashAlpha; }
    const std::wstring& GetSoundName() const { return m_sound; }

private:
    void DrawFlash();
    bool HasSound() const { return m_sound.size() > 1; }

    std::array<kvrgame::CStaticObject3D*, kMaxSlots> m_models{};
    std::array<float, kMaxSlots> m_slotAlpha{};
    std::array<int, kMaxSlots> m_isMoln{};
    int m_slotCount = 0;
    float m_time1 = 1.0f, m_time2 = 1.0f;
    float m_alpha1 = 0.5f, m_alpha2 = 1.0f;
    float m_timeKoef = 1.0f;
    float m_timer = 0.0f, m_interval = 0.0f, m_flashAlpha = 0.0f;
    float m_objAlpha = 1.0f;
    std::wstring m_sound;
};
