/*
 * Builds font descriptions in layers and turns them into render fonts, and keeps the interface
 * scale factors. The default description and the two factors are shared by the whole program, so
 * LoadDefaultInitFont must run before the ReadInitInfoFont calls that should inherit from it.
 * CreateFontFromInfo takes a finished description and does not consult the defaults.
 */
#include "KVRGame/InterfaceFont.h"

#include <tinyxml.h>

#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {
SInitInfoFont g_defFont;
float g_koefW = 1.0f;
float g_koefH = 1.0f;

// Each number passes its present value as the fallback, so the result depends on what the caller
// put into f beforehand.
void ReadOver(TiXmlElement* e, SInitInfoFont& f) {
    kvrxml::AttrW(e, "Name", f.Name);
    f.ScaleX = kvrxml::AttrFloat(e, "ScaleX", f.ScaleX);
    f.ScaleY = kvrxml::AttrFloat(e, "ScaleY", f.ScaleY);
    f.IntervalX = kvrxml::AttrInt(e, "IntervalX", f.IntervalX);
    f.IntervalY = kvrxml::AttrInt(e, "IntervalY", f.IntervalY);
    f.Bold = kvrxml::AttrInt(e, "Bold", f.Bold);
    f.MaxChar = kvrxml::AttrDword(e, "MaxChar", f.MaxChar);
    f.Dynamic = kvrxml::AttrInt(e, "Dynamic", f.Dynamic);
    f.Resource = kvrxml::AttrInt(e, "Resource", f.Resource);
    f.ScaleRaster = kvrxml::AttrInt(e, "ScaleRaster", f.ScaleRaster);
    kvrxml::AttrW(e, "RenderName", f.RenderName);
    kvrxml::AttrW(e, "RenderNameShadow", f.RenderNameShadow);
    kvrxml::AttrW(e, "RenderNameEffect", f.RenderNameEffect);
}
} // namespace

void LoadDefaultInitFont(TiXmlElement* element) {
    // Starting from the built-in values keeps attributes of an earlier load from surviving a
    // second one.
    g_defFont = SInitInfoFont{};
    if (!element) return;
    ReadOver(element, g_defFont);
    g_defFont.Width = kvrxml::AttrInt(element, "Width", 0);
    g_defFont.Height = kvrxml::AttrInt(element, "Height", 0);
}

const SInitInfoFont& GetDefInitFont() {
    return g_defFont;
}

void ReadInitInfoFont(TiXmlElement* element, SInitInfoFont& info) {
    info = g_defFont;
    // The size is reset before the null check, so the default font's size is not inherited even
    // without an element.
    info.Width = 0;
    info.Height = 0;
    if (!element) return;
    ReadOver(element, info);
    info.Width = kvrxml::AttrInt(element, "Width", 0);
    info.Height = kvrxml::AttrInt(element, "Height", 0);
}

int CreateFontFromInfo(kvrcore::CRenderSystem* render, const SInitInfoFont& info, kvrcore::CFont& font) {
    if (!render || info.Name.empty()) return -1;
    // The length test asks for at least one character before the extension.
    bool ttf = info.Name.size() > 4 && kvrcore::EqualsNoCase(info.Name.substr(info.Name.size() - 4), L".ttf");
    // A TrueType name overrides the Dynamic and Resource values of the description.
    int dynamic = ttf ? 1 : info.Dynamic;
    int resource = ttf ? 0 : info.Resource;
    // A description without a height has 0 here and gets 16.
    int height = info.Height > 0 ? info.Height : 16;
    int r = render->CreateFontW(font, info.Name.c_str(), height, info.Bold, dynamic, resource,
                                static_cast<int>(info.MaxChar));
    if (r < 0) return r;
    font.SetScaleX(info.ScaleX);
    font.SetScaleY(info.ScaleY);
    font.SetIntervalX(static_cast<float>(info.IntervalX));
    font.SetIntervalY(static_cast<float>(info.IntervalY));
    font.SetRenderSetingID(render->GetRenderSetingID(info.RenderName.c_str()),
                           render->GetRenderSetingID(info.RenderNameShadow.c_str()),
                           render->GetRenderSetingID(info.RenderNameEffect.c_str()));
    return r;
}

void CalculateInterfaceKoef(CGameCore* core) {
    // The factors are a snapshot and must be calculated again after a size change. A 1920 x 1080
    // output gives 1.875 and 1.40625.
    g_koefW = g_koefH = 1.0f;
    kvrcore::CRenderSystem* render = core ? core->GetRender() : nullptr;
    if (!render || !render->IsInit()) return;
    if (render->GetWidth() > 0) g_koefW = render->GetWidth() / 1024.0f;
    if (render->GetHeight() > 0) g_koefH = render->GetHeight() / 768.0f;
}

float GetKH() {
    return g_koefH;
}
float GetKW() {
    return g_koefW;
}

} // namespace kvrgame
