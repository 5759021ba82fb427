#pragma once
// A page of the strategy guide as the extras form lists it: <Page Text="12-14" scr1=".." scr2=".." scr3=".."/>.
// The text key names the page's text in section "k_guide" and, read as "N" or "A-B", its screenshots.
#include <array>
#include <string>
#include <vector>

class TiXmlElement;

struct SGuidePage {
    static constexpr size_t kKeyUnits = 50;  // the key is cut to 49 characters
    static constexpr int kMaxScreenshot = 999; // "scr%.3d.jpg"

    std::wstring key;
    std::array<int, 3> scr{0, 0, 0}; // screenshot numbers, 0 for none
};

// The screenshots a key names: "N" gives N first; "A-B" gives A, A+1, ... B, at most three. Other keys
// (no digits, three parts, B below A) change nothing. A number outside 1..999 is no screenshot.
void ApplyPageKey(const std::wstring& key, std::array<int, 3>& scr);

// Empties pages and appends one record per Page child of the element (tag ignoring case), in order.
// Screenshot numbers outside 1..999 are logged and dropped.
void ReadGuidePages(const TiXmlElement* element, std::vector<SGuidePage>& pages);
