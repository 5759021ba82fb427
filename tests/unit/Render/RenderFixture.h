#pragma once
// A hidden window with a GL context, the engine's render settings and the interface camera, for drawing tests
// that read pixels back (offscreen video driver, Mesa llvmpipe).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"

namespace kvrtest {

// 24-byte vertex of "XYZDiffuseTex1".
struct SVertexDT {
    float x, y, z;
    uint32_t color;
    float u, v;
};

inline int ChannelR(uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
inline int ChannelG(uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
inline int ChannelB(uint32_t c) {
    return static_cast<int>(c & 0xFF);
}

// Colours equal within a tolerance per channel (alpha ignored).
inline ::testing::AssertionResult NearColor(uint32_t got, uint32_t want, int tol = 3) {
    if (std::abs(ChannelR(got) - ChannelR(want)) <= tol && std::abs(ChannelG(got) - ChannelG(want)) <= tol &&
        std::abs(ChannelB(got) - ChannelB(want)) <= tol)
        return ::testing::AssertionSuccess();
    char buf[96];
    std::snprintf(buf, sizeof buf, "got %06X, want %06X", got & 0xFFFFFF, want & 0xFFFFFF);
    return ::testing::AssertionFailure() << buf;
}

class RenderFixture : public ::testing::Test {
protected:
    // Window size; 256 x 192 shows the design area at a quarter scale.
    virtual int WindowWidth() const { return 256; }
    virtual int WindowHeight() const { return 192; }
    virtual int Wide() const { return 0; }

    void SetUp() override {
        ASSERT_GE(window.Init(L"test", L"KVR Class name", 101, WindowWidth(), WindowHeight(), 0, nullptr), 0);
        params.FullScreen = 0;
        params.Width = WindowWidth();
        params.Height = WindowHeight();
        params.Wide = Wide();
        ASSERT_GE(render.Init(window.GetHWND(), params), 0);
        ASSERT_GE(render.GetRenderSetingsManager()->LoadSetingsFromXml(
                      (std::wstring(L"" KVR_TEST_DATA_DIR) + L"/Render/BaseSetings.xml").c_str(), 1),
                  0);
        render.Set2DOrthoInfo(1024, 768);
        UseDesignCamera();
        ASSERT_GE(render.Clear(0xFF000000), 0);
        ASSERT_GE(render.Begin(), 0);
    }
    void TearDown() override {
        render.Release();
        window.DestroyWnd();
    }

    void UseDesignCamera() {
        render.SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render.SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(render.GetWideKoef()));
        render.SetTransformIdentity();
    }

    // Quad covering design pixels [x0, x1) x [y0, y1) at height h, uv 0..1, as a strip of two triangles.
    static void DesignQuad(SVertexDT out[4], float x0, float y0, float x1, float y1, uint32_t color,
                           float h = 0) {
        out[0] = {x0 - 512, h, 384 - y0, color, 0, 0};
        out[1] = {x1 - 512, h, 384 - y0, color, 1, 0};
        out[2] = {x0 - 512, h, 384 - y1, color, 0, 1};
        out[3] = {x1 - 512, h, 384 - y1, color, 1, 1};
    }

    int DrawQuad(const wchar_t* seting, float x0, float y0, float x1, float y1, uint32_t color, float h = 0) {
        SVertexDT v[4];
        DesignQuad(v, x0, y0, x1, y1, color, h);
        if (render.BindDeclaration(render.GetDeclarationID(L"XYZDiffuseTex1")) < 0) return -1;
        if (render.BindRenderSeting(render.GetRenderSetingID(seting), 1, 0) < 0) return -1;
        return render.DrawPrimitiveUP(kvrcore::PT_TRIANGLESTRIP, 2, v, sizeof(SVertexDT));
    }

    // Pixel of the window at the design point (its centre pixel).
    uint32_t AtDesign(float x, float y) {
        float wx = 0, wy = 0;
        render.DesignToWindow(x, y, wx, wy);
        return render.ReadPixel(static_cast<int>(wx), static_cast<int>(wy));
    }

    static kvrcore::CTexture Solid(int w, int h, uint32_t argb) {
        kvrcore::CTexture t;
        std::vector<uint32_t> px(static_cast<size_t>(w * h), argb);
        t.CreateFromPixels(w, h, px.data());
        return t;
    }

    kvrcore::CWindowSystem window;
    kvrcore::CRenderSystem render;
    kvrcore::SDevInitParams params;
};

} // namespace kvrtest
