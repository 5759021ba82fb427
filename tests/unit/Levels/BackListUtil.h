#pragma once
// A scene whose named lists are held in memory, for the tests of lists, actions and modes.
#include <map>

#include "unit/Levels/BackTestUtil.h"

namespace backtest {

// A scene (or level) whose named lists are held in memory.
template <class Scene> class TMemoryLists : public Scene {
public:
    using Scene::Scene;
    bool GetActionList(const wchar_t* name, SNamedActionList*& list) override {
        auto it = lists.find(name);
        list = it == lists.end() ? nullptr : &it->second;
        return list != nullptr;
    }
    SNamedActionList& List(const wchar_t* name, int ref = 1, int ret = 1) {
        SNamedActionList& l = lists[name];
        l.Name = name;
        l.Ref = ref;
        l.Ret = ret;
        return l;
    }
    std::map<std::wstring, SNamedActionList> lists;
};

// A scene with lists in memory that records the actions it runs and the events it handles itself.
class CListBack : public TMemoryLists<CBaseBack> {
public:
    using TMemoryLists<CBaseBack>::TMemoryLists;
    int OnActionEvent(const wchar_t* name, int phase) override {
        calls.push_back(std::wstring(L"event ") + name + L" " + std::to_wstring(phase));
        return eventAnswer;
    }
    int RunAction(const SActionInfo& a, int phase) override {
        if (recordActions) {
            calls.push_back(L"act " + a.par1 + L" " + std::to_wstring(phase));
            return 1;
        }
        return CBaseBack::RunAction(a, phase);
    }
    std::vector<std::wstring> calls;
    int eventAnswer = 1;
    bool recordActions = true;
};

} // namespace backtest
