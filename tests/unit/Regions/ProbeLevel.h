#pragma once
// A level whose action lists are a table of the test's, and whose probe run (phase 4) of Run x Region records
// the region the lists would open, as the level's interpreter does.
#include <map>
#include <string>

#include "Levels/BaseLevel.h"

namespace regiontest {

class CProbeLevel : public CBaseLevel {
public:
    using CBaseLevel::CBaseLevel;
    bool GetActionList(const wchar_t* name, SNamedActionList*& list) override {
        auto it = lists.find(name);
        list = it == lists.end() ? nullptr : &it->second;
        return list != nullptr;
    }
    int RunAction(const SActionInfo& action, int phase) override {
        if (phase == 4 && action.verb == 4 && action.kind == 15) {
            regionToOpen = action.par1;
            return 1;
        }
        return CBaseLevel::RunAction(action, phase);
    }
    std::map<std::wstring, SNamedActionList> lists;
};

} // namespace regiontest
