// Path groups of a scene: the "_path" file binds scene objects to the paths of named definitions; a group
// runs at once or as mode 8, and its objects take their end states (saved) when it ends.
#include <map>

#include "KVRCore/DebugLog.h"
#include "KVRGame/BaseGeometryObject.h"
#include "Levels/BaseBack.h"
#include "Xml/XmlUtil.h"

namespace {

// An absent number attribute leaves its property alone.
int PathAttr(const TiXmlElement* element, const char* name) {
    // The value -1 works as "not set" because the start and end steps act only on 0 or 1; another
    // number in the file is ignored in the same way.
    return kvrxml::HasAttr(element, name) ? kvrxml::AttrInt(element, name, -1) : -1;
}

} // namespace

// Reads all definitions first, then binds objects to copies of them. Scene entries must already be
// loaded, because object names are resolved here. The result is 1 on each path, even when the file
// is missing, so it tells the caller nothing about success.
int CBaseBack::LoadPathObjects(const wchar_t* pathFile) {
    TiXmlDocument doc;
    if (!pathFile || !kvrxml::LoadDocument(doc, pathFile)) return 1;
    const TiXmlElement* level = kvrxml::FirstChildElementUpper(&doc, "Level");
    if (!level) return 1;

    std::map<std::wstring, kvrgame::CGroupPathObject> definitions;
    if (const TiXmlElement* pathes = kvrxml::FirstChildElementUpper(level, "Pathes"))
        for (const TiXmlElement* g = kvrxml::IterateChildrenElementUpper(pathes, "GroupPath", nullptr); g;
             g = kvrxml::IterateChildrenElementUpper(pathes, "GroupPath", g)) {
            const std::wstring name = kvrxml::AttrW(g, "Name");
            if (name.empty()) continue;
            kvrgame::CGroupPathObject group(m_core);
            if (!group.Load(const_cast<TiXmlElement*>(g))) {
                KVR_LOG_ERROR(L"LoadPathObjects: Load path %s", name.c_str());
                continue;
            }
            // emplace keeps the first definition when a name occurs twice.
            definitions.emplace(name, group);
        }

    for (const TiXmlElement* o = kvrxml::IterateChildrenElementUpper(level, "PathObject", nullptr); o;
         o = kvrxml::IterateChildrenElementUpper(level, "PathObject", o)) {
        const std::wstring name = kvrxml::AttrW(o, "Name");
        // Groups already in pathGroups win over a repeated name, including those from an earlier
        // call.
        if (name.empty() || FindPathGroup(name.c_str()) >= 0) continue;
        const std::wstring definition = kvrxml::AttrW(o, "PathGroup");
        if (definition.empty()) continue;
        auto found = definitions.find(definition);
        if (found == definitions.end()) {
            KVR_LOG_ERROR(L"LoadPathObjects: No find group path %s for pathobject %s", definition.c_str(),
                          name.c_str());
            continue;
        }
        // The definition is copied, so several path objects can share one definition and still
        // play with their own objects.
        SPathGroup group{name, found->second, {}};
        group.group.ClearObjects();
        for (const TiXmlElement* c = o->FirstChildElement(); c; c = c->NextSiblingElement()) {
            const std::wstring obj = kvrxml::AttrW(c, "Obj");
            if (obj.empty()) continue;
            const int index = GetObjectIndex(obj.c_str());
            if (!IsValidIndex(index) || !entries[static_cast<size_t>(index)].object) continue;
            // An object is bound at most once per group; a second child naming the same object is
            // skipped, whatever path it asks for.
            bool bound = false;
            for (const SPathItem& item : group.items) bound = bound || item.index == index;
            if (bound) continue;
            // The child's tag name is itself the name of the path to follow.
            const std::wstring path = kvrcore::Utf8ToWide(c->ValueStr());
            if (!group.group.AddObject(path.c_str(), entries[static_cast<size_t>(index)].object)) continue;
            // The values must follow the field order of SPathItem. A child with only
            // StartVisible="1" gives 1 followed by five times -1.
            group.items.push_back({index, PathAttr(c, "StartVisible"), PathAttr(c, "EndVisible"),
                                   PathAttr(c, "LoadTransf"), PathAttr(c, "SaveEndPos"), PathAttr(c, "StartSmooth"),
                                   PathAttr(c, "EndSmooth")});
        }
        // A group that bound nothing is dropped, so starting it later reports it as not found.
        // Runs and requests refer to groups by position, which appending does not disturb.
        if (!group.items.empty()) pathGroups.push_back(std::move(group));
    }
    return 1;
}

// The name must not be null, as the string comparison reads it; callers check first.
int CBaseBack::FindPathGroup(const wchar_t* name) const {
    for (size_t i = 0; i < pathGroups.size(); ++i)
        if (pathGroups[i].name == name) return static_cast<int>(i);
    return -1;
}

void CBaseBack::ApplyPathStart(int group) {
    for (const SPathItem& item : pathGroups[static_cast<size_t>(group)].items) {
        if (!IsValidIndex(item.index)) continue;
        SBackRenderObject& e = entries[static_cast<size_t>(item.index)];
        // The value -1 leaves visibility alone, while 0 or 1 is both applied and saved.
        if (item.startVisible == 0 || item.startVisible == 1) {
            e.enabled = item.startVisible;
            SaveObjectVisible(item.index, item.startVisible);
        }
        if (item.startSmooth == 0 || item.startSmooth == 1) SetRender2D(item.index, item.startSmooth);
        if (item.loadTransf == 1 && e.object && !e.formBound) {
            // The object goes back to its loaded transform before the group starts, and then needs
            // the camera matrix again.
            e.object->LoadTransformForMesh();
            e.object->SetWorldMatrix3D(cameraTransform);
        }
    }
}

void CBaseBack::ApplyPathEnd(int group) {
    for (const SPathItem& item : pathGroups[static_cast<size_t>(group)].items) {
        if (!IsValidIndex(item.index)) continue;
        if (item.endVisible == 0 || item.endVisible == 1) {
            entries[static_cast<size_t>(item.index)].enabled = item.endVisible;
            SaveObjectVisible(item.index, item.endVisible);
        }
        // Smoothing is applied to the live object only; visibility above and position below are
        // the saved parts.
        if (item.endSmooth == 0 || item.endSmooth == 1) SetRender2D(item.index, item.endSmooth);
        if (item.saveEndPos == 1) SaveObjectPosition(item.index);
    }
}

// Starts a group at once or queues it for mode 8. A return of 1 in the queued case means accepted,
// not yet playing.
int CBaseBack::StartPathObject(const wchar_t* name, const wchar_t* endList, int asMode) {
    const int group = name ? FindPathGroup(name) : -1;
    if (group < 0) {
        KVR_LOG_ERROR(L"StartPathObject: No find path object %s", name ? name : L"");
        return 0;
    }
    const std::wstring end = endList ? endList : L"";
    if (asMode) {
        pathRequests.push_back({group, end});
        QueueMode(8, 0);
        return 1;
    }
    std::wstring replaced;
    bool running = false;
    for (SPathRun& run : pathRuns)
        if (run.group == group) {
            // Restarting a running group reuses its run and swaps the end list. If it ran with
            // list A and is started with B, A fires now and B when the group ends.
            replaced = run.endList;
            run.endList = end;
            running = true;
            break;
        }
    ApplyPathStart(group);
    pathGroups[static_cast<size_t>(group)].group.Start();
    if (!running) pathRuns.push_back({group, end, 0});
    // Fired last, because an event may start or stop groups and so change pathRuns.
    if (!replaced.empty()) FireEvent(replaced.c_str(), 0, nullptr, -1);
    return 1;
}

void CBaseBack::StartPathMode(int skip) {
    if (pathRequests.empty()) return FinishMode(skip);
    // Requests are served in the order they were queued, and the front one is copied before it is
    // erased.
    const SPathStartRequest request = pathRequests.front();
    pathRequests.erase(pathRequests.begin());
    for (const SPathRun& run : pathRuns)
        if (run.group == request.group) return FinishMode(skip);
    ApplyPathStart(request.group);
    pathGroups[static_cast<size_t>(request.group)].group.Start();
    pathRuns.push_back({request.group, request.endList, 1});
}

void CBaseBack::UpdatePathObjects(float dt) {
    // End lists fire after the walk, so that what they start or stop cannot disturb it.
    std::vector<std::wstring> ended;
    bool modeRunSeen = false;
    bool finishMode = false;
    for (size_t i = 0; i < pathRuns.size();) {
        SPathRun& run = pathRuns[i];
        kvrgame::CGroupPathObject& group = pathGroups[static_cast<size_t>(run.group)].group;
        if (run.byMode) {
            // Only the first mode run advances, and only while mode 8 is active; other mode runs
            // wait untouched.
            if (modeRunSeen || GetActiveMode() != 8) {
                ++i;
                continue;
            }
            modeRunSeen = true;
        }
        group.Update(dt);
        if (group.IsPlaying()) {
            ++i;
            continue;
        }
        if (!run.endList.empty()) ended.push_back(run.endList);
        // Copied first because run is a reference into the vector and does not survive the erase.
        const int index = run.group;
        const bool byMode = run.byMode != 0;
        // The next run slides into position i, so the index is not raised on this path.
        pathRuns.erase(pathRuns.begin() + static_cast<std::ptrdiff_t>(i));
        ApplyPathEnd(index);
        finishMode = finishMode || byMode;
    }
    // The mode is finished before the end lists fire, so their events run after it.
    if (finishMode) FinishMode(0);
    for (const std::wstring& list : ended) FireEvent(list.c_str(), 0, nullptr, -1);
}

// Ends the named group where it stands, without moving it to its end as FinishPathObjects does.
// Mode runs are skipped. Returns 1 if a run was stopped, otherwise 0.
int CBaseBack::StopPathObjects(const wchar_t* name, int fireEnd) {
    if (!name) return 0;
    for (size_t i = 0; i < pathRuns.size(); ++i) {
        const SPathRun run = pathRuns[i];
        if (run.byMode || pathGroups[static_cast<size_t>(run.group)].name != name) continue;
        // End states are applied before Stop, so a saved position is the one held at that moment.
        ApplyPathEnd(run.group);
        pathGroups[static_cast<size_t>(run.group)].group.Stop();
        pathRuns.erase(pathRuns.begin() + static_cast<std::ptrdiff_t>(i));
        if (fireEnd && !run.endList.empty()) FireEvent(run.endList.c_str(), 0, nullptr, -1);
        return 1;
    }
    return 0;
}

void CBaseBack::FinishPathObjects(int all) {
    for (size_t i = 0; i < pathRuns.size(); ++i) {
        const SPathRun run = pathRuns[i];
        kvrgame::CGroupPathObject& group = pathGroups[static_cast<size_t>(run.group)].group;
        // With all set, this takes mode runs and groups that are not endless; without it, only a
        // mode run while mode 8 is active.
        const bool picked = all ? (run.byMode || !group.IsInfinity()) : (run.byMode && GetActiveMode() == 8);
        if (!picked) continue;
        // Jumping to the end must come before ApplyPathEnd, which may save the object's position.
        if (group.IsPlaying()) group.GoToEnd();
        ApplyPathEnd(run.group);
        pathRuns.erase(pathRuns.begin() + static_cast<std::ptrdiff_t>(i));
        if (!run.endList.empty()) FireEvent(run.endList.c_str(), 0, nullptr, -1);
        // One call finishes one run at most. The walk cannot simply go on, since the event may
        // have changed pathRuns.
        return;
    }
}
