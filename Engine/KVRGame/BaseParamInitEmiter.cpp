/*
 * Resets and tears down the record describing one emitter, so that a caller can fill the same
 * object again.
 */
#include "KVRGame/BaseParamInitEmiter.h"

namespace kvrgame {

CBaseParamInitEmiter::CBaseParamInitEmiter() = default;

CBaseParamInitEmiter::~CBaseParamInitEmiter() {
    m_PointsA.clear();
    m_PointsB.clear();
    m_RenderSeting.clear();
    for (std::wstring& n : m_Names) n.clear();
    m_TextureName.clear();
    m_Kind.clear();
    m_Name.clear();
}

void CBaseParamInitEmiter::Clear() {
    m_PointsA.clear();
    m_PointsB.clear();
    m_RenderSeting.clear();
    for (std::wstring& n : m_Names) n.clear();
    m_SettingA = -1;
    m_SettingB = 0;
    m_Kind.clear();
    m_Name.clear();
    m_X = m_Y = m_Z = 0;
    // Same values as the member initialisers in the header, so change both together; the factors
    // at indexes 2 and 4 rest at 1, which leaves size and alpha unscaled.
    const float floats[6] = {0, 0, 1.0f, 0, 1.0f, 0};
    for (int i = 0; i < 6; ++i) m_Floats[i] = floats[i];
    m_SettingC = 0;
    m_SettingD = -1;
    m_SettingE = 0;
    m_SettingF = 0;
    m_SettingG = 1;
    m_SettingH = 0;
}

} // namespace kvrgame
