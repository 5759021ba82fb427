// The story data read at start-up: steps, scenes, regions and their frame, mini-game frames, cut-scenes,
// item tables and the panel's dialogs. Every loader deletes and empties what it replaces.
#include <algorithm>

#include <tinyxml.h>

#include "Cutscenes/BaseRolik.h"
#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/GUIForm.h"
#include "Levels/BaseLevel.h"
#include "Logic/Logic.h"
#include "Logic/LogicGlobals.h"
#include "Logic/StoryXml.h"
#include "MiniGame/BaseMiniGame.h"
#include "Regions/BaseRegion.h"
#include "Xml/XmlUtil.h"

namespace {

// Deletes the objects the list owns, then empties it so that no deleted pointer stays reachable.
// Other pointers to the same objects must be reset by the caller, as LoadMiniGames does with
// miniGame.
template <class T> void DeleteAll(std::vector<T*>& list) {
    for (T* object : list) delete object;
    list.clear();
}

// Maps an element's tag to its step kind by trying the table from top to bottom. The result is -1
// for an unknown tag, and LoadSteps uses that to pass over the element.
int StepType(const TiXmlElement* element) {
    static const std::pair<const char*, int> kTypes[] = {
        {"Rolik", STEP_ROLIK}, {"Dialog", STEP_DIALOG}, {"Level", STEP_LEVEL}, {"Map", STEP_MAP},
        {"MiniGame", STEP_MINIGAME}};
    for (const auto& [tag, type] : kTypes)
        if (kvrxml::TagIs(element, tag)) return type;
    return -1;
}

// Reads the scene entries (tag "Level" or "Region") of a list file into a list; false at the first scene
// whose file does not load.
template <class T, class Create, class LogFail>
bool LoadScenes(const TiXmlElement* root, const char* tag, const wchar_t* folder, LogFail logFail,
                std::vector<T*>& list, Create create) {
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, tag, nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, tag, e)) {
        std::wstring xml;
        // An entry without an "Xml" attribute is passed over without a log line and does not fail
        // the load.
        if (!kvrxml::AttrW(e, "Xml", xml)) continue;
        // The name is joined to the folder below, so it is tested first. A refused name is logged
        // and only that entry is lost, while a file that fails to load ends the whole loop.
        if (!story::IsSafeDataName(xml)) {
            logFail(xml);
            continue;
        }
        // The factory decides which class is built. When it answers null, the entry is skipped and
        // the loop goes on.
        T* scene = create(xml.c_str());
        if (!scene) continue;
        // The scene is not in the list yet, so it must be deleted here or it would leak. Scenes
        // pushed before it stay in the list although the result is false.
        if (!scene->LoadBack((folder + xml).c_str())) {
            logFail(xml);
            delete scene;
            return false;
        }
        // The scene is named by its "Xml" value as written, without the folder: "Room.xml" is read
        // from "Data\Level\Room.xml" but is named "Room.xml".
        scene->SetName(xml);
        list.push_back(scene);
        story::LoadingStep();
    }
    return true;
}

// Loads one mesh of a model file: by name when one is given, else through the overload that takes
// a number, with 0. A negative result of the render system counts as failure, and so does a
// missing render system.
bool LoadModel(const std::wstring& file, kvrcore::CMesh& mesh, const wchar_t* name, unsigned long flags) {
    if (!g_renderSystem) return false;
    return (name ? g_renderSystem->LoadMesh(file.c_str(), mesh, name, flags)
                 : g_renderSystem->LoadMesh(file.c_str(), mesh, 0, flags)) >= 0;
}

} // namespace

// Rebuilds the step list in file order. Only a document that cannot be loaded gives 0; a document
// without a "Steps" root gives 1 and leaves the list empty.
int CLogic::LoadSteps(const wchar_t* path) {
    steps.clear();
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, path ? path : L"")) {
        KVR_LOG_ERROR(L"Load file xml %s info steps logic.", path ? path : L"");
        return 0;
    }
    const TiXmlElement* root = kvrxml::FirstChildElementUpper(&doc, "Steps");
    if (!root) return 1;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        int type = StepType(e);
        SStepInfo step;
        // A step needs a known tag and a "NameStep"; an element lacking either is dropped without
        // a log line. The attributes read below are optional.
        if (type < 0 || !kvrxml::AttrW(e, "NameStep", step.NameStep)) continue;
        step.type = type;
        step.Name = kvrxml::AttrW(e, "Name");
        step.NameState = kvrxml::AttrW(e, "NameState");
        step.Value = kvrxml::AttrW(e, "Value");
        step.Value2 = kvrxml::AttrW(e, "Value2");
        steps.push_back(std::move(step));
    }
    return 1;
}

// Deletes the old scenes before the new list is opened, so after a failure the list is empty or
// holds only the scenes that loaded before the failing one. Pointers to old scenes are invalid
// after this call.
int CLogic::LoadLevels() {
    DeleteAll(g_levelList);
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, L"Data\\Level\\Levels.xml")) {
        KVR_LOG_ERROR(L"No load file for info levels.");
        return 0;
    }
    const TiXmlElement* root = kvrxml::FirstChildElementUpper(&doc, "Levels");
    if (!root) {
        KVR_LOG_ERROR(L"No find teg levels.");
        return 0;
    }
    auto logFail = [](const std::wstring& xml) { KVR_LOG_ERROR(L"Load level %s", xml.c_str()); };
    return LoadScenes(root, "Level", L"Data\\Level\\", logFail, g_levelList, factories.createLevel) ? 1 : 0;
}

// Loads the shared frame first and then the regions. When the frame fails, the method returns
// before it touches the region list; when a later step fails, the new frame stays in place.
int CLogic::LoadRegions() {
    delete g_regionForm;
    g_regionForm = new kvrgame::CGUIForm(g_gameCore);
    if (g_regionForm->Load(L"Data\\Regions\\FormRegion.xml", 3) < 0) {
        KVR_LOG_ERROR(L"Load form for regions");
        delete g_regionForm;
        // The pointer goes back to null because its object was just deleted and other code reads
        // this global.
        g_regionForm = nullptr;
        return 0;
    }
    // The point 512, 384 is the middle of a 1024 by 768 area.
    g_regionForm->KorectOpornPoint2D({512.0f, 384.0f, 0.0f}, 1, 1);
    DeleteAll(g_regionList);
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, L"Data\\Regions\\Regions.xml")) {
        KVR_LOG_ERROR(L"No load file for info regions.");
        return 0;
    }
    const TiXmlElement* root = kvrxml::FirstChildElementUpper(&doc, "Regions");
    if (!root) {
        KVR_LOG_ERROR(L"No find teg Regions.");
        return 0;
    }
    auto logFail = [](const std::wstring& xml) { KVR_LOG_ERROR(L"Load region %s", xml.c_str()); };
    return LoadScenes(root, "Region", L"Data\\Regions\\", logFail, g_regionList, factories.createRegion) ? 1 : 0;
}

// Rebuilds the mini-game frames from the "Game" children of the root, which is itself tagged
// "MiniGame". The current mini-game pointer is cleared first so that it cannot point to a frame
// that is about to be deleted.
int CLogic::LoadMiniGames() {
    miniGame = nullptr;
    DeleteAll(g_miniGameList);
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, L"Data\\MiniGame\\MiniGames.xml")) {
        KVR_LOG_ERROR(L"No load file for info mini games.");
        return 0;
    }
    const TiXmlElement* root = kvrxml::FirstChildElementUpper(&doc, "MiniGame");
    if (!root) {
        KVR_LOG_ERROR(L"No find teg MiniGame.");
        return 0;
    }
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Game", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Game", e)) {
        std::wstring name;
        if (!kvrxml::AttrW(e, "Name", name)) continue;
        // A name for which the factory builds nothing is skipped, so the list can be shorter than
        // the file.
        CBaseMiniGame* frame = factories.createMiniGame(name.c_str());
        if (!frame) continue;
        // A frame that fails to initialise ends the load. It is deleted here because the list does
        // not own it yet; frames added earlier remain.
        if (frame->Init(8) < 0) {
            KVR_LOG_ERROR(L"Init mini game %s", name.c_str());
            delete frame;
            return 0;
        }
        g_miniGameList.push_back(frame);
        story::LoadingStep();
    }
    return 1;
}

// Rebuilds the cut-scene map. Both pointers to a running cut-scene are cleared before the objects
// are deleted, since either could otherwise be left pointing to a deleted one.
int CLogic::LoadRoliki() {
    rolik = nullptr;
    g_activeRolik = nullptr;
    for (auto& [name, cutScene] : g_rolikMap) delete cutScene;
    // Between the loop above and this line the map holds deleted pointers, so nothing may look up
    // a cut-scene there.
    g_rolikMap.clear();
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, L"Data\\Roliki\\Roliki.xml")) {
        KVR_LOG_ERROR(L"No load file for info roliki.");
        return 0;
    }
    const TiXmlElement* root = kvrxml::FirstChildElementUpper(&doc, "Roliki");
    if (!root) {
        KVR_LOG_ERROR(L"No find teg Roliki.");
        return 0;
    }
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Rolik", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Rolik", e)) {
        std::wstring name = kvrxml::AttrW(e, "Name");
        std::wstring file = kvrxml::AttrW(e, "File");
        // The first entry of a name wins. The test comes before the factory call because emplace
        // would refuse a second object of the same name, and nothing would then own it.
        if (name.empty() || file.empty() || g_rolikMap.count(name)) continue;
        CBaseRolik* cutScene = factories.createRolik(name.c_str(), file.c_str());
        if (!cutScene) continue;
        cutScene->SetName(name);
        g_rolikMap.emplace(name, cutScene);
    }
    return 1;
}

// Rebuilds the four item tables from the children of "Panel" / "Predmets"; the tag of each child
// chooses its table. An item whose model fails is logged and left out, and the load still gives 1.
// The result is 0 only when the document does not load.
int CLogic::LoadPredmets(const wchar_t* path) {
    replaceItems.clear();
    pushItems.clear();
    findItems.clear();
    freeItems.clear();
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, path ? path : L"")) {
        KVR_LOG_ERROR(L"Load file xml %s info predmet.", path ? path : L"");
        return 0;
    }
    const TiXmlElement* list = kvrxml::FirstChildElementUpper(kvrxml::FirstChildElementUpper(&doc, "Panel"), "Predmets");
    // A file without the item list counts as loaded, and all four tables stay empty.
    if (!list) return 1;
    // These two sections belong to the whole list: panel texts are looked up in the first and
    // level hints in the second, so an item names only its key.
    std::wstring keyText = kvrxml::AttrW(list, "Def_Key_Text");
    std::wstring keyHint = kvrxml::AttrW(list, "Def_Key_Text_Hint");

    for (const TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::wstring name;
        if (!kvrxml::AttrW(e, "Name", name)) continue;
        bool replace = kvrxml::TagIs(e, "replace");
        // A "replace" entry only lists names of other items, so no model is read for it.
        std::wstring model = replace ? std::wstring() : kvrxml::AttrW(e, "Model");
        std::wstring textPanel;
        // The key is overwritten by the text it stands for. Texts are fixed at load time, so the
        // text manager must exist before this method runs; without it they are empty.
        if (kvrxml::AttrW(e, "TextPanel", textPanel)) textPanel = story::Text(keyText, textPanel);

        if (kvrxml::TagIs(e, "find")) {
            // Every item starts from an empty model: nothing carries over from the item before it.
            SComplexPredmetInfo item;
            item.TextPanel = textPanel;
            // The number of models in the file decides the kind of item. With 0 it is stored
            // without a model, with 1 it is collected whole, and with more it is collected in
            // pieces. For "Key" and 3 models, the loads are "F_Key", "K_Key_01" and "K_Key_02".
            int n = g_renderSystem ? g_renderSystem->GetCountModel(model.c_str()) : 0;
            if (n >= 1) {
                // The "F_" model is required once the file holds any model. Without it the item is
                // dropped, and its loading step is dropped too.
                if (!LoadModel(model, item.model, (L"F_" + name).c_str(), 3)) {
                    KVR_LOG_ERROR(L"No load model for find predmet %s", name.c_str());
                    continue;
                }
                if (n == 1) {
                    // A missing or negative count becomes 0. That is logged, but the item is still
                    // stored.
                    item.Count = std::max(0, kvrxml::AttrInt(e, "count", 0));
                    if (item.Count == 0) KVR_LOG_ERROR(L"Invalid count object for predmet %s", name.c_str());
                } else {
                    // Starts at 1 because one of the n models is the "F_" model, which leaves n -
                    // 1 pieces. A piece that fails is logged and left out, so the later ones move
                    // up and an index in pieces need not match the number in the name.
                    for (int i = 1; i < n; ++i) {
                        std::wstring piece = L"K_" + name + L"_0" + std::to_wstring(i);
                        kvrcore::CMesh mesh;
                        if (LoadModel(model, mesh, piece.c_str(), 11))
                            item.pieces.push_back(std::move(mesh));
                        else
                            KVR_LOG_ERROR(L"No load model for find predmet %s kusok = %s", name.c_str(),
                                          piece.c_str());
                    }
                }
            }
            findItems.emplace(name, std::move(item));
        } else if (kvrxml::TagIs(e, "free")) {
            SPredmetInfo item;
            // A "free" item must have a model, and the mesh is all that is stored for it.
            if (!LoadModel(model, item.model, nullptr, 3)) {
                KVR_LOG_ERROR(L"No load model for push predmet %s", name.c_str());
                continue;
            }
            freeItems.emplace(name, std::move(item));
        } else if (kvrxml::TagIs(e, "push")) {
            SPredmetInfo item;
            // A "Model" value of at most one character means the item has no model: nothing is
            // loaded and the item is still stored. A longer value must load, or the item is
            // dropped.
            if (model.size() > 1 && !LoadModel(model, item.model, nullptr, 1)) {
                KVR_LOG_ERROR(L"No load model for push predmet %s", name.c_str());
                continue;
            }
            item.TextPanel = textPanel;
            std::wstring hint;
            // The hint is resolved through the second section of the list, not the one used for
            // the panel text.
            if (kvrxml::AttrW(e, "TextLevelHint", hint)) item.TextLevelHint = story::Text(keyHint, hint);
            item.KeyTextTips = kvrxml::AttrW(e, "KeyTextTips");
            item.Count = kvrxml::AttrInt(e, "Count", 0);
            pushItems.emplace(name, std::move(item));
        } else if (replace) {
            std::vector<std::wstring> names;
            for (const TiXmlElement* p = kvrxml::IterateChildrenElementUpper(e, "push", nullptr); p;
                 p = kvrxml::IterateChildrenElementUpper(e, "push", p)) {
                std::wstring pushName = kvrxml::AttrW(p, "Name");
                if (!pushName.empty()) names.push_back(pushName);
            }
            // Names keep their order in the file. An entry without a named "push" child is not
            // stored, so a stored list has at least one name.
            if (!names.empty()) replaceItems.emplace(name, std::move(names));
        }
        // Elements with an unknown tag also reach this step; those left by "continue" do not.
        story::LoadingStep();
    }
    return 1;
}

// Rebuilds the table from item name to displayed text. As in LoadPredmets, a missing root gives 1
// with an empty table, and the texts are resolved now, so the text manager must already exist.
int CLogic::LoadHogPredmets(const wchar_t* path) {
    hogItemTexts.clear();
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, path ? path : L"")) {
        KVR_LOG_ERROR(L"Load file xml %s info hog predmet.", path ? path : L"");
        return 0;
    }
    const TiXmlElement* root = kvrxml::FirstChildElementUpper(&doc, "Predmets");
    if (!root) return 1;
    std::wstring section = kvrxml::AttrW(root, "DefKeyValue");
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Predmet", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Predmet", e)) {
        std::wstring name, key;
        // Both attributes are required; an entry lacking either is skipped without a log line.
        if (!kvrxml::AttrW(e, "Name", name) || !kvrxml::AttrW(e, "NameText", key)) continue;
        hogItemTexts.emplace(name, story::Text(section, key));
    }
    return 1;
}

// Replaces the dialog manager. After a failed load the new manager stays in g_dialogManager, so a
// result of 0 does not mean that the pointer is null.
int CLogic::LoadDialogs() {
    delete g_dialogManager;
    g_dialogManager = new kvrgame::CDialogManager(g_gameCore);
    if (g_dialogManager->Load(L"Data\\Dialogi\\GPDialogs.xml", 3) < 0) {
        KVR_LOG_ERROR(L"No load dialog for gamepanel personages.");
        return 0;
    }
    return 1;
}
