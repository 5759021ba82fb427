#pragma once
// A tree of separate scene models: trunks (roots) with branches and sub-branches that each turn about the
// vertical axis as a damped spring, pushed by random wind gusts, a constant side force and impulses given from
// code; children follow their parents. The tree draws its models itself in a back-to-front order fixed at
// load.
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/Mesh.h"
#include "KVRGame/BaseGeometryObject.h"
#include "Objects/MeshLoad.h"

namespace kvrcore {
class CRenderSystem;
}

class CDerevo : public kvrgame::CBaseGeometryObject {
public:
    using Vec3f = kvrgame::Vec3f;
    using Mat4f = kvrgame::Mat4f;

    struct SBranch {
        std::wstring name;
        kvrcore::CMesh mesh;
        float omega = 0;
        Vec3f r0{1, 0, 0}, d0{0, 0, 1}, r{1, 0, 0}, d{0, 0, 1};
        float k = 1, s = 1, lz = 0.01f, lx = 0.01f;
        Mat4f o = Mat4f::Identity(), rot = Mat4f::Identity(), f = Mat4f::Identity();
        float nr = 1, nd = 1;
        float impulse = 0, remaining = 0, duration = 0;
        Vec3f impulseDir;
        std::vector<std::unique_ptr<SBranch>> children;
    };
    struct SRootBranch {
        Mat4f t = Mat4f::Identity();
        std::unique_ptr<SBranch> root;
    };
    // A min..max setting: min below 0 is 0, max below 0 or below min is min; random when they differ.
    using SRange = effects::SRandomRange;

    explicit CDerevo(kvrgame::CGameCore* core);
    ~CDerevo() override;

    int Load(unsigned long flags) override;
    int UnLoad(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    void SetAlpha(float alpha) override;
    float GetAlpha() override;
    void UpdateTempMatrix() override;

    virtual void UpdateWind(float dt);
    virtual void UpdateBranch(SBranch* branch, float dt, float omegaSum, const Vec3f& wind, float gust);
    virtual void UpdateMatrices();
    virtual void UpdateBranchMatrix(SBranch* branch, const Mat4f& parent);
    virtual void LoadBranch(const std::wstring& file, SBranch* branch, const TiXmlElement* element,
                            const Vec3f& pivot, const Mat4f* parent, unsigned long flags);
    virtual void CollectBranchNames(SBranch* branch, std::vector<std::wstring>& names);
    virtual void ReleaseBranch(SBranch* branch, unsigned long flags);
    virtual SBranch* FindBranch(const std::wstring& name);
    virtual SBranch* FindChildBranch(const std::wstring& name, SBranch* branch);
    virtual void BuildDrawOrder();
    virtual void InsertDrawOrder(SBranch* branch);
    virtual void SetBranchAlpha(SBranch* branch, float alpha);
    virtual void GetModelNames(std::vector<std::wstring>& names);
    virtual Mat4f GetBranchMatrix(const std::wstring& name);
    virtual SBranch* PushBranch(const std::wstring& name, const Vec3f& direction, float force, float time);

    const std::vector<SRootBranch>& GetRoots() const { return m_roots; }
    const std::vector<SBranch*>& GetDrawList() const { return m_draw; }
    float GetGustForce() const { return m_gustForce; }
    float GetNextGust() const { return m_gustNext; }
    const SRange& GetGustInterval() const { return m_interval; }

private:
    kvrcore::CRenderSystem* m_render = nullptr;
    std::vector<SRootBranch> m_roots;
    std::vector<SBranch*> m_draw;
    float m_damping = 0;
    SRange m_interval, m_duration, m_force;
    float m_reverse = 0;
    Vec3f m_wind, m_sideDir;
    float m_side = 0;
    float m_gustForce = 0, m_gustTimer = 0, m_gustNext = 0, m_gustRemaining = 0, m_gustDuration = 0;
};
