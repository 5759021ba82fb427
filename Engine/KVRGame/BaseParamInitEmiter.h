#pragma once
// The record with which a caller describes one emitter to add to an engine particle system
// (CParticleSystem::AddEmiter copies what it needs). The name selects a description of "Emiters.xml";
// the other fields override or place it:
//   render setting, texture name     non-empty: replace the description's
//   setting A                        > 0: particle limit of this emitter (-1: the description's)
//   setting B                        > 0: emission rate, particles per second (0: the description's)
//   setting C                        > 0: particles emitted at once when the emitter switches on
//   setting G                        1 continuous; 2 one burst, then the emitter removes itself once its
//                                    particles have died
//   position                         centre of emission (scene space)
//   area                             left, near, right, far (x, z offsets from the position), width and
//                                    depth (an area is used when both are > 0), scale 1 (particle size
//                                    factor), scale 2 (speed factor)
//   six floats                       start delay (s), emitter life (s, 0: the description's), size factor,
//                                    spin (radians per second), alpha factor, extra gravity
//   region                           not empty: particles start at random points of its triangles (the y
//                                    of the position kept)
//   point list A                     not empty (and no region): particles start at random points of it
// Settings D, E, F, H, the eight further names, point list B and the kind are carried but not used.
#include <string>
#include <vector>

#include "KVRCore/KVRMath.h"
#include "KVRCore/Texture.h"
#include "KVRGame/GeometryRegion3D.h"

namespace kvrgame {

struct SEmiterArea {
    float Left = 0, Near = 0, Right = 0, Far = 0, Width = 0, Depth = 0, Scale1 = 1.0f, Scale2 = 1.0f;
};

class CBaseParamInitEmiter {
public:
    using Vec3f = kvrmath::Vec3<float>;

    CBaseParamInitEmiter();
    CBaseParamInitEmiter(const CBaseParamInitEmiter&) = default;
    CBaseParamInitEmiter& operator=(const CBaseParamInitEmiter&) = default;
    virtual ~CBaseParamInitEmiter();

    // Back to the defaults, except that the kind becomes empty and the texture name, texture, region and
    // area keep their values.
    virtual void Clear();
    virtual void AddPointA(const Vec3f& p) { m_PointsA.push_back(p); }
    virtual void AddPointB(const Vec3f& p) { m_PointsB.push_back(p); }
    virtual void ClearPointsA() { m_PointsA.clear(); }
    virtual void ClearPointsB() { m_PointsB.clear(); }

    std::vector<Vec3f> m_PointsA;
    std::vector<Vec3f> m_PointsB;
    CGeometryRegion3D m_Region;
    std::wstring m_RenderSeting;
    std::wstring m_Names[8];
    std::wstring m_TextureName;
    int m_SettingA = -1;
    kvrcore::CTexture m_Texture;
    int m_SettingB = 0;
    std::wstring m_Kind = L"TBaseEmiter";
    std::wstring m_Name;
    float m_X = 0, m_Y = 0, m_Z = 0;
    float m_Floats[6] = {0, 0, 1.0f, 0, 1.0f, 0};
    SEmiterArea m_Area;
    int m_SettingC = 0;
    int m_SettingD = -1;
    int m_SettingE = 0;
    int m_SettingF = 0;
    int m_SettingG = 1;
    int m_SettingH = 0;
};

} // namespace kvrgame
