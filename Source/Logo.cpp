/*
 * Plays a folder's logo images one after another. Load reads the images and looks up the drawing
 * settings, then Update moves each image through phase 1 (fade-in), 0 (fully shown) and -1
 * (fade-out), and Render draws it with the alpha that Update wrote into the vertices. SetupQuad
 * must run whenever the current image changes, since all images share one set of four vertices.
 */
#include "Logo.h"

#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"

namespace {
constexpr int kMaxImages = 10;

// Loads the image with its real size. Our render system's real load is its plain load, so a plain load
// after a failed real load could only read and fail the same file again.
bool LoadImage(kvrcore::CRenderSystem* render, const std::wstring& name, SLogoImage& image) {
    if (render->LoadTextureReal(name.c_str(), image.texture) >= 0) {
        render->GetTextureRealSize(image.texture, image.width, image.height);
        return true;
    }
    image.width = image.height = 0.0f;
    return false;
}
} // namespace

CLogo::CLogo(float timePlus, float timeVisible, float timeMinus, int skip)
    : timePlus(timePlus), timeVisible(timeVisible), timeMinus(timeMinus), skip(skip) {}

int CLogo::Load(const wchar_t* folder, kvrcore::CRenderSystem* render, kvrcore::CInputSystem* input) {
    // The textures are released while the list still holds them; the list is emptied afterwards.
    ReleaseTextures();
    images.clear();
    this->render = render;
    this->input = input;
    if (!render) return 0;

    for (int i = 1; i <= kMaxImages; ++i) {
        std::wstring base = std::wstring(folder ? folder : L"") + L"\\Logo00" + kvrcore::IToW(i);
        SLogoImage image;
        // The first number with neither file ends the search, so a gap in the numbering hides
        // every later image.
        if (!LoadImage(render, base + L".jpg", image) && !LoadImage(render, base + L".tga", image)) break;
        images.push_back(std::move(image));
    }

    declaration = render->GetDeclarationID(L"XYZDiffuseTex1");
    if (declaration == -1) {
        KVR_LOG_ERROR(L"No find declaration XYZDiffuseTex1");
        return 0;
    }
    renderSetting = render->GetRenderSetingID(L"MT_TEXTURE_ALPHA_LOGO");
    if (renderSetting == -1) {
        KVR_LOG_ERROR(L"No find render setings MT_TEXTURE_ALPHA_LOGO");
        return 0;
    }
    time = 0.0f;
    phase = 1;
    current = 0;
    SetupQuad();
    return 1;
}

void CLogo::SetupQuad() {
    if (AllShown() || !render) return;
    SLogoImage& image = images[static_cast<size_t>(current)];
    float texW = static_cast<float>(image.texture.GetWidth());
    float texH = static_cast<float>(image.texture.GetHeight());
    // A size of 0 was not read, and a size above the texture's would give texture coordinates
    // beyond 1; both fall back to the texture's size.
    if (image.width == 0.0f || image.width > texW) image.width = texW;
    if (image.height == 0.0f || image.height > texH) image.height = texH;
    float width = image.width, height = image.height;

    float overY = height > 768.0f ? height - 768.0f : 0.0f;
    float overX = width > 1024.0f ? width - 1024.0f : 0.0f;
    float quadW = width, quadH = height;
    // Compares how far the image exceeds 1024 by 768 on each axis. For 1600 by 900 the excess is
    // 576 and 132, so the quad becomes 1468 by 768. An image that fits keeps its size.
    if (overY < overX) {
        quadW = width - overY;
        quadH = 768.0f;
    } else if (overY > overX) {
        quadW = 1024.0f;
        quadH = height - overX;
    }

    // Centres the quad in 1024 by 768 and scales it to the real screen: an image 512 wide on a
    // screen 2048 wide runs from 512 to 1536.
    float sx = static_cast<float>(render->GetWidth()) / 1024.0f;
    float sy = static_cast<float>(render->GetHeight()) / 768.0f;
    float x0 = (1024.0f - quadW) / 2.0f * sx, x1 = (1024.0f + quadW) / 2.0f * sx;
    float y0 = (768.0f - quadH) / 2.0f * sy, y1 = (768.0f + quadH) / 2.0f * sy;
    // Only the part of the texture that holds the image is shown: 800 pixels in a texture of 1024
    // give 0.78125.
    float u1 = texW > 0.0f ? width / texW : 0.0f;
    float v1 = texH > 0.0f ? height / texH : 0.0f;
    // Corner order for the triangle strip: top left, top right, bottom left, bottom right.
    vertices[0] = {x0, y0, 0.0f, 0xFFFFFFFF, 0.0f, 0.0f};
    vertices[1] = {x1, y0, 0.0f, 0xFFFFFFFF, u1, 0.0f};
    vertices[2] = {x0, y1, 0.0f, 0xFFFFFFFF, 0.0f, v1};
    vertices[3] = {x1, y1, 0.0f, 0xFFFFFFFF, u1, v1};
}

int CLogo::Update(float dt, int pumpInput) {
    if (AllShown()) return 0;
    if (pumpInput && input) input->Update();

    // A click during the fade-out is ignored, so repeated clicks cannot restart it. A click during
    // the fade-in starts the fade-out from full alpha.
    if (input && input->IsButton(kvrcore::MOUSE_LEFT, kvrcore::INPUT_PRESSED) && skip && phase != -1) {
        phase = -1;
        time = 0.0f;
        alpha = 1.0f;
    }

    // The phases are tested in running order without "else", so a phase that ends passes on to the
    // next block within the same call.
    if (phase == 1) {
        time += dt;
        if (time >= timePlus) {
            phase = 0;
            alpha = 1.0f;
            time = 0.0f;
        } else {
            // Reached only while time is below timePlus, so a duration of 0 never gets to the
            // division. Half the time gives alpha 0.25; the fade-out gives 0.75 there.
            float k = time / timePlus;
            alpha = k * k;
        }
    }
    if (phase == 0) {
        time += dt;
        if (time >= timeVisible) {
            phase = -1;
            time = 0.0f;
            alpha = 1.0f;
        }
    }
    if (phase == -1) {
        time += dt;
        if (time >= timeMinus) {
            ++current;
            alpha = 0.0f;
            phase = 1;
            time = 0.0f;
            SetupQuad();
        } else {
            float k = time / timeMinus;
            alpha = 1.0f - k * k;
        }
    }

    // Tested again because the fade-out above may just have passed the last image.
    if (AllShown()) return 0;
    float a = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    // Alpha goes into the top byte over white: 1.0 gives 254, and 0.25 gives 63 after truncation.
    uint32_t color = (static_cast<uint32_t>(a * 254.0f) << 24) | 0x00FFFFFFu;
    for (SVertex& v : vertices) v.color = color;
    return 1;
}

// Needs a render system and a valid current image; Render tests both before it calls this.
void CLogo::Draw() {
    render->SetTransformIdentity();
    render->Begin2DDraw(0);
    render->SetMaterial(kvrcore::SMaterial{});
    render->BindDeclaration(declaration);
    render->BindRenderSeting(renderSetting, 1, 0);
    render->BindTexture(0, images[static_cast<size_t>(current)].texture);
    render->DrawPrimitiveUP(kvrcore::PT_TRIANGLESTRIP, 2, vertices, sizeof(SVertex));
    render->End2DDraw(0);
}

int CLogo::Render(int inFrame) {
    if (AllShown() || !render) return 0;
    // With inFrame set, the caller has already begun the frame, so nothing is cleared, begun or
    // ended here.
    if (inFrame) {
        Draw();
        return 1;
    }
    if (render->TestCooperativeLevel() < 0) return 1;
    render->Clear();
    if (render->Begin() >= 0) {
        Draw();
        render->End();
    }
    return 1;
}

// The entries stay in the list, so the image count does not change.
void CLogo::ReleaseTextures() {
    for (SLogoImage& image : images) image.texture.Release(1);
}

void CLogo::Release() {
    ReleaseTextures();
    render = nullptr;
    input = nullptr;
    images.clear();
}
