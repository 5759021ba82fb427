/*
 * Checks the kvrxml helpers over TinyXML: lookups that ignore case, typed attribute reads with
 * defaults, and parsing from text or through the file system. The tests build their own documents
 * or elements, and the element pointers they get back belong to those and are valid only as long
 * as they live. Only the loading test touches shared state, the CFileSystem instance, and it takes
 * its memory files out again at the end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"
#include "Xml/XmlUtil.h"

namespace {

// The three items differ in the case of both tag and attribute, and Other stands between them so
// that iterating has to skip a foreign element.
const char* kDoc = R"(<Root>
  <Item Name="first"/>
  <ITEM name="second"/>
  <Other/>
  <item NAME="third">Text &amp; more</item>
</Root>)";

// A null start asks for the first match, and passing the last match back asks for the next one,
// until null ends the loop.
std::vector<std::string> NamesOfItems(const TiXmlElement* root) {
    std::vector<std::string> names;
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "item", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "item", e))
        names.push_back(kvrcore::WideToUtf8(kvrxml::AttrW(e, "name")));
    return names;
}

TEST(XmlUtil, LookupsIgnoreCase) {
    TiXmlDocument doc;
    ASSERT_TRUE(kvrxml::ParseDocument(doc, kDoc));
    const TiXmlElement* root = doc.RootElement();
    EXPECT_TRUE(kvrxml::TagIs(root, "ROOT"));
    EXPECT_EQ(NamesOfItems(root), (std::vector<std::string>{"first", "second", "third"}));
    // Compares pointers, so the lookup must return the very node in the document.
    EXPECT_EQ(kvrxml::FirstChildElementUpper(root, "OTHER"), root->FirstChildElement("Other"));
    EXPECT_EQ(kvrxml::FirstChildElementUpper(root, "Missing"), nullptr);
    EXPECT_EQ(kvrxml::FirstChildElementUpper(nullptr, "Item"), nullptr);
    // Only children, not deeper descendants.
    EXPECT_EQ(kvrxml::FirstChildElementUpper(&doc, "Item"), nullptr);
    // The start element need not be an item itself: the search goes on behind Other and so finds
    // the third item, not the first.
    const TiXmlElement* third =
        kvrxml::IterateChildrenElementUpper(root, "item", kvrxml::FirstChildElementUpper(root, "other"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(kvrxml::TextW(third), L"Text & more");
    EXPECT_STREQ(kvrxml::FindAttributeUpper(third, "name")->Name(), "NAME");
    // Whole names are compared; a mere beginning of one does not match.
    EXPECT_EQ(kvrxml::FindAttributeUpper(third, "nam"), nullptr);
    EXPECT_TRUE(kvrxml::HasAttr(third, "Name"));
    EXPECT_EQ(kvrxml::TextW(kvrxml::FirstChildElementUpper(root, "other")), L"");
}

TEST(XmlUtil, BrokenDocumentsFail) {
    // Some of these hold a readable element before the error, and the last has a declaration but
    // no element. In each case the document must end up without a root, so callers never see half
    // a tree.
    const char* cases[] = {"",
                           "   ",
                           "<Root>",
                           "<Root></Other>",
                           "<a b=\"1\" b=\"2\"/>x<",
                           "text only",
                           "<?xml version=\"1.0\"?>"};
    for (const char* text : cases) {
        TiXmlDocument doc;
        EXPECT_FALSE(kvrxml::ParseDocument(doc, text)) << text;
        EXPECT_EQ(doc.RootElement(), nullptr) << text;
    }
}

TEST(XmlUtil, ByteOrderMarkAndUtf8Text) {
    TiXmlDocument doc;
    ASSERT_TRUE(kvrxml::ParseDocument(
        doc,
        "\xEF\xBB\xBF<Config><SaveDir Value=\"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \xE2\x82\xAC\"/></Config>"));
    // The three mark bytes before the root are skipped, and the value is decoded from UTF-8: D0 98
    // gives U+0418 and E2 82 AC gives U+20AC.
    EXPECT_EQ(kvrxml::AttrW(kvrxml::FirstChildElementUpper(doc.RootElement(), "savedir"), "value"),
              L"\x0418\x0433\x0440\x0430 \x20AC");
}

TEST(XmlUtil, TypedAttributeValues) {
    struct SCase {
        const char* value;
        int asInt;
        unsigned asDword;
        float asFloat;
        bool asBool;
    };
    // Number reads stop at the first character that does not fit, so "1e2" is 1 as an int but 100
    // as a float. Only the dword read knows hex: "0x1F" is 31 there and 0 elsewhere. "-3" wraps to
    // 0xFFFFFFFD as a dword, and 4294967295 is held at 2147483647 as an int.
    const SCase cases[] = {
        {"12", 12, 12u, 12.0f, true},
        {"-3", -3, 0xFFFFFFFDu, -3.0f, true},
        {"0", 0, 0u, 0.0f, false},
        {"abc", 0, 0u, 0.0f, false},
        {"7x", 7, 7u, 7.0f, true},
        {" 1.5", 1, 1u, 1.5f, true},
        {"2,5", 2, 2u, 2.0f, true},
        {"1e2", 1, 1u, 100.0f, true},
        {"0x1F", 0, 31u, 0.0f, false},
        {"0XFF000000", 0, 0xFF000000u, 0.0f, false},
        {"4294967295", 2147483647, 4294967295u, 4294967295.0f, true},
        {"true", 0, 0u, 0.0f, true},
        {"YES", 0, 0u, 0.0f, true},
        {"False", 0, 0u, 0.0f, false},
        {"", 0, 0u, 0.0f, false},
        {"inf", 0, 0u, 0.0f, false},
        {"nan", 0, 0u, 0.0f, false},
    };
    for (const auto& c : cases) {
        TiXmlElement e("E");
        e.SetAttribute("V", c.value);
        SCOPED_TRACE(c.value);
        // The default 99 is in no row, so a present but unreadable value must give 0 and not the
        // default.
        EXPECT_EQ(kvrxml::AttrInt(&e, "v", 99), c.asInt);
        EXPECT_EQ(kvrxml::AttrDword(&e, "v", 99), c.asDword);
        EXPECT_FLOAT_EQ(kvrxml::AttrFloat(&e, "v", 99.0f), c.asFloat);
        EXPECT_EQ(kvrxml::AttrBool(&e, "v", true), c.asBool);
    }
    // With the attribute missing, or no element at all, the default is returned instead.
    TiXmlElement e("E");
    EXPECT_EQ(kvrxml::AttrInt(&e, "V", 99), 99);
    EXPECT_EQ(kvrxml::AttrDword(&e, "V", 98u), 98u);
    EXPECT_FLOAT_EQ(kvrxml::AttrFloat(&e, "V", 0.5f), 0.5f);
    EXPECT_TRUE(kvrxml::AttrBool(&e, "V", true));
    EXPECT_EQ(kvrxml::AttrW(&e, "V", L"def"), L"def");
    EXPECT_EQ(kvrxml::AttrInt(nullptr, "V", 4), 4);
    // This overload reports a missing attribute by its result and leaves the caller's string
    // untouched.
    std::wstring out = L"kept";
    EXPECT_FALSE(kvrxml::AttrW(&e, "V", out));
    EXPECT_EQ(out, L"kept");
}

TEST(XmlUtil, LoadDocumentThroughTheFileSystem) {
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Test\\Doc.xml", std::string("\xEF\xBB\xBF<Doc A=\"1\"/>"));
    TiXmlDocument doc;
    // Found although the case and the slashes differ from the name it was added under.
    ASSERT_TRUE(kvrxml::LoadDocument(doc, L"data/test/DOC.XML"));
    EXPECT_EQ(kvrxml::AttrInt(doc.RootElement(), "a"), 1);
    // doc still holds the tree of the load before, so the null root below shows that a failed load
    // empties it.
    EXPECT_FALSE(kvrxml::LoadDocument(doc, L"Data\\Test\\Missing.xml"));
    EXPECT_EQ(doc.RootElement(), nullptr);
    // Bytes after a zero are not part of the document.
    fs.AddMemoryFile(L"zero.xml", std::vector<uint8_t>{'<', 'a', '/', '>', 0, '<', '<'});
    // The two '<' after the zero would break the parse if they were read.
    EXPECT_TRUE(kvrxml::LoadDocument(doc, L"zero.xml"));
    fs.RemoveMemoryFile(L"Data\\Test\\Doc.xml");
    fs.RemoveMemoryFile(L"zero.xml");
}

} // namespace
