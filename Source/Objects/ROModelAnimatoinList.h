#pragma once
// A scene model with a small repertoire of engine model animations ("MODEL_ANIMATOIN_LIST"): the static
// pose between animations, a random animation after each random pause, and a click animation on demand.
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/ModelAnimation3D.h"
#include "KVRGame/StaticObject3D.h"

class CROModelAnimatoinList : public kvrgame::CBaseGeometryObject {
public:
    static constexpr int kMaxAnimations = 10;

    explicit CROModelAnimatoinList(kvrgame::CGameCore* core);
    ~CROModelAnimatoinList() override;

    // The model's mesh name (the factory does not ask this class).
    virtual void GetModelNames(std::vector<std::wstring>& names);

    // Always 0.
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    int Load(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    // Plays the click animation at once.
    void PlayClick();

    int GetCurrent() const { return m_current; }
    int GetAnimationCount() const { return m_count; }
    int GetClickMode() const { return m_clickMode; }
    int GetClickIndex() const { return m_clickIndex; }
    float GetPauseTimer() const { return m_pause; }
    const std::wstring& GetAnimationName(int i) const { return m_names[static_cast<size_t>(i)]; }
    kvrgame::CModelAnimation3D* GetAnimation(int i) const {
        return i >= 0 && i < kMaxAnimations ? m_anims[static_cast<size_t>(i)] : nullptr;
    }
    kvrgame::CStaticObject3D* GetModel() const { return m_model; }

private:
    void Start(int index);

    kvrgame::CStaticObject3D* m_model = nullptr;
    float m_pause = 0;
    float m_t1 = 1.0f, m_t2 = 2.0f;
    int m_count = 0;
    kvrgame::CModelAnimation3D* m_anims[kMaxAnimations] = {};
    std::wstring m_names[kMaxAnimations];
    int m_current = -1;
    int m_clickMode = 0;
    int m_clickIndex = 0;
};
