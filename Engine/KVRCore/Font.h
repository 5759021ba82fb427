#pragma once
// A font made by CRenderSystem::CreateFontW: TrueType glyphs rasterised on demand (SDL2_ttf) or a bitmap font
// registered with AddResourceFont(Effect). A copy shares the glyphs. Sizes are in layout units (design
// pixels).
#include <memory>
#include <string>

namespace kvrcore {

struct SFontData;

class CFont {
public:
    CFont() = default;

    bool Empty() const { return !m_data; }
    void Release();

    // Render settings of the main, shadow and effect passes (-1: "RS_FONTRENDER").
    void SetRenderSetingID(int main, int shadow = -1, int effect = -1);
    int GetRenderSetingID(int pass = 0) const;

    void SetScaleX(float s);
    void SetScaleY(float s);
    float GetScaleX() const;
    float GetScaleY() const;
    // Extra spacing between characters (x) and lines (y), in layout units.
    void SetIntervalX(float d);
    void SetIntervalY(float d);
    float GetIntervalX() const;
    float GetIntervalY() const;
    // Glyph size factor on top of the scales (fonts rasterised larger than they are drawn).
    void SetRasterScale(float s);
    float GetRasterScale() const;

    // Line height in layout units (scale y and raster scale applied).
    float GetMaxHChar() const;
    // Width of a one-line text in layout units.
    float GetTextWidth(const std::wstring& text) const;
    const std::wstring& GetName() const;
    int GetHeight() const;

    SFontData* Data() const { return m_data.get(); }
    void Attach(std::shared_ptr<SFontData> data) { m_data = std::move(data); }

private:
    std::shared_ptr<SFontData> m_data;
};

} // namespace kvrcore
