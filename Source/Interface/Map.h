#pragma once
// The map: the game's locations on a painted board with the current one, the ones that need action, a
// floating caption under the cursor, a legend and the ghost counter. Opened from the diary; it only informs.
// Its location graph (neighbours and the portals that lead to them) also tells the hint search which portal
// of the current scene leads towards work left (FindWayPortal).
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KVRGame/GUIForm.h"

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame
class CBaseEpisod;

// One location of the map.
struct SMapLocation {
    std::wstring name;       // the scene's name
    std::wstring caption;    // text of "k_map" (locations on the map)
    std::wstring dataFile;   // "Data\Level\" + name + ".xml"
    std::wstring markerName; // the name, or the "Model" child's
    int opened = 0;
    int actionHere = 0;
    int current = 0;
    int shown = 1;
    int bonus = 0;
    int inMap = 1;
    std::wstring parent;                                      // the scene a region location belongs to
    std::vector<std::pair<std::wstring, std::wstring>> neighbours; // (name, portal) in file order
    // Way finding: the index of the location it was reached from (-1 none) and its costs.
    int searchParent = -1;
    float f = 0.0f, g = 0.0f, h = 0.0f;
    std::unique_ptr<kvrgame::CStaticObject3D> marker, markerEffect1, markerEffect2;
    std::unique_ptr<kvrgame::CTriangleObject3D> trigger;
    float captionRise = -1.0f;
};

class CMap : public kvrgame::CGUIForm {
public:
    static constexpr int kMaxLocations = 100;

    explicit CMap(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

    // ---- engine slots
    long Render() override;
    // 1 when the close button was clicked, else 0.
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    using kvrgame::CGUIForm::Release;
    ~CMap() override;
    long LoadProperty(TiXmlElement* element, unsigned long flags) override;

    // ---- own operations
    // 1 or 2 (back to the diary) when a closing has ended, else 0.
    virtual int Animate(float dt);
    virtual void ApplyAlpha(float factor);

    // Opens the map (the diary's map button).
    void OpenFromDiary(CBaseEpisod* episode);
    // The on-map location whose data file is this one becomes the profile's current location.
    void SetCurrentLocationName(const std::wstring& dataFile);
    // The portal of the current scene that leads towards the nearest location needing action; empty when none.
    std::wstring FindWayPortal(CBaseEpisod* episode);

    int GetState() const { return m_state; }
    float GetFactor() const { return m_factor; }
    float GetAppliedAlpha() const { return m_appliedAlpha; }
    const std::vector<SMapLocation>& GetLocations() const { return m_locations; }
    kvrgame::CStaticObject3D* GetModel(const std::wstring& name) const;

private:
    void RefreshFlags(CBaseEpisod* episode);
    int FindLocation(const std::wstring& name) const;
    void LoadModels(unsigned long flags);
    void LoadLocation(TiXmlElement* level, unsigned long flags);
    void RenderModel(const wchar_t* name) const;
    void RenderModelAt(const wchar_t* name, const kvrmath::Vec3<float>& point, float alpha = -1.0f) const;
    void RenderCaption(SMapLocation& location);
    void RenderChild(kvrgame::CGUIBaseObject* child) const;

    int m_state = 0; // 1 opening, 0 shown, -1 closing, -2 closing back to the diary
    float m_factor = 0.0f;
    float m_time = 0.0f;
    float m_footPhase = 0.0f;
    float m_appliedAlpha = 0.0f;
    CBaseEpisod* m_episode = nullptr;
    std::vector<SMapLocation> m_locations;

    kvrgame::CGUIBaseObject* m_close = nullptr;
    kvrgame::CGUIBaseObject* m_dnevnik = nullptr;
    kvrgame::CGUIBaseObject* m_caption = nullptr;
    kvrgame::CGUIBaseObject* m_counter = nullptr;
    kvrgame::CGUIBaseObject* m_labels[4] = {}; // objects found, diary, current location, action location

    std::map<std::wstring, std::unique_ptr<kvrgame::CStaticObject3D>> m_models;
    std::unique_ptr<kvrgame::CStaticObject3D> m_footFrames[16];
    std::unique_ptr<kvrgame::CStaticObject3D> m_bonusBoard;
};

// The map among the interface objects; null while there is none.
CMap* GetMap();
