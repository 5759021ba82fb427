/*
 * Keeps a flat list of scene entries and addresses them by position: fades, path items and both
 * name maps hold integer indices, so removing or reordering an entry would leave them naming the
 * wrong one. Start puts a loaded scene into its opening state. Each frame then runs Update, which
 * moves and picks the entries, advances the path groups and finally the fades, followed by Render,
 * which draws the enabled entries in list order. The by-name setters mostly change flags that the
 * next Update or Render reads.
 */
#pragma once
// The 3D scene behind the main menu: the objects of a scene logic file with their models and pick
// triangles, the effect objects of its "_anim" file, the path groups of its "_path" file, single-object
// fades, and show / hide / fetch by name. A reduced relative of the playable scene with no action lists,
// modes, saved state or reaction to the cursor.
#include <map>
#include <string>
#include <vector>

#include "KVRGame/BaseObject.h"
#include "KVRGame/GroupPathObject.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"

class CInterfaceBack : public kvrgame::CBaseObject {
public:
    using Mat4f = kvrmath::Mat4<float>;
    using Vec3f = kvrmath::Vec3<float>;

    // Either pointer may be null, and the run-time loops test for that, so an entry can be drawn
    // without being pickable or the reverse. The pointers are raw, so a copied entry shares its
    // objects with the first and only one of them may delete them.
    struct SBackObject {
        kvrgame::CBaseGeometryObject* object = nullptr; // owned
        kvrgame::CTriangleObject3D* triangle = nullptr; // owned
        std::wstring modelName;
        std::wstring triangleName;
        int enabled = 1;
        // Picking tests this flag and not enabled, so an entry that is not drawn can still be hit.
        int pickable = 0;
        int ownModel = 1;
        float rotationSpeed = 0.0f;
        // ApplySceneMatrix skips entries holding 0 here. SetObjectVisible and ApplySceneMatrixTo
        // hand over the scene matrix without asking.
        int followsScene = 1;
        int render2DGroup = 0;
        int depthTest = 0;
        int customRender = 0;
        int update = 1;
    };
    // A full fade takes 10, 0.5, 0.7 and 0.5 seconds in the order of the values.
    enum EFadeKind { FADE_IN_SLOW = 0, FADE_IN = 1, FADE_OUT_SLOW = 2, FADE_OUT = 3 };
    struct SInterfaceAlphaFade {
        int index = 0;
        int kind = 0;
        float alpha = 0.0f;
        // The unit depends on kind: for the two fades in it equals the alpha reached, for
        // FADE_OUT_SLOW it is elapsed seconds up to 0.7, and for FADE_OUT it is the alpha already
        // lost.
        float progress = 0.0f;
    };
    struct SPathItem {
        int index = 0;
        // The visible and smooth pairs act only when they hold 0 or 1; the default -1 leaves the
        // entry as it is when the group starts or ends.
        int startVisible = -1, endVisible = -1, loadTransf = -1, saveEndPos = -1, startSmooth = -1, endSmooth = -1;
    };
    struct SPathGroup {
        std::wstring name;
        kvrgame::CGroupPathObject group;
        std::vector<SPathItem> items;
    };
    // The longest file name or path the logic file may give.
    static constexpr size_t kMaxPathUnits = 259;

    CInterfaceBack();
    ~CInterfaceBack() override;

    int Load(unsigned long flags) override;
    using kvrgame::CBaseObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;

    virtual int LoadLogicInfo(const wchar_t* path);
    virtual int LoadAnimObjects(const wchar_t* animFile, const wchar_t* modelFile);
    virtual int LoadStaticObjects(const wchar_t* modelFile);
    virtual int LoadTriangleObjects(const wchar_t* triangleFile);
    virtual int LoadPathObjects(const wchar_t* pathFile);
    virtual void ResetObjects();
    virtual int OnObjectHover(int index, int a, int b, int c);
    virtual int OnObjectClick(int index, int a, int b, int c);
    virtual int HoverAndClick(int index, int click);
    virtual int HitTestObject(int index, int click, kvrgame::CMouseCursor* cursor);
    virtual int UpdateCursor(float dt, kvrgame::CMouseCursor* cursor);
    virtual void UpdateObjects(float dt);
    virtual void ApplySceneMatrix();
    virtual void RenderObjects();
    virtual long RenderObject(SBackObject& entry);
    virtual long RenderObjectCustom(SBackObject& entry);
    virtual int GetObjectIndex(const std::wstring& name) const;
    virtual int GetTriangleIndex(const std::wstring& name) const;
    virtual void AnimateAlphaByName(const std::wstring& name, const wchar_t* spec);
    virtual void AnimateAlpha(int index, const wchar_t* spec);
    virtual void UpdateObjectsAlpha(float dt);
    virtual int SpareHookA(int);
    virtual int LoadBack(const wchar_t* path);
    virtual int SpareHookB();
    virtual int Start();
    virtual int StartPathObject(const std::wstring& group, const std::wstring& name, int flag);
    virtual int StopPathObjects(const std::wstring& group, int flag);
    virtual void UpdatePathObjects(float dt);
    virtual void SetSceneMatrix(const Mat4f& m);
    virtual bool IsObjectUpdating(const std::wstring& name) const;
    virtual bool IsObjectEnabled(const std::wstring& name) const;
    virtual bool IsTriangleEnabled(const std::wstring& name) const;
    virtual void SetObjectCustomRender(const std::wstring& name, int value);
    virtual void SetObjectDepthTest(const std::wstring& name, int value);
    virtual void SetRender2DAll(int value);
    virtual void SetRender2D(int index, int value);
    using kvrgame::CBaseObject::SetRender2D;
    virtual void SetRender2DByName(const std::wstring& name, int value);
    virtual void SetObjectSceneMatrix(const std::wstring& name, int value);
    virtual void SetAlphaAll(float alpha);
    virtual kvrgame::CBaseGeometryObject* GetObjectByName(const std::wstring& name) const;
    virtual void SetObjectVisible(const std::wstring& name, int value, const wchar_t* alphaSpec, int reload);
    virtual void SetObjectEnabled(const std::wstring& name, int value);
    virtual void SetObjectUpdate(const std::wstring& name, int value);
    virtual void SetObjectAlpha(const std::wstring& name, float alpha);
    virtual void SetTriangleEnabled(const std::wstring& name, int value);
    virtual void ApplySceneMatrixTo(const std::wstring& name);

    const std::vector<SBackObject>& GetEntries() const { return m_entries; }
    const std::vector<SPathGroup>& GetPathGroups() const { return m_pathGroups; }
    const std::vector<int>& GetRunningGroups() const { return m_running; }
    const std::vector<SInterfaceAlphaFade>& GetFades() const { return m_fades; }
    const Mat4f& GetSceneMatrix() const { return m_sceneMatrix; }

private:
    SBackObject* Entry(int index);
    int IndexByModelThenTriangle(const std::wstring& name) const;
    void ApplyPathStates(const SPathGroup& group, bool start);

    std::vector<SBackObject> m_entries;
    std::map<std::wstring, int> m_modelIndex;
    std::map<std::wstring, int> m_triangleIndex;
    Mat4f m_sceneMatrix = Mat4f::Identity();
    std::vector<SPathGroup> m_pathGroups;
    // Positions in m_pathGroups of the groups now playing, without duplicates.
    std::vector<int> m_running;
    std::vector<SInterfaceAlphaFade> m_fades;
};
