/*
 * Supplies the do-nothing defaults behind the virtual slots, so a derived class overrides just
 * what it needs. UnLoad and the one-argument Load report success as 1, the slots returning long as
 * 0.
 */
#include "KVRGame/BaseObject.h"

#include <algorithm>

namespace kvrgame {

CBaseObject::CBaseObject(CGameCore* core, int) : m_core(core) {}
CBaseObject::~CBaseObject() = default;

long CBaseObject::LoadProperty(TiXmlElement*, unsigned long) {
    return 0;
}
int CBaseObject::Load(unsigned long) {
    return 1;
}
long CBaseObject::Load(TiXmlElement*, const wchar_t*, unsigned long) {
    return 0;
}
long CBaseObject::Load(TiXmlElement*, unsigned long) {
    return 0;
}
long CBaseObject::Render() {
    return 0;
}
long CBaseObject::Update(float, CMouseCursor*) {
    return 0;
}
long CBaseObject::Release(int) {
    return 0;
}
int CBaseObject::UnLoad(unsigned long) {
    return 1;
}
void CBaseObject::Stop(int) {}
long CBaseObject::OnEvent(unsigned long, void*) {
    return 0;
}

float CBaseObject::GetDrawAlpha() const {
    // Ordering comparisons with NaN are false, so the negation catches it; 1.5 gives 1 and -0.2
    // gives 0.
    if (!(m_alpha > 0.0f)) return 0.0f; // also NaN
    return std::min(m_alpha, 1.0f);
}

} // namespace kvrgame
