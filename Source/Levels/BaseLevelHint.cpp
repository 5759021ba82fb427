// The level's hint search (not built yet: it finds nothing and shows nothing).
#include "Levels/BaseLevel.h"

#include "Logic/NotBuilt.h"

int CBaseLevel::HasHintTarget() {
    LogNotBuilt(L"CBaseLevel::HasHintTarget");
    return 0;
}

bool CBaseLevel::AddHintCandidate(const wchar_t*, const wchar_t*, std::vector<int>&, int, const wchar_t*) {
    LogNotBuilt(L"CBaseLevel::AddHintCandidate");
    return false;
}

void CBaseLevel::ShowHintTarget(const wchar_t*, const SSimpleObjectInfo&) {
    LogNotBuilt(L"CBaseLevel::ShowHintTarget");
}

int CBaseLevel::UseHint(int) {
    LogNotBuilt(L"CBaseLevel::UseHint");
    return 0;
}
