#pragma once
// Font descriptions and interface scale factors shared by the GUI and the program.
#include <string>

class TiXmlElement;

namespace kvrcore {
class CFont;
class CRenderSystem;
} // namespace kvrcore

namespace kvrgame {

class CGameCore;

struct SInitInfoFont {
    std::wstring Name;
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    int IntervalX = 1;
    int IntervalY = 1;
    int Width = 0;
    int Height = 0;
    int Bold = 1;
    unsigned MaxChar = 100;
    int Dynamic = 0;
    int Resource = 0;
    int ScaleRaster = 1;
    std::wstring RenderName = L"RS_FONTRENDER";
    std::wstring RenderNameShadow = L"RS_FONTRENDER";
    std::wstring RenderNameEffect = L"RS_FONTRENDER";
};

// Reads the configuration's Fonts/DefaultInit element into the engine's default font description: every
// attribute present replaces the built-in default. A null element restores the built-in defaults.
void LoadDefaultInitFont(TiXmlElement* element);
const SInitInfoFont& GetDefInitFont();

// Reads a font description; missing attributes take the engine default's values, except Width and Height,
// which stay 0.
void ReadInitInfoFont(TiXmlElement* element, SInitInfoFont& info);
// Creates the font a description names (a ".ttf" name is always a TrueType face); negative on failure.
int CreateFontFromInfo(kvrcore::CRenderSystem* render, const SInitInfoFont& info, kvrcore::CFont& font);

// Interface scale factors from the 1024 x 768 layout to the current render size (1 without a render system).
void CalculateInterfaceKoef(CGameCore* core);
float GetKH();
float GetKW();

} // namespace kvrgame
