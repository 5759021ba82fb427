/*
 * Builds a big CPlayerProfile from fixed loops, with names made of a stem and an index, so the
 * same scene count gives the same contents. The scene part grows with the argument, while tasks,
 * pieces, events, inventory and diary have a fixed size.
 */
#pragma once
// A large profile: scenes of 200 objects and 10 regions of 20 objects each, full story tables.
// 100 scenes make about 8.8 MB of profile file.
#include <string>

#include "KVRCore/Text.h"
#include "Profiles/PlayerProfile.h"

inline CPlayerProfile LargeProfile(int scenes = 100) {
    // Joins stem and number: name(L"scene_", 7) gives scene_7.
    auto name = [](const wchar_t* stem, int i) { return stem + kvrcore::IToW(i); };
    CPlayerProfile p;
    p.name = L"Benchmark player";
    p.resumeStep = L"Step_010";
    SLogicSaveInfo& s = p.logicSave;
    // Must come before the filling, because Clear empties the counters, the tasks and the action
    // table.
    s.Clear();
    s.resumeBackName = L"episode";
    for (int scene = 0; scene < scenes; ++scene) {
        const std::wstring sceneName = name(L"scene_", scene);
        SBackCounters& c = s.backCounters[sceneName];
        c.End = 3;
        c.Beg = 1;
        // Each scene gets 50 lists of its own and 10 for each of 10 regions, so 150 lists; the
        // default 100 scenes make 15000.
        SActionTable& table = s.actionTable.backs[sceneName];
        for (int l = 0; l < 50; ++l) table.lists[name(L"mc_object_", l)].Name = name(L"mc_object_", l);
        for (int region = 0; region < 10; ++region) {
            const std::wstring regionName = name(L"region_", region);
            c.regionEnd[regionName] = 2;
            c.regionBeg[regionName] = 1;
            for (int l = 0; l < 10; ++l) table.regions[regionName][name(L"mc_item_", l)].Name = L"list";
            for (int o = 0; o < 20; ++o)
                p.SetRegionInt(sceneName.c_str(), regionName.c_str(), name(L"item_", o).c_str(), nullptr, o);
        }
        // These objects belong to the scene itself, next to the 200 region items above, and each
        // gets a flag and a position.
        for (int o = 0; o < 200; ++o) {
            const std::wstring object = name(L"object_", o);
            p.SetBackFlag0(sceneName.c_str(), object.c_str(), nullptr, 1);
            p.SetBackPosition(sceneName.c_str(), object.c_str(), nullptr,
                              kvrmath::Vec3<float>(1.0f, 2.0f, 3.0f));
        }
    }
    for (int kind = 0; kind < 10; ++kind)
        for (int i = 0; i < 50; ++i)
            s.SetList(name(L"kind_", kind).c_str(), SNamedPair{name(L"task_", i), 1, L"text"});
    // 5 kinds of 20 items with 8 pieces each make 800 pieces, whatever the scene count.
    for (int kind = 0; kind < 5; ++kind) {
        for (int i = 0; i < 20; ++i) {
            SComplexItemState item;
            item.name = name(L"complex_", i);
            item.state = 1;
            item.pieces.resize(8);
            s.SetPieceList(name(L"hog_", kind).c_str(), item);
        }
    }
    for (int l = 0; l < 200; ++l) s.actionTable.lists[name(L"event_", l)].Name = L"event";
    for (int i = 0; i < 40; ++i) p.inventory.push_back({name(L"inventory_", i), i});
    for (int i = 0; i < 30; ++i) p.diaryPages.push_back(name(L"page_", i));
    return p;
}
