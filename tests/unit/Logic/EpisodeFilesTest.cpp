// Episode files, action lists and the name tables.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "Logic/Logic.h"
#include "Xml/XmlUtil.h"
#include "unit/Logic/LogicTestUtil.h"

using logictest::Messages;

namespace {

// Short name for the mark the parsers give to a name they do not know. Loaded entries carry the
// same mark in verb, kind or condition.
constexpr int U = ACTION_UNKNOWN;

// One table drives four parsers. The refusals show the rules: "Visible " with a trailing blank is
// unknown, so names are not trimmed, and "if" is no verb although the lists use it as a tag.
// "Play" is a verb but no condition, and "Dialog" is an action type but no object type. "Play" and
// "START" both give 4, so a number does not lead back to one name.
TEST(NameTables, NamesIgnoreCaseAndUnknownNamesGiveTheMark) {
    struct SCase {
        int (*parse)(const char*);
        const char* name;
        int expected;
    };
    const SCase cases[] = {
        {CLogic::ParseActionVerb, "visible", 0},       {CLogic::ParseActionVerb, "Play", 4},
        {CLogic::ParseActionVerb, "START", 4},         {CLogic::ParseActionVerb, "OpenAlwaysPick", 13},
        {CLogic::ParseActionVerb, "if", U},            {CLogic::ParseActionVerb, "Visible ", U},
        {CLogic::ParseActionType, "obj", 1},           {CLogic::ParseActionType, "Dialog", 5},
        {CLogic::ParseActionType, "TruncateAlpha", 41}, {CLogic::ParseActionType, "Sadanie_complex_kusok", 38},
        {CLogic::ParseActionType, "", U},              {CLogic::ParseConditionName, "refnoqual", 13},
        {CLogic::ParseConditionName, "Exist", 3},      {CLogic::ParseConditionName, "Play", U},
        {CLogic::ParseObjectType, "Predmet", 5},       {CLogic::ParseObjectType, "Dialog", U},
        {CLogic::ParseObjectType, nullptr, U},
    };
    for (const SCase& c : cases) EXPECT_EQ(c.parse(c.name), c.expected) << (c.name ? c.name : "null");
}

// Reads the action lists of the root of an XML text.
SActionListMap ReadLists(const std::string& xml) {
    // The document dies with this function while the tests read the map afterwards, so nothing in
    // the map may point into it.
    TiXmlDocument doc;
    EXPECT_TRUE(kvrxml::ParseDocument(doc, xml));
    SActionListMap map;
    // This entry is there to be lost: the final true below asks for the map to be cleared before
    // loading.
    map[L"old"] = SNamedActionList();
    CLogic::LoadSadanieActions(doc.FirstChildElement(), map, L"ep.xml", true);
    return map;
}

// All cases sit in one text, and the checks follow what is left of its seven Action elements. The
// one without Name is dropped with a message. "empty" holds nothing and "only_actions_if" has an
// if without conditions, so both go silently. "empty_ret0" is just as empty but stays, because its
// Ret of 0 differs from the default 1. The second "a" does not replace the first.
TEST(ActionLists, ListsKeepTheirDefaultsAndDropWhatTheyMust) {
    kvrcore::CDebugCapture log;
    SActionListMap map = ReadLists(R"(<Root><actions>
        <Action Ref="0"><Visible Type="Obj" par1="a"/></Action>
        <Action Name="a" Ref="-2"><visible type="obj" par1="x" time="-1.5"/></Action>
        <Action Name="a" Ref="7"><Open Type="Obj"/></Action>
        <Action Name="empty_ret0" Ret="0"/>
        <Action Name="empty"/>
        <Action Name="only_actions_if"><if><Actions><Open Type="Obj"/></Actions></if></Action>
        <Action Name="b" Ref="3" Ret="0">
          <Play Type="Dialog" par1="d"/>
          <Play Type="Dialog" par_i1="0" par_f1="1e999" par_f2="2.5"/>
          <Visible Type="Nothing"/>
          <Visible/>
          <Bogus Type="Obj"/>
          <if Ret="2">
            <Exist Type="Obj" par1="k" par_i1="4"/>
            <Whatever Type="Obj"/>
            <Exist/>
            <Open Type="Strange"/>
            <Actions><Unknown Type="Obj" par1="u"/><Run Type="Nope"/><Run/><Stop Type="Musik"/></Actions>
          </if>
        </Action>
      </actions></Root>)");

    ASSERT_EQ(map.size(), 3u) << "the old content is gone";
    const SNamedActionList& a = map.at(L"a");
    // Ref="-2" reads as 1. A 7 here would mean that the second "a" had won.
    EXPECT_EQ(a.Ref, 1);
    EXPECT_EQ(a.Ret, 1);
    ASSERT_EQ(a.actions.size(), 1u);
    EXPECT_EQ(a.actions[0].verb, 0);
    EXPECT_EQ(a.actions[0].kind, 1);
    EXPECT_EQ(a.actions[0].par1, L"x");
    // The time of -1.5 is below zero and reads as 0.
    EXPECT_EQ(a.actions[0].time, 0.0f);

    const SNamedActionList& empty = map.at(L"empty_ret0");
    EXPECT_TRUE(empty.actions.empty());
    EXPECT_EQ(empty.Ret, 0);

    const SNamedActionList& b = map.at(L"b");
    EXPECT_EQ(b.Ref, 3);
    EXPECT_EQ(b.Ret, 0);
    // Of the five plain tags in "b" the two Play entries stay. An unknown type, a missing Type and
    // the unknown tag Bogus each cost their entry and log one message.
    ASSERT_EQ(b.actions.size(), 2u);
    EXPECT_EQ(b.actions[0].par_i1, 1) << "a Dialog defaults par_i1 to 1";
    EXPECT_EQ(b.actions[1].par_i1, 0);
    EXPECT_EQ(b.actions[1].par_f1, 0.0f) << "a number that is not finite reads as its default";
    EXPECT_EQ(b.actions[1].par_f2, 2.5f);
    ASSERT_EQ(b.ifBlocks.size(), 1u);
    const SActionListEntry& block = b.ifBlocks[0];
    EXPECT_EQ(block.Ret, 2);
    // Conditions are kept more freely than actions. Whatever stays with an unknown condition and
    // the second Exist stays without a kind, both without a message. Open is dropped and logged
    // because its Type is given but unknown.
    ASSERT_EQ(block.conditions.size(), 3u);
    EXPECT_EQ(block.conditions[0].condition, 3);
    EXPECT_EQ(block.conditions[0].kind, 1);
    EXPECT_EQ(block.conditions[0].par_i1, 4);
    EXPECT_EQ(block.conditions[1].condition, U);
    EXPECT_EQ(block.conditions[1].kind, 1);
    EXPECT_EQ(block.conditions[2].condition, 3);
    EXPECT_EQ(block.conditions[2].kind, U);
    // Of four tags two stay. Run is dropped twice, once for the type Nope and once for having no
    // Type.
    ASSERT_EQ(block.actions.size(), 2u);
    EXPECT_EQ(block.actions[0].verb, U) << "an unknown tag inside Actions is kept";
    EXPECT_EQ(block.actions[0].par1, L"u");
    EXPECT_EQ(block.actions[1].verb, 8);
    EXPECT_EQ(block.actions[1].kind, 28);

    // The order is that of the XML, so moving an element above moves its message here. The first
    // "No find Type action" comes from the bare Visible in the list, the second from the bare Run
    // inside the if block.
    const std::vector<std::wstring> expected = {
        L"LoadSadanieActions. No find attribute Name for teg Action.",
        L"Invalid action type = Nothing file ep.xml",
        L"No find Type action",
        L"Invalid action name",
        L"Invalid action if type = Strange file ep.xml",
        L"Invalid action type = Nope file ep.xml",
        L"No find Type action",
    };
    EXPECT_EQ(Messages(log), expected);
    EXPECT_EQ(Messages(log, kvrcore::EDebugMark::Warning).size(), 1u);
}

// The same empty root is loaded twice. With false the entry stays, with true it goes, so clearing
// does not depend on finding an actions element.
TEST(ActionLists, NoActionsElementLeavesTheMapAsClearFirstSays) {
    TiXmlDocument doc;
    ASSERT_TRUE(kvrxml::ParseDocument(doc, "<Root/>"));
    SActionListMap map;
    map[L"keep"] = SNamedActionList();
    CLogic::LoadSadanieActions(doc.FirstChildElement(), map, L"f", false);
    EXPECT_EQ(map.size(), 1u);
    CLogic::LoadSadanieActions(doc.FirstChildElement(), map, L"f", true);
    EXPECT_TRUE(map.empty());
    // A null root must be accepted too. The call only has to return, as the map is already empty.
    CLogic::LoadSadanieActions(nullptr, map, L"f", true);
}

class EpisodeFiles : public ::testing::Test {
protected:
    // Puts the episode folder before the name, while the tests pass the bare name to
    // LoadEpisodeFile, which adds the folder itself.
    void Add(const std::wstring& name, const std::string& xml) { files.Add(L"Data\\Episodes\\" + name, xml); }
    logictest::CMemoryFiles files;
};

// Follows one episode and its include. The include is asked for as ep_lists.XML and stored as
// ep_lists.xml, so file names match in any case. End goes from 5 to the include's 2, so there the
// later value wins, while for lists and scenes of the same name the first one stays.
TEST_F(EpisodeFiles, ScenesRegionsCountersAndIncludes) {
    Add(L"Ep.xml", R"(<Episod Name="Ep_1"><End Value="5"/>
        <Actions><Action Name="a_init"><Run Type="Musik" par1="m"/></Action></Actions>
        <Level File="ep_lists.XML"/>
        <Back Name="Back_S1.xml"><End Value="-2"/><Beg Value="7"/>
          <Actions><Action Name="a_back_start"><Visible Type="Obj" par1="o"/></Action></Actions>
          <Region Name="R1"><End Value="3"/></Region>
          <Region Name=""><End Value="9"/></Region>
          <Region Name="R2"><Beg Value="1"/>
            <Actions><Action Name="r_list"><Open Type="Obj"/></Action></Actions></Region>
        </Back>
        <Back Name="Back_S1.xml"><End Value="8"/></Back>
        <Back><End Value="1"/></Back>
      </Episod>)");
    Add(L"ep_lists.xml", R"(<Inc><End Value="2"/>
        <Actions><Action Name="end_episod"><Run Type="End"/></Action>
        <Action Name="a_init"><Run Type="Sound"/></Action></Actions>
        <Back Name="Back_S2.xml"><End Value="1"/></Back></Inc>)");

    SEpisodeInfo d;
    // A value from an earlier load, which the loader has to empty.
    d.state.returnBackName = L"stale";
    ASSERT_TRUE(CLogic::LoadEpisodeFile(L"Ep.xml", d, true));
    EXPECT_EQ(d.Name, L"Ep_1");
    EXPECT_EQ(d.state.resumeBackName, L"Ep_1");
    EXPECT_TRUE(d.state.returnBackName.empty());
    EXPECT_EQ(d.state.openTaskCount, 2) << "the include's End replaces the includer's";
    const SActionListMap& lists = d.state.actionTable.lists;
    // Only lists of the episode level are counted here. Those of scenes and regions, such as
    // a_back_start and r_list, are kept under backs.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists.at(L"a_init").actions[0].kind, 28) << "the includer's list stays first";
    EXPECT_TRUE(lists.count(L"end_episod"));

    ASSERT_EQ(d.state.backCounters.size(), 2u);
    const SBackCounters& s1 = d.state.backCounters.at(L"Back_S1.xml");
    // The scene's own -2 is raised to 0, and the 8 of the second Back with this name is ignored.
    // Beg comes out as 1 although the file says 7.
    EXPECT_EQ(s1.End, 0);
    EXPECT_EQ(s1.Beg, 1);
    // Each named region has an entry in both maps, with 0 for a value the file does not give. The
    // region with an empty name has none.
    EXPECT_EQ(s1.regionEnd, (decltype(s1.regionEnd){{L"R1", 3}, {L"R2", 0}}));
    EXPECT_EQ(s1.regionBeg, (decltype(s1.regionEnd){{L"R1", 0}, {L"R2", 1}}));
    const SActionTable& t1 = d.state.actionTable.backs.at(L"Back_S1.xml");
    EXPECT_TRUE(t1.lists.count(L"a_back_start"));
    ASSERT_EQ(t1.regions.size(), 1u) << "a region gets lists only when it has some";
    EXPECT_TRUE(t1.regions.at(L"R2").count(L"r_list"));
    EXPECT_EQ(d.state.backCounters.at(L"Back_S2.xml").End, 1);
}

TEST_F(EpisodeFiles, FailuresAndGuards) {
    Add(L"NoName.xml", "<Episod><Back Name=\"B\"/></Episod>");
    // Self includes itself and then a pair of files that include each other. Both rings are cut by
    // names that differ only in case, so the check for files already open must ignore case.
    Add(L"Self.xml", R"(<Episod Name="Self"><Level File="self.xml"/><Level File="Loop_a.xml"/>
        <Back Name="B"/></Episod>)");
    Add(L"Loop_a.xml", R"(<X><Level File="Loop_b.xml"/><Back Name="A"/></X>)");
    Add(L"Loop_b.xml", R"(<X><Level File="LOOP_A.xml"/><Level File="..\Secret.xml"/><Back Name="Bb"/></X>)");
    Add(L"Broken.xml", "<Episod Name=\"x\"");

    kvrcore::CDebugCapture log;
    SEpisodeInfo d;
    EXPECT_FALSE(CLogic::LoadEpisodeFile(L"NoName.xml", d, true));
    EXPECT_TRUE(Messages(log).empty()) << "a root without Name is not logged here";
    EXPECT_FALSE(CLogic::LoadEpisodeFile(L"Missing.xml", d, true));
    EXPECT_FALSE(CLogic::LoadEpisodeFile(L"Broken.xml", d, true));
    EXPECT_FALSE(CLogic::LoadEpisodeFile(L"/etc/passwd", d, true));

    // Drops the messages of the failed loads above, so that the list below can be compared whole.
    log.Clear();
    SEpisodeInfo s;
    ASSERT_TRUE(CLogic::LoadEpisodeFile(L"Self.xml", s, true));
    // The scenes are B, A and Bb, one from each file. A refused include costs only itself: the
    // load still succeeds and goes on with the next element.
    EXPECT_EQ(s.state.backCounters.size(), 3u);
    const std::vector<std::wstring> expected = {L"Load episodes file Data\\Episodes\\self.xml",
                                                L"Load episodes file Data\\Episodes\\LOOP_A.xml",
                                                L"Load episodes file Data\\Episodes\\..\\Secret.xml"};
    EXPECT_EQ(Messages(log), expected);
}

TEST_F(EpisodeFiles, IncludesDeeperThanTheLimitAreRefused) {
    // Deep0 to Deep19 each include the next file and bring one scene.
    for (int i = 0; i < 20; ++i)
        Add(L"Deep" + std::to_wstring(i) + L".xml",
            "<X Name=\"D\"><Level File=\"Deep" + std::to_string(i + 1) + ".xml\"/><Back Name=\"B" +
                std::to_string(i) + "\"/></X>");
    kvrcore::CDebugCapture log;
    SEpisodeInfo d;
    ASSERT_TRUE(CLogic::LoadEpisodeFile(L"Deep0.xml", d, true));
    // Deep0 to Deep15 are read, which gives B0 to B15. Deep16 does exist, so its message below
    // comes from the depth and not from a missing file.
    EXPECT_EQ(d.state.backCounters.size(), 16u);
    EXPECT_EQ(Messages(log), std::vector<std::wstring>{L"Load episodes file Data\\Episodes\\Deep16.xml"});
}

TEST(StoryNames, FilesOutsideTheDataFoldersAreRefused) {
    logictest::CMemoryFiles files;
    struct SCase {
        const wchar_t* name;
        bool safe;
    };
    // Two dots are refused only as a whole part of the path, so "a..b.xml" passes while
    // "x\..\y.xml" does not. A leading slash of either kind and a drive letter are refused as
    // well.
    const SCase cases[] = {{L"Back_30.xml", true}, {L"Sub\\Back.xml", true}, {L"a..b.xml", true},
                           {L"", false},           {L"..", false},           {L"x\\..\\y.xml", false},
                           {L"../y.xml", false},   {L"\\abs.xml", false},    {L"/abs.xml", false},
                           {L"C:\\x.xml", false}};
    for (const SCase& c : cases) {
        SEpisodeInfo d;
        // The file is added under refused names too, so that a failure comes from the name itself
        // and not from a missing file.
        files.Add(L"Data\\Episodes\\" + std::wstring(c.name), "<E Name=\"n\"><Back Name=\"b\"/></E>");
        EXPECT_EQ(CLogic::LoadEpisodeFile(c.name, d, true), c.safe) << kvrcore::WideToUtf8(c.name);
    }
}

} // namespace
