#pragma once
// The start-up logo: images "Logo001" to "Logo0010" (.jpg, else .tga) of a folder, each faded in, shown and
// faded out in turn; a click may start the fade-out at once.
#include <cstdint>
#include <vector>

#include "KVRCore/Texture.h"

namespace kvrcore {
class CRenderSystem;
class CInputSystem;
} // namespace kvrcore

struct SLogoImage {
    kvrcore::CTexture texture;
    float width = 0.0f; // pixels of the image; 0 when the size was not read
    float height = 0.0f;
};

class CLogo {
public:
    struct SVertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    static_assert(sizeof(SVertex) == 24);

    CLogo(float timePlus, float timeVisible, float timeMinus, int skip);

    // 1, or 0 when the logo's declaration or render setting is missing. A folder without images loads.
    int Load(const wchar_t* folder, kvrcore::CRenderSystem* render, kvrcore::CInputSystem* input);
    // Advances the fades; 1 while an image is shown, 0 once every image was shown.
    int Update(float dt, int pumpInput);
    // Draws the current image (inFrame 0: as a frame of its own). 1 when it drew.
    int Render(int inFrame);
    void Release();
    void ReleaseTextures();
    void SetupQuad();

    int GetCurrent() const { return current; }
    int GetPhase() const { return phase; }
    float GetAlpha() const { return alpha; }
    int GetImageCount() const { return static_cast<int>(images.size()); }
    const SLogoImage& GetImage(int i) const { return images[static_cast<size_t>(i)]; }
    const SVertex* GetVertices() const { return vertices; }

private:
    bool AllShown() const { return current >= static_cast<int>(images.size()); }
    void Draw();

    SVertex vertices[4] = {};
    int renderSetting = -1;
    int declaration = -1;
    int current = 0;
    int phase = 1;
    float time = 0.0f;
    float alpha = 0.0f;
    std::vector<SLogoImage> images;
    kvrcore::CRenderSystem* render = nullptr;
    kvrcore::CInputSystem* input = nullptr;
    float timePlus;
    float timeVisible;
    float timeMinus;
    int skip;
};
