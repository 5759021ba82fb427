/*
 * Builds a menu background from a scene file and two optional neighbours, one for effects and one
 * for paths. The scene file yields a list of entries, which are then given effect objects, static
 * models and triangles in turn. This order matters: effects may take over models that would
 * otherwise be loaded as static ones, and paths can only move objects that exist by then. The
 * entries own their objects through raw pointers that Release deletes. A single effect, model or
 * path that fails is logged and left out, while a problem with the scene file itself fails the
 * load.
 */
#include "Interface/InterfaceBack.h"

#include <tinyxml.h>

#include <algorithm>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "KVRGame/ParticleSystem.h"
#include "Levels/EffectRows.h"
#include "Xml/XmlUtil.h"

namespace {

// Types of the playable scenes that the menu background does not know.
const wchar_t* const kNotInMenu[] = {L"VIDEO_OBJ", L"RVIDEO_OBJ", L"PARTICLE_EFFECT", L"RPARTICLE_EFFECT",
                                     L"MORFING"};

// Used to refuse these types before their table row is looked up, so LoadAnimObjects passes on a
// null row for them.
bool IsKnownInMenu(const std::wstring& type) {
    for (const wchar_t* name : kNotInMenu)
        if (kvrcore::EqualsNoCase(type, name)) return false;
    return true;
}

// A file attribute of the Level element; false (logged) when missing or longer than the format allows.
bool ReadFileAttr(const TiXmlElement* level, const char* attr, std::wstring& out) {
    if (!kvrxml::AttrW(level, attr, out)) {
        KVR_LOG_ERROR(L"No find attribute %s", kvrcore::Utf8ToWide(attr).c_str());
        return false;
    }
    // A path of exactly kMaxPathUnits characters is still accepted.
    if (out.size() > CInterfaceBack::kMaxPathUnits) {
        KVR_LOG_ERROR(L"Attribute %s is longer than %d characters.", kvrcore::Utf8ToWide(attr).c_str(),
                      static_cast<int>(CInterfaceBack::kMaxPathUnits));
        return false;
    }
    return true;
}

} // namespace

CInterfaceBack::CInterfaceBack() : kvrgame::CBaseObject(g_gameCore) {}

CInterfaceBack::~CInterfaceBack() {
    // Virtual dispatch does not reach derived classes from a destructor; the qualified name makes
    // plain that this class's own version runs.
    CInterfaceBack::Release(0);
}

// The index maps and path items refer to entries by position, so they are cleared together with
// the entries. It can be called again without harm, since no pointers remain after the first call.
long CInterfaceBack::Release(int) {
    for (SBackObject& e : m_entries) {
        delete e.object;
        delete e.triangle;
    }
    m_entries.clear();
    m_modelIndex.clear();
    m_triangleIndex.clear();
    m_pathGroups.clear();
    m_running.clear();
    return 0;
}

int CInterfaceBack::LoadBack(const wchar_t* path) {
    // The old background is gone even when the new one fails to load.
    Release(0);
    if (!LoadLogicInfo(path)) {
        KVR_LOG_ERROR(L"Load object for back");
        return 0;
    }
    return 1;
}

int CInterfaceBack::LoadLogicInfo(const wchar_t* path) {
    m_modelIndex.clear();
    m_triangleIndex.clear();
    const std::wstring file = path ? path : L"";
    if (file.size() > kMaxPathUnits) {
        // Only the first 64 characters are logged, since the path is known to be overlong here.
        KVR_LOG_ERROR(L"Scene file path is longer than %d characters: %s", static_cast<int>(kMaxPathUnits),
                      file.substr(0, 64).c_str());
        return 0;
    }
    TiXmlDocument doc;
    if (file.empty() || !kvrxml::LoadDocument(doc, file.c_str())) {
        KVR_LOG_ERROR(L"No find xml file %s.", file.c_str());
        return 0;
    }
    const TiXmlElement* level = kvrxml::FirstChildElementUpper(&doc, "Level");
    if (!level) {
        KVR_LOG_ERROR(L"No find teg <Level> file xml %s", file.c_str());
        return 0;
    }
    std::wstring fileRender, fileTriangle;
    if (!ReadFileAttr(level, "FileRender", fileRender) || !ReadFileAttr(level, "FileTriangle", fileTriangle))
        return 0;
    const TiXmlElement* objects = kvrxml::FirstChildElementUpper(level, "RenderObject");
    // A scene without render objects is a valid empty background; the effect and path files are
    // not opened then.
    if (!objects) return 1;
    for (const TiXmlElement* o = kvrxml::IterateChildrenElementUpper(objects, "Object", nullptr); o;
         o = kvrxml::IterateChildrenElementUpper(objects, "Object", o)) {
        SBackObject e;
        kvrxml::AttrW(o, "NameModel", e.modelName);
        kvrxml::AttrW(o, "TriangleModel", e.triangleName);
        // An entry needs at least one of the two names, otherwise nothing could be loaded for it
        // or refer to it.
        if (e.modelName.empty() && e.triangleName.empty()) continue;
        const int index = static_cast<int>(m_entries.size());
        // emplace keeps the first index of a repeated name. If entries 2 and 5 share a model name,
        // both stay in the list but the map leads to 2.
        if (!e.modelName.empty()) m_modelIndex.emplace(e.modelName, index);
        if (!e.triangleName.empty()) m_triangleIndex.emplace(e.triangleName, index);
        m_entries.push_back(std::move(e));
    }
    wchar_t drive[MAX_PATH_UNITS], folder[MAX_PATH_UNITS], name[MAX_PATH_UNITS],
        ext[MAX_PATH_UNITS];
    SplitPath(file.c_str(), drive, folder, name, ext);
    // The neighbours share the scene file's folder, name and extension: "back.xml" leads to
    // "back_anim.xml" and "back_path.xml".
    const std::wstring stem = std::wstring(drive) + folder + name;
    const std::wstring animFile = stem + L"_anim" + ext;
    // Has to run before the static models, because it decides which entries still need one.
    if (!LoadAnimObjects(animFile.c_str(), fileRender.c_str())) {
        KVR_LOG_ERROR(L"Load animations objects from xml = %s.", animFile.c_str());
        return 0;
    }
    if (!LoadStaticObjects(fileRender.c_str())) {
        KVR_LOG_ERROR(L"Load static objects from xml = %s.", file.c_str());
        return 0;
    }
    if (!LoadTriangleObjects(fileTriangle.c_str())) {
        KVR_LOG_ERROR(L"Load triangle objects from xml = %s.", file.c_str());
        return 0;
    }
    const std::wstring pathFile = stem + L"_path" + ext;
    if (!LoadPathObjects(pathFile.c_str())) {
        KVR_LOG_ERROR(L"Load path objects from xml = %s.", pathFile.c_str());
        return 0;
    }
    return 1;
}

// Attaches effect objects to existing entries. A missing file or a missing Objects element counts
// as success, because a background may have no effects, and a faulty Object is skipped without
// stopping the rest.
int CInterfaceBack::LoadAnimObjects(const wchar_t* animFile, const wchar_t* modelFile) {
    TiXmlDocument doc;
    if (!animFile || !kvrxml::LoadDocument(doc, animFile)) return 1;
    const TiXmlElement* objects = kvrxml::FirstChildElementUpper(&doc, "Objects");
    if (!objects) return 1;
    for (const TiXmlElement* o = kvrxml::IterateChildrenElementUpper(objects, "Object", nullptr); o;
         o = kvrxml::IterateChildrenElementUpper(objects, "Object", o)) {
        std::wstring type, nameObj;
        if (!kvrxml::AttrW(o, "Type", type) || !kvrxml::AttrW(o, "NameObj", nameObj)) continue;
        const int index = GetObjectIndex(nameObj);
        if (index < 0) {
            KVR_LOG_ERROR(L"No find object %s.", nameObj.c_str());
            continue;
        }
        SBackObject& e = m_entries[static_cast<size_t>(index)];
        // A later Object for the same entry replaces the earlier one. The pointer is cleared at
        // once because several of the steps below may skip to the next Object, and Release would
        // otherwise delete it twice.
        delete e.object;
        e.object = nullptr;
        TiXmlElement* properties = kvrxml::FirstChildElementUpper(o, "Properties");
        if (!properties) continue;
        // The row describes how to create the effect, what to log on failure and which flags
        // apply. A null result means that nothing is created for this Object.
        const SEffectRow* row = FindCreatingRow(IsKnownInMenu(type) ? FindEffectRow(type) : nullptr, type, nameObj,
                                                properties, e.rotationSpeed);
        if (!row) continue;
        kvrgame::CBaseGeometryObject* object = row->create(m_core);
        e.object = object;
        // Cleared before loading and not restored on failure, so an entry whose effect fails gets
        // no static model in its place either, unless the row has ROW_KEEP_STATIC.
        if (!(row->flags & ROW_KEEP_STATIC)) e.ownModel = 0;
        if (object->Load(properties, modelFile, 0) < 0) {
            KVR_LOG_ERROR(row->failure, nameObj.c_str());
            delete object;
            // The entry already held the pointer, so it must be cleared along with the deletion.
            m_entries[static_cast<size_t>(index)].object = nullptr;
            continue;
        }
        std::vector<std::wstring> names;
        // Some effects name further models that they use. The entries of those models lose their
        // own static copy, so the same model is not created a second time by LoadStaticObjects.
        // Names without an entry are ignored.
        if ((row->flags & ROW_MODEL_LIST) && row->modelNames) row->modelNames(object, names);
        for (const std::wstring& n : names) {
            const int drawn = GetObjectIndex(n);
            if (drawn >= 0) m_entries[static_cast<size_t>(drawn)].ownModel = 0;
        }
    }
    return 1;
}

int CInterfaceBack::LoadStaticObjects(const wchar_t* modelFile) {
    for (SBackObject& e : m_entries) {
        // An entry that already holds an effect object keeps it.
        if (e.modelName.empty() || !e.ownModel || e.object) continue;
        auto* model = new kvrgame::CStaticObject3D(m_core);
        if (model->LoadModel(modelFile, e.modelName.c_str(), 8, 0)) {
            model->SetRender2D(1);
            e.render2DGroup = 1;
            e.object = model;
        } else {
            // The entry stays in the list with a null object, so the indices of the others do not
            // shift; LoadPathObjects passes over it.
            KVR_LOG_ERROR(L"Invalid name model.");
            delete model;
        }
    }
    return 1;
}

int CInterfaceBack::LoadTriangleObjects(const wchar_t* triangleFile) {
    for (SBackObject& e : m_entries) {
        if (e.triangleName.empty()) continue;
        auto* triangle = new kvrgame::CTriangleObject3D(m_core);
        if (triangle->LoadModel(triangleFile, e.triangleName.c_str(), 8, 0) < 0) {
            KVR_LOG_ERROR(L"Invalid triangle model name.");
            delete triangle;
            continue;
        }
        // The previous triangle is deleted only once the new one has loaded, so a failure leaves
        // the entry as it was.
        delete e.triangle;
        e.triangle = triangle;
    }
    return 1;
}

// Works in two passes: first the named path groups are read into a local table, then each
// PathObject takes a copy of one and adds its own objects. A missing file or Level element means
// no paths and counts as success.
int CInterfaceBack::LoadPathObjects(const wchar_t* pathFile) {
    TiXmlDocument doc;
    if (!pathFile || !kvrxml::LoadDocument(doc, pathFile)) return 1;
    const TiXmlElement* level = kvrxml::FirstChildElementUpper(&doc, "Level");
    if (!level) return 1;
    std::map<std::wstring, kvrgame::CGroupPathObject> definitions;
    if (const TiXmlElement* pathes = kvrxml::FirstChildElementUpper(level, "Pathes"))
        for (TiXmlElement* g = kvrxml::IterateChildrenElementUpper(pathes, "GroupPath", nullptr); g;
             g = kvrxml::IterateChildrenElementUpper(pathes, "GroupPath", g)) {
            std::wstring name;
            // The first group of a name stays. A group that failed to load is not entered, so a
            // later one with the same name still gets its chance.
            if (!kvrxml::AttrW(g, "Name", name) || name.empty() || definitions.count(name)) continue;
            kvrgame::CGroupPathObject group(m_core);
            if (!group.Load(g)) {
                KVR_LOG_ERROR(L"LoadPathObjects: Load path %s", name.c_str());
                continue;
            }
            definitions.emplace(name, group);
        }
    for (const TiXmlElement* p = kvrxml::IterateChildrenElementUpper(level, "PathObject", nullptr); p;
         p = kvrxml::IterateChildrenElementUpper(level, "PathObject", p)) {
        std::wstring name, groupName;
        if (!kvrxml::AttrW(p, "Name", name) || name.empty()) continue;
        if (std::any_of(m_pathGroups.begin(), m_pathGroups.end(),
                        [&](const SPathGroup& g) { return g.name == name; }))
            continue;
        if (!kvrxml::AttrW(p, "PathGroup", groupName) || groupName.empty()) continue;
        auto def = definitions.find(groupName);
        if (def == definitions.end()) {
            KVR_LOG_ERROR(L"LoadPathObjects: No find group path %s for pathobject %s", groupName.c_str(),
                          name.c_str());
            continue;
        }
        // The definition is copied, so several PathObjects can use the same path with different
        // objects. Clearing the copy makes sure it starts with none.
        SPathGroup group{name, def->second, {}};
        group.group.ClearObjects();
        // Children of whatever tag are accepted; the tag itself is passed to AddObject below.
        for (const TiXmlElement* c = p->FirstChildElement(); c; c = c->NextSiblingElement()) {
            std::wstring obj;
            if (!kvrxml::AttrW(c, "Obj", obj) || obj.empty()) continue;
            const int index = GetObjectIndex(obj);
            // An entry whose effect and model both failed has nothing to move, so it is skipped
            // here.
            if (index < 0 || !m_entries[static_cast<size_t>(index)].object) continue;
            // An entry joins a group once at most; a repeated child is dropped along with its
            // settings.
            if (std::any_of(group.items.begin(), group.items.end(),
                            [&](const SPathItem& i) { return i.index == index; }))
                continue;
            SPathItem item;
            item.index = index;
            // Here and below, -1 marks a setting that the file does not give, which keeps it
            // distinct from an explicit 0.
            item.startVisible = kvrxml::AttrInt(c, "StartVisible", -1);
            item.endVisible = kvrxml::AttrInt(c, "EndVisible", -1);
            item.loadTransf = kvrxml::AttrInt(c, "LoadTransf", -1);
            item.saveEndPos = kvrxml::AttrInt(c, "SaveEndPos", -1);
            item.startSmooth = kvrxml::AttrInt(c, "StartSmooth", -1);
            item.endSmooth = kvrxml::AttrInt(c, "EndSmooth", -1);
            group.items.push_back(item);
            // The item records the entry's index while the group receives the object's pointer.
            // Ownership stays with the entry, and the object must not be replaced behind the
            // group's back after this.
            group.group.AddObject(kvrcore::Utf8ToWide(c->Value()).c_str(), m_entries[static_cast<size_t>(index)].object);
        }
        // A PathObject left without usable objects is dropped, and its name stays free for a later
        // one.
        if (!group.items.empty()) m_pathGroups.push_back(std::move(group));
    }
    return 1;
}
