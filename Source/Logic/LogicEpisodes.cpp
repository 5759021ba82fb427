// The episode files and their action lists, the logic file that names them, and the name tables.
#include <algorithm>
#include <strings.h>

#include <tinyxml.h>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRGame/GUIEditBox.h"
#include "Logic/Logic.h"
#include "Logic/StoryXml.h"
#include "Xml/XmlUtil.h"

namespace {

// Deepest include chain read; a deeper include is refused.
constexpr size_t kMaxIncludeDepth = 16;

struct SNameRow {
    const char* name;
    int value;
};

// Run, Start and Play are three spellings of one verb and share the value 4.
const SNameRow kVerbs[] = {
    {"Visible", 0},     {"Open", 1},    {"Add", 2},          {"Delete", 3},   {"Run", 4},
    {"Start", 4},       {"Play", 4},    {"Cursor", 5},       {"Update", 6},   {"VisibleMask", 7},
    {"Stop", 8},        {"Close", 9},   {"Render2D", 10},    {"TopRender", 11}, {"SetTextTips", 12},
    {"OpenAlwaysPick", 13},
};

// These numbers are separate from those of kObjectTypes: BeginAction is 6 here and 4 there,
// Predmet 9 here and 5 there. A kind from an action must not be compared with a kind from a
// condition.
const SNameRow kActionTypes[] = {
    {"ObjTri", 0},         {"Obj", 1},            {"Sadanie_simple", 2},   {"Sadanie_complex", 3},
    {"MiniGame", 4},       {"Dialog", 5},         {"BeginAction", 6},      {"End", 7},
    {"Run", 8},            {"Predmet", 9},        {"Pause", 10},           {"CameraMove", 11},
    {"Level", 12},         {"Action", 13},        {"ActionE", 14},         {"Region", 15},
    {"Beg", 16},           {"Path", 17},          {"Particle", 18},        {"MoveTexture", 19},
    {"AnimModelLoop", 20}, {"Rolik", 21},         {"Animation", 22},       {"SetType", 23},
    {"SetPredmet", 24},    {"TopText", 25},       {"AmbientSound", 26},    {"Sound", 27},
    {"Musik", 28},         {"VideoObj", 29},      {"MaxAnim", 30},         {"GamePanel", 31},
    {"ParticleEffect", 32}, {"AnimationList", 33}, {"Page", 34},           {"MapLevel", 35},
    {"RandomMusic", 36},   {"Morf", 37},          {"Sadanie_complex_kusok", 38}, {"AmbientSoundGroup", 39},
    {"MusicPause", 40},    {"TruncateAlpha", 41},
};

// Numbered apart from the verbs as well: Delete is 2 as a condition and 3 as a verb.
const SNameRow kConditions[] = {
    {"Visible", 0},  {"Open", 1},         {"Delete", 2},  {"Exist", 3},    {"NoVisible", 4},
    {"NoOpen", 5},   {"NoDelete", 6},     {"NoExist", 7}, {"CountRestKus", 8}, {"Cursor", 9},
    {"Update", 10},  {"NoUpdate", 11},    {"RefQual", 12}, {"RefNoQual", 13},
};

const SNameRow kObjectTypes[] = {
    {"ObjTri", 0}, {"Obj", 1}, {"Sadanie_simple", 2}, {"Sadanie_complex", 3}, {"BeginAction", 4}, {"Predmet", 5},
};

// The row count comes from the array type, so a table can grow without a change here. A null name
// and a name not in the table give the same ACTION_UNKNOWN.
template <size_t N> int Lookup(const SNameRow (&rows)[N], const char* name) {
    if (!name) return ACTION_UNKNOWN;
    for (const SNameRow& row : rows)
        if (strcasecmp(row.name, name) == 0) return row.value;
    return ACTION_UNKNOWN;
}

// Gives an empty string in place of null, so the result can go straight into a string comparison.
const char* Tag(const TiXmlElement* element) {
    return element->Value() ? element->Value() : "";
}

// The attribute's value as UTF-8, null when absent.
const char* RawAttr(const TiXmlElement* element, const char* name) {
    const TiXmlAttribute* a = kvrxml::FindAttributeUpper(element, name);
    return a ? a->Value() : nullptr;
}

// One action element of a given verb; false (logged) when its Type is missing or unknown.
bool ReadAction(const TiXmlElement* element, int verb, const std::wstring& file, SActionInfo& action) {
    const char* type = RawAttr(element, "Type");
    if (!type) {
        KVR_LOG_ERROR(L"No find Type action");
        return false;
    }
    int kind = CLogic::ParseActionType(type);
    if (kind == ACTION_UNKNOWN) {
        std::wstring typeW = kvrcore::Utf8ToWide(type);
        KVR_LOG_ERROR(L"Invalid action type = %s file %s", typeW.c_str(), file.c_str());
        return false;
    }
    action.Clear();
    action.verb = verb;
    action.kind = kind;
    action.par1 = kvrxml::AttrW(element, "par1");
    action.par2 = kvrxml::AttrW(element, "par2");
    action.par3 = kvrxml::AttrW(element, "par3");
    action.par4 = kvrxml::AttrW(element, "par4");
    // A Dialog action (kind 5) without par_i1 gets 1, while the other kinds get 0.
    action.par_i1 = kvrxml::AttrInt(element, "par_i1", kind == 5 ? 1 : 0);
    action.par_i2 = kvrxml::AttrInt(element, "par_i2", 0);
    action.par_i3 = kvrxml::AttrInt(element, "par_i3", 0);
    action.par_i4 = kvrxml::AttrInt(element, "par_i4", 0);
    action.par_f1 = story::FiniteFloat(element, "par_f1", 0.0f, file);
    action.par_f2 = story::FiniteFloat(element, "par_f2", 0.0f, file);
    action.par_f3 = story::FiniteFloat(element, "par_f3", 0.0f, file);
    // A negative time is raised to 0, so -2 is stored as 0.
    action.time = std::max(0.0f, story::FiniteFloat(element, "time", 0.0f, file));
    action.key_tips = kvrxml::AttrW(element, "key_tips");
    return true;
}

// An if-block; false when it has no condition (it is dropped with its actions).
bool ReadIfBlock(const TiXmlElement* element, const std::wstring& file, SActionListEntry& block) {
    // Ret defaults to 0 in an if-block but to 1 in a named action list.
    block.Ret = kvrxml::AttrInt(element, "Ret", 0);
    for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement()) {
        // An Actions child holds what the block does; each other child is read as a condition.
        // Several Actions children add to the same list, in file order.
        if (kvrxml::TagIs(c, "Actions")) {
            for (const TiXmlElement* a = c->FirstChildElement(); a; a = a->NextSiblingElement()) {
                SActionInfo action;
                if (ReadAction(a, CLogic::ParseActionVerb(Tag(a)), file, action)) block.actions.push_back(action);
            }
            continue;
        }
        SConditionInfo condition;
        condition.condition = CLogic::ParseConditionName(Tag(c));
        // Type is optional for a condition, and without it the record keeps its initial kind. An
        // unknown Type drops that one condition, and the block survives if another one remains.
        if (const char* type = RawAttr(c, "Type")) {
            condition.kind = CLogic::ParseObjectType(type);
            if (condition.kind == ACTION_UNKNOWN) {
                std::wstring typeW = kvrcore::Utf8ToWide(type);
                KVR_LOG_ERROR(L"Invalid action if type = %s file %s", typeW.c_str(), file.c_str());
                continue;
            }
        }
        condition.par1 = kvrxml::AttrW(c, "par1");
        condition.par2 = kvrxml::AttrW(c, "par2");
        condition.par3 = kvrxml::AttrW(c, "par3");
        condition.par4 = kvrxml::AttrW(c, "par4");
        condition.par_i1 = kvrxml::AttrInt(c, "par_i1", 0);
        block.conditions.push_back(condition);
    }
    return !block.conditions.empty();
}

// "End" (Value above 0, else 0) and "Beg" (1 when Value is not 0) of a scene or region element.
int CounterEnd(const TiXmlElement* element) {
    // A Value of 3 gives 3 and -1 gives 0.
    const TiXmlElement* e = kvrxml::FirstChildElementUpper(element, "End");
    return std::max(0, kvrxml::AttrInt(e, "Value", 0));
}

int CounterBeg(const TiXmlElement* element) {
    // Beg is a flag, not a count: a Value of 5 gives 1.
    const TiXmlElement* e = kvrxml::FirstChildElementUpper(element, "Beg");
    return kvrxml::AttrInt(e, "Value", 0) != 0 ? 1 : 0;
}

// Data names compare as the file layer resolves them: either slash, any letter case.
std::wstring NameKey(const std::wstring& file) {
    // "Sub/Room.xml" and "sub\ROOM.xml" get the same key. The key serves the include check; the
    // file itself is opened under the name as written.
    std::wstring key = kvrcore::ToLowerFolded(file);
    std::replace(key.begin(), key.end(), L'/', L'\\');
    return key;
}

} // namespace

int CLogic::ParseActionVerb(const char* tag) {
    return Lookup(kVerbs, tag);
}

int CLogic::ParseActionType(const char* name) {
    return Lookup(kActionTypes, name);
}

int CLogic::ParseConditionName(const char* tag) {
    return Lookup(kConditions, tag);
}

int CLogic::ParseObjectType(const char* name) {
    return Lookup(kObjectTypes, name);
}

void CLogic::LoadSadanieActions(const TiXmlElement* element, SActionListMap& map, const std::wstring& file,
                                bool clearFirst) {
    // A null element leaves the map as it was, even with clearFirst. An element without an Actions
    // child comes after the clearing, so it can leave the map empty.
    if (!element) return;
    if (clearFirst) map.clear();
    const TiXmlElement* actions = kvrxml::FirstChildElementUpper(element, "Actions");
    if (!actions) return;
    // Passing null asks for the first Action child, and passing the current one asks for the next.
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(actions, "Action", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(actions, "Action", e)) {
        SNamedActionList list;
        if (!kvrxml::AttrW(e, "Name", list.Name)) {
            KVR_LOG_ERROR(L"LoadSadanieActions. No find attribute Name for teg Action.");
            continue;
        }
        // Ref is at least 1: a missing Ref, 0 and -5 are all stored as 1.
        list.Ref = std::max(1, kvrxml::AttrInt(e, "Ref", 1));
        list.Ret = kvrxml::AttrInt(e, "Ret", 1);
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            // The tag is looked up as a verb first and tested for "if" after that. Any other tag
            // is logged and skipped, and the rest of the list is still read.
            int verb = ParseActionVerb(Tag(c));
            if (verb != ACTION_UNKNOWN) {
                SActionInfo action;
                if (ReadAction(c, verb, file, action)) list.actions.push_back(action);
            } else if (kvrxml::TagIs(c, "if")) {
                SActionListEntry block;
                if (ReadIfBlock(c, file, block)) list.ifBlocks.push_back(std::move(block));
            } else {
                KVR_LOG_ERROR(L"Invalid action name");
            }
        }
        // A list with neither actions nor if-blocks is kept only when its Ret is 0; with the
        // default of 1 it is dropped.
        if (!list.actions.empty() || !list.ifBlocks.empty() || list.Ret == 0) {
            // The key is a copy, so the stored list keeps its own Name when it is moved into the
            // map.
            std::wstring name = list.Name;
            map.emplace(std::move(name), std::move(list));
        }
    }
}

bool CLogic::LoadEpisodeFile(const std::wstring& file, SEpisodeInfo& description, bool top) {
    std::vector<std::wstring> chain;
    return LoadEpisodeFileChain(file, description, top, chain);
}

// Calls itself for each included file and gathers everything in the one description. Only the top
// file clears it and must have a Name; an included file adds to what is there.
bool CLogic::LoadEpisodeFileChain(const std::wstring& file, SEpisodeInfo& description, bool top,
                                  std::vector<std::wstring>& chain) {
    std::wstring path = L"Data\\Episodes\\" + file;
    std::wstring key = NameKey(file);
    // The chain holds the files now being read, from the top file down to the one that includes
    // this one. If A includes B and B includes A, the second A finds its key in the chain and is
    // refused, which ends the loop.
    bool included = std::find(chain.begin(), chain.end(), key) != chain.end();
    // The top file is checked with an empty chain, so up to 16 nested files are read and the 17th
    // is refused. All three tests come before the file is opened.
    if (!story::IsSafeDataName(file) || included || chain.size() >= kMaxIncludeDepth) {
        KVR_LOG_ERROR(L"Load episodes file %s", path.c_str());
        return false;
    }
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, path)) {
        KVR_LOG_ERROR(L"Load episodes file %s", path.c_str());
        return false;
    }
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root) {
        KVR_LOG_ERROR(L"Load episodes file %s", path.c_str());
        return false;
    }
    SLogicSaveInfo& state = description.state;
    if (top) {
        state.Clear();
        std::wstring name;
        // The state is already cleared here, so a top file without a Name fails with an empty
        // state. LoadEpisodes then leaves it out of the table.
        if (!kvrxml::AttrW(root, "Name", name)) return false;
        description.Name = name;
        state.resumeBackName = name;
        state.openTaskCount = 0;
    }
    // Included files are read later and write the same count, so the last End with a Value holds:
    // 3 in the top file and 5 in an included one give 5. An End without a Value changes nothing.
    if (const TiXmlElement* end = kvrxml::FirstChildElementUpper(root, "End"); kvrxml::HasAttr(end, "Value"))
        state.openTaskCount = std::max(0, kvrxml::AttrInt(end, "Value", 0));

    // Passing top as clearFirst lets the top file start with an empty table, while an included
    // file adds its lists to those already read.
    LoadSadanieActions(root, state.actionTable.lists, file, top);

    chain.push_back(key);
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Level", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Level", e)) {
        std::wstring include;
        // The result is not used: an include that cannot be read is logged and the rest of the
        // episode still loads. Included scenes are added before this file's own Back elements,
        // which are read below.
        if (kvrxml::AttrW(e, "File", include)) LoadEpisodeFileChain(include, description, false, chain);
    }
    // Taking the key off again limits the check to nesting, so two branches may include the same
    // file, and it is then read for each.
    chain.pop_back();

    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Back", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Back", e)) {
        std::wstring scene;
        if (!kvrxml::AttrW(e, "Name", scene)) continue;
        // Counters and action table are made anew for each scene, so a scene without End or Beg
        // does not inherit those of the one before.
        SBackCounters counters;
        SActionTable table;
        counters.End = CounterEnd(e);
        counters.Beg = CounterBeg(e);
        LoadSadanieActions(e, table.lists, file, true);
        for (const TiXmlElement* r = kvrxml::IterateChildrenElementUpper(e, "Region", nullptr); r;
             r = kvrxml::IterateChildrenElementUpper(e, "Region", r)) {
            std::wstring region = kvrxml::AttrW(r, "Name");
            if (region.empty()) continue;
            // Counters are stored for each named region, even one without action lists. The action
            // table below takes a region only when it has at least one list.
            counters.regionEnd.emplace(region, CounterEnd(r));
            counters.regionBeg.emplace(region, CounterBeg(r));
            SActionListMap lists;
            LoadSadanieActions(r, lists, file, true);
            if (!lists.empty()) table.regions.emplace(region, std::move(lists));
        }
        // The scene name is passed by copy because the next line needs it again. The table and the
        // counters are moved and must not be used after this.
        state.actionTable.backs.emplace(scene, std::move(table));
        state.backCounters.emplace(scene, std::move(counters));
    }
    return true;
}

void CLogic::LoadEpisodes(const TiXmlElement* element) {
    episodes.clear();
    const TiXmlElement* list = kvrxml::FirstChildElementUpper(element, "Episodes");
    if (!list) return;
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(list, "Episode", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(list, "Episode", e)) {
        story::LoadingStep();
        std::wstring file;
        if (!kvrxml::AttrW(e, "XML", file)) continue;
        // Each entry starts from a clear description: nothing of the previous one carries over.
        SEpisodeInfo description;
        bool loaded = LoadEpisodeFile(file, description, true);
        if (!loaded) KVR_LOG_ERROR(L"Load episodes from file xml %s", file.c_str());
        // An episode that loaded but has no scene, neither its own nor an included one, is left
        // out without a log line.
        if (loaded && !description.state.actionTable.backs.empty()) {
            std::wstring name = description.Name;
            // emplace does not overwrite, so when two files give the same episode name the first
            // one listed stays. Names compare through Utf16Less.
            episodes.emplace(std::move(name), std::move(description));
        }
        story::LoadingStep();
    }
}

// Deletes the old box before anything else, so a missing element or a failed load leaves editBox
// null. The console then has no typed input, but the hot keys still work.
void CLogic::LoadEditBox(const TiXmlElement* element) {
    delete editBox;
    editBox = nullptr;
    if (!element) return;
    editBox = new kvrgame::CGUIEditBox(g_gameCore);
    // Load takes a non-const element, hence the cast. A negative result means failure, and the
    // half-made box is deleted.
    if (editBox->Load(const_cast<TiXmlElement*>(element), 3) < 0) {
        KVR_LOG_ERROR(L"Load info code.");
        delete editBox;
        editBox = nullptr;
    }
}

namespace {
bool LoadLogicDocument(TiXmlDocument& doc, const wchar_t* path) {
    // A null path is replaced by an empty one, here and in the log line, because neither a string
    // nor %s can be built from null.
    if (kvrxml::LoadDocument(doc, path ? path : L"")) return true;
    KVR_LOG_ERROR(L"Load file xml %s info sadanies.", path ? path : L"");
    return false;
}
} // namespace

// The old episodes go before the file is opened, so a failed load leaves none behind. A document
// without a Logic element counts as success, with no episodes and the edit box left as it was.
int CLogic::LoadLogic(const wchar_t* path) {
    episodes.clear();
    TiXmlDocument doc;
    if (!LoadLogicDocument(doc, path)) return 0;
    const TiXmlElement* root = kvrxml::FirstChildElementUpper(&doc, "Logic");
    if (!root) return 1;
    LoadEditBox(kvrxml::FirstChildElementUpper(root, "EditBox"));
    LoadEpisodes(root);
    return 1;
}

// Unlike LoadLogic this leaves the edit box alone: a typed "reload" comes from that box, and
// UpdateDebugConsole goes on using it after the command returns.
bool CLogic::ReloadLogic(const wchar_t* path) {
    episodes.clear();
    TiXmlDocument doc;
    if (!LoadLogicDocument(doc, path)) return false;
    LoadEpisodes(kvrxml::FirstChildElementUpper(&doc, "Logic"));
    return true;
}
