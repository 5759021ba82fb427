#pragma once
// A scene model played by an engine model animation ("ANIMATION3D"): the animation description comes from
// "Data\Animation\", the object holds the model's file placement as its location matrix and hands its
// matrix to the animation.
#include <string>

#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/ModelAnimation3D.h"

class CAnimObject3D : public kvrgame::CBaseGeometryObject {
public:
    explicit CAnimObject3D(kvrgame::CGameCore* core);
    ~CAnimObject3D() override;

    // 0 on success (also without `NameAnim`: no animation), E_FAIL when the model, the description or the
    // animation is missing.
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    int Load(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    float GetAlpha() override;
    // 1 stops always, 0 only a play that is not endless.
    void Stop(int mode) override;
    void UpdateTempMatrix() override;
    void SetRender2D(int render2D) override;

    void PlayDefault();
    void PlayOnce();
    void PlayLoop();
    void PlayBlendOnce();
    void PlayBlendLoop();
    // The render setting of the animation's meshes of that name (every mesh for an empty name).
    void SetRenderSeting(const wchar_t* meshName, int id);
    // The engine animation's state; 0 without an animation.
    int IsState();

    kvrgame::CModelAnimation3D* GetAnimation() const { return m_anim; }
    const std::wstring& GetAnimName() const { return m_nameAnim; }
    int GetInfinity() const { return m_infinity; }
    int GetBlend() const { return m_blend; }

private:
    int m_infinity = 1;
    int m_blend = 0;
    std::wstring m_nameAnim;
    kvrmath::Mat4<float> m_fileLocation = kvrmath::Mat4<float>::Identity();
    kvrgame::CModelAnimation3D* m_anim = nullptr;
};
