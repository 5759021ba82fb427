/*
 * Shows either a static model or one of several animations, switching between them with a timer.
 * Load fills the model and the animation slots; Update then counts a pause down, starts a random
 * slot and lets it play until it reports its end. A current index of -1 means that nothing plays,
 * and Render then falls back to the model. The object owns the model and the animations, and a
 * slot may be null when its animation did not load.
 */
#include "Objects/ROModelAnimatoinList.h"

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ModelAnimationManager.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

CROModelAnimatoinList::CROModelAnimatoinList(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CROModelAnimatoinList::~CROModelAnimatoinList() {
    CROModelAnimatoinList::Release(0);
}

long CROModelAnimatoinList::Release(int) {
    delete m_model;
    m_model = nullptr;
    // The loop takes references to the pointers, so each slot is really set to null and a second
    // Release deletes nothing twice.
    for (auto*& a : m_anims) {
        delete a;
        a = nullptr;
    }
    m_current = -1;
    return 0;
}

void CROModelAnimatoinList::GetModelNames(std::vector<std::wstring>& names) {
    names.clear();
    if (m_model) names.push_back(m_model->GetMesh().GetNameModel());
}

long CROModelAnimatoinList::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return 0;
    }
    const int smooth = kvrxml::AttrInt(properties, "Smooth", 0);
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    bool hasPos = false;
    kvrmath::Vec3<float> pos{0, 0, 0};
    if (const TiXmlElement* p = kvrxml::FirstChildElementUpper(properties, "Pos")) {
        std::wstring name;
        kvrmath::Mat4<float> m = kvrmath::Mat4<float>::Identity();
        kvrcore::SAABBox box;
        const std::wstring file = sceneFile ? sceneFile : L"";
        // The position counts only if both the matrix and the bounding box are found for the name.
        // It is the translation part of the matrix; the box serves just as a check.
        if (kvrxml::AttrW(p, "NameModel", name) && render &&
            render->GetMatrixTransform(m, file.c_str(), name.c_str()) >= 0 &&
            render->GetAABBox(box, file.c_str(), name.c_str()) >= 0) {
            pos = {m.m[12], m.m[13], m.m[14]};
            hasPos = true;
        }
    }
    if (const TiXmlElement* model = kvrxml::FirstChildElementUpper(properties, "Model")) {
        std::wstring name;
        if (kvrxml::AttrW(model, "NameModel", name)) {
            delete m_model;
            m_model = effects::LoadStaticModel(m_core, effects::FileOr(model, "FileModel", sceneFile), name,
                                               flags | 8);
        }
        m_t1 = kvrxml::AttrFloat(model, "T1", m_t1);
        m_t2 = kvrxml::AttrFloat(model, "T2", m_t2);
    }
    kvrgame::CModelAnimationManager* manager = m_core ? m_core->GetAnimModelManager() : nullptr;
    m_count = 0;
    for (const TiXmlElement* a = kvrxml::IterateChildrenElementUpper(properties, "Anim", nullptr);
         a && m_count < kMaxAnimations; a = kvrxml::IterateChildrenElementUpper(properties, "Anim", a)) {
        // A slot is counted even if its animation fails to load, so indices keep the order of the
        // Anim elements.
        const size_t i = static_cast<size_t>(m_count++);
        m_names[i] = kvrxml::AttrW(a, "Name");
        const std::wstring file = kvrxml::AttrW(a, "File");
        // The manager gets the file first, before LoadAnimation asks for the animation by name.
        if (manager && !file.empty()) manager->LoadFile(file.c_str());
        const int click = kvrxml::AttrInt(a, "Click", 0);
        // With several clickable animations the last one wins, for both the mode and the index.
        if (click) {
            m_clickMode = click;
            m_clickIndex = static_cast<int>(i);
        }
        delete m_anims[i];
        m_anims[i] = new kvrgame::CModelAnimation3D(m_core, 0);
        if (m_anims[i]->LoadAnimation(m_names[i].c_str(), 3, 0) < 0) {
            delete m_anims[i];
            m_anims[i] = nullptr;
        }
    }
    // The model and the animations get the same place and render mode, so the picture does not
    // jump when one replaces the other. Without a position neither is touched.
    if (hasPos) {
        const int render2D = smooth == 0 ? 1 : 0;
        if (m_model) {
            m_model->SetPosition3D(pos);
            m_model->SetRender2D(render2D);
        }
        for (auto* a : m_anims)
            if (a) {
                a->SetPosition3D(pos);
                a->SetRender2D(render2D);
            }
    }
    UpdateTempMatrix();
    return 0;
}

void CROModelAnimatoinList::Start(int index) {
    // GetAnimation returns null for an index out of range as well as for an empty slot, so the
    // name lookup below is reached with a valid index.
    kvrgame::CModelAnimation3D* a = GetAnimation(index);
    if (!a) {
        // An animation that failed to load: nothing plays until the next choice.
        m_current = -1;
        return;
    }
    m_current = index;
    a->Play(m_names[static_cast<size_t>(index)].c_str(), true, false, 0.0f, nullptr);
}

void CROModelAnimatoinList::PlayClick() {
    // The pause is drawn now but runs after the animation, since Update does not count it down
    // while something plays. The click animation also takes over from one that is already playing.
    m_pause = effects::RandomPause(m_t1, m_t2);
    Start(m_clickIndex);
}

long CROModelAnimatoinList::Update(float dt, kvrgame::CMouseCursor*) {
    dt = effects::SaneDt(dt);
    if (m_current != -1) {
        kvrgame::CModelAnimation3D* a = GetAnimation(m_current);
        if (!a) {
            m_current = -1;
            m_pause = effects::RandomPause(m_t1, m_t2);
            return 0;
        }
        a->Update(dt, nullptr);
        // The end of an animation just clears the index; the countdown of the pause begins with
        // the next update.
        if (a->IsState() == kvrgame::CModelAnimation3D::STATE_ENDED) m_current = -1;
        return 0;
    }
    m_pause -= dt;
    // The test for an empty list also protects the remainder below from a division by zero.
    if (m_pause >= 0 || m_count <= 0) return 0;
    m_pause = effects::RandomPause(m_t1, m_t2);
    int next = kvrcore::GameRandom().Rand() % m_count;
    // Click mode 2 keeps the click animation out of the random choice: with three animations and
    // click index 1, only 0 or 2 can come up. With a single animation the loop could never end,
    // hence the count test.
    if (m_clickMode == 2 && m_count > 1)
        while (next == m_clickIndex) next = kvrcore::GameRandom().Rand() % m_count;
    // If the chosen slot is empty, Start leaves the index at -1 and the new pause runs before
    // another try.
    Start(next);
    return 0;
}

long CROModelAnimatoinList::Render() {
    if (kvrgame::CModelAnimation3D* a = m_current != -1 ? GetAnimation(m_current) : nullptr)
        a->Render();
    else if (m_model)
        m_model->Render();
    return 0;
}

void CROModelAnimatoinList::SetAlpha(float alpha) {
    m_alpha = alpha;
    if (m_model) m_model->GetMesh().SetAlphaAll(alpha);
    for (auto* a : m_anims)
        if (a) a->SetAlpha(alpha);
}

int CROModelAnimatoinList::Load(unsigned long flags) {
    if (m_model) return m_model->Load(flags);
    for (auto* a : m_anims)
        if (a) a->Load(flags);
    const float r1 = RandomFloat01();
    const float r2 = RandomFloat01();
    // A second random factor shortens the first pause, so objects with equal settings do not start
    // together. With times 1 and 2, r1 = 0.5 and r2 = 0.4 the pause is 0.6, less than the lower
    // time.
    m_pause = (m_t1 + (m_t2 - m_t1) * r1) * r2;
    m_current = -1;
    return 1;
}

int CROModelAnimatoinList::UnLoad(unsigned long flags) {
    if (m_model) {
        m_model->UnLoad(flags);
        return 1;
    }
    for (auto* a : m_anims)
        if (a) a->UnLoad(flags);
    return 1;
}

// The base call comes first because m_temp is handed on after it, to the animations as well as the
// model, which keeps both in the same place.
void CROModelAnimatoinList::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_model) m_model->SetWorldMatrix3D(m_temp);
    for (auto* a : m_anims)
        if (a) a->SetWorldMatrix3D(m_temp);
}
