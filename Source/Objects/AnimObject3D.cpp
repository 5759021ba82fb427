/*
 * Wraps an engine model animation in a scene object and feeds it this object's matrix. Load reads
 * the names and play options from XML, loads the description, creates the animation, places the
 * object and starts the default play. The remaining methods mostly forward to the animation and
 * must accept its absence, since an object without an animation name is valid.
 */
#include "Objects/AnimObject3D.h"

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ModelAnimationManager.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

using Mat4f = kvrmath::Mat4<float>;

CAnimObject3D::CAnimObject3D(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CAnimObject3D::~CAnimObject3D() {
    CAnimObject3D::Release(0);
}

// Puts the play options back to their defaults as well as freeing the animation. Load relies on
// this, because it passes the current values as the fallback for missing attributes.
long CAnimObject3D::Release(int flags) {
    m_nameAnim.clear();
    m_blend = 0;
    m_infinity = 1;
    m_fileLocation = Mat4f::Identity();
    delete m_anim;
    m_anim = nullptr;
    m_location = Mat4f::Identity();
    // The base version is called by name, so only the object's own matrix is rebuilt from the
    // identity location.
    CBaseGeometryObject::UpdateTempMatrix();
    return CBaseGeometryObject::Release(flags);
}

// Whatever was loaded before is dropped first, even if this load then fails. A non-empty sceneFile
// wins over the "FileName" attribute.
long CAnimObject3D::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    if (!m_core) return E_FAIL;
    const std::wstring nameModel = kvrxml::AttrW(properties, "NameModel");
    std::wstring file = sceneFile ? sceneFile : L"";
    if (file.empty()) file = kvrxml::AttrW(properties, "FileName");
    m_blend = kvrxml::AttrInt(properties, "Blend", m_blend);
    m_infinity = kvrxml::AttrInt(properties, "Infinity", m_infinity);
    std::wstring nameXml;
    if (nameModel.empty() || !kvrxml::AttrW(properties, "NameAnimXml", nameXml)) return E_FAIL;
    kvrgame::CModelAnimationManager* manager = m_core->GetAnimModelManager();
    if (!manager || !manager->LoadFile((L"Data\\Animation\\" + nameXml).c_str())) return E_FAIL;
    std::wstring nameAnim;
    if (!kvrxml::AttrW(properties, "NameAnim", nameAnim)) return 0;
    m_anim = new kvrgame::CModelAnimation3D(m_core, 0);
    m_nameAnim = nameAnim;
    if (m_anim->LoadAnimation(nameAnim.c_str(), flags, 0) < 0) {
        KVR_LOG_ERROR(L"Load object anim 3d name = %s", nameModel.c_str());
        delete m_anim;
        m_anim = nullptr;
        return E_FAIL;
    }
    Mat4f location = Mat4f::Identity();
    kvrcore::CRenderSystem* render = m_core->GetRender();
    // A failed lookup is not an error: the placement stays at the identity set by Release and the
    // load goes on.
    if (render && render->GetMatrixTransform(location, file.c_str(), nameModel.c_str()) >= 0)
        m_fileLocation = location;
    SetLocationMatrix3D(m_fileLocation);
    // Must come before PlayDefault, which sets this flag to 0 for a blended play that is not
    // endless.
    m_anim->SetRender2D(1);
    PlayDefault();
    return 0;
}

// Chooses among four plays: endless or finite, each blended or plain. Both finite ones are
// followed by a plain Play with an empty name.
void CAnimObject3D::PlayDefault() {
    if (!m_anim) return;
    if (m_infinity) {
        if (m_blend)
            PlayBlendLoop();
        else
            PlayLoop();
        return;
    }
    if (m_blend) {
        m_anim->SetRender2D(0);
        m_anim->PlayBlend(m_nameAnim.c_str(), true, false, 0.0f, nullptr);
    } else {
        m_anim->Play(m_nameAnim.c_str(), true, false, 0.0f, nullptr);
    }
    m_anim->Play(L"", false, false, 0.0f, nullptr);
}

void CAnimObject3D::PlayOnce() {
    if (!m_anim) return;
    m_anim->Play(m_nameAnim.c_str(), true, false, 0.0f, nullptr);
    m_anim->Play(L"", false, false, 0.0f, nullptr);
}

void CAnimObject3D::PlayLoop() {
    if (m_anim) m_anim->PlayLoop(m_nameAnim.c_str(), true, false, 0.0f, nullptr);
}

// Differs from the finite blended case of PlayDefault in its second call, which is PlayBlend here
// and Play there.
void CAnimObject3D::PlayBlendOnce() {
    if (!m_anim) return;
    m_anim->SetRender2D(0);
    m_anim->PlayBlend(m_nameAnim.c_str(), true, false, 0.0f, nullptr);
    m_anim->PlayBlend(L"", false, false, 0.0f, nullptr);
}

void CAnimObject3D::PlayBlendLoop() {
    if (m_anim) m_anim->PlayBlendLoop(m_nameAnim.c_str(), true, false, 0.0f, nullptr);
}

void CAnimObject3D::SetRenderSeting(const wchar_t* meshName, int id) {
    if (m_anim) m_anim->SetRenderSeting(meshName, id);
}

int CAnimObject3D::IsState() {
    return m_anim ? m_anim->IsState() : 0;
}

// Modes other than 0 and 1 do nothing. With m_infinity at 1, Stop(0) leaves the animation running
// and Stop(1) ends it.
void CAnimObject3D::Stop(int mode) {
    if (!m_anim) return;
    if (mode == 1 || (mode == 0 && m_infinity == 0)) m_anim->Stop(0);
}

long CAnimObject3D::Render() {
    if (m_anim) m_anim->Render();
    return 0;
}

long CAnimObject3D::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (m_anim) m_anim->Update(effects::SaneDt(dt), cursor);
    return 0;
}

// Without an animation there is nothing to load, which counts as success.
int CAnimObject3D::Load(unsigned long flags) {
    return m_anim ? m_anim->Load(flags) : 1;
}

int CAnimObject3D::UnLoad(unsigned long flags) {
    return m_anim ? m_anim->UnLoad(flags) : 1;
}

void CAnimObject3D::SetAlpha(float alpha) {
    if (m_anim) m_anim->SetAlpha(alpha);
}

float CAnimObject3D::GetAlpha() {
    return m_anim ? m_anim->GetAlpha() : 1.0f;
}

// The base keeps the value even when there is no animation to receive it.
void CAnimObject3D::SetRender2D(int render2D) {
    CBaseGeometryObject::SetRender2D(render2D);
    if (m_anim) m_anim->SetRender2D(render2D);
}

// The base call has to come first, since it refreshes the m_temp that is handed to the animation.
void CAnimObject3D::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_anim) m_anim->SetWorldMatrix3D(m_temp);
}

void CAnimObject3D::LoadTransformForMesh() {
    if (!m_anim) return;
    m_anim->LoadTransformForMesh();
    // The file placement is this object's location matrix: the animation's own placement stays identity.
    m_anim->SetPlacementFromMatrix(Mat4f::Identity());
    // Returns the object to its placement from the file, replacing a location set since the load.
    SetLocationMatrix3D(m_fileLocation);
}
