#pragma once
// The render system: Direct3D-9-style calls on an OpenGL 2.1 context (GLSL 1.20 shaders emulate the fixed
// function). Transforms use row vectors and Direct3D projections (depth 0..1). Every resource is managed:
// textures, vertex buffers, meshes and fonts keep a CPU copy and are recreated after ReleaseAndSave / ReInit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/DisplayMode.h"
#include "KVRCore/Font.h"
#include "KVRCore/Mesh.h"
#include "KVRCore/MeshPoint.h"
#include "KVRCore/RenderSetingsManager.h"
#include "KVRCore/RenderTypes.h"
#include "KVRCore/Texture.h"
#include "KVRCore/TextureManager.h"
#include "KVRCore/VertexBuffer.h"
#include "KVRCore/VertexBufferManager.h"

namespace kvrcore {

struct SRenderSystemImpl;
class CRenderJournal;

// Pixel rectangle of the window in which the design area (or the wide view) is drawn.
struct SViewport {
    int x = 0, y = 0, width = 0, height = 0; // y from the top of the window
};

class CRenderSystem {
public:
    CRenderSystem();
    ~CRenderSystem();
    CRenderSystem(const CRenderSystem&) = delete;
    CRenderSystem& operator=(const CRenderSystem&) = delete;

    // ---- device and modes ---------------------------------------------------------------------------------
    // Fills modes (ascending sizes at least MinWidth x MinHeight; refresh rates ascending). Negative when
    // none.
    int FindMode(const SFindModeParams& params, SDisplayModeI& modes);
    // Creates the GL context on the window (made with CWindowSystem); the back buffer is the window's
    // drawable. Writes back what took effect: Antialiasing 0 (no multisampling). Wide mode takes effect when
    // the window is wider than 4:3 (IsWideMode). Negative on failure.
    int Init(KVRHWND hwnd, SDevInitParams& params);
    // Starts on the recording back end instead of a GL context: no window, a drawable of params.Width x
    // params.Height, every draw kept in the journal (GetJournal) and nothing on screen (ReadPixels fails).
    // Negative on failure.
    int InitRecording(SDevInitParams& params);
    // The journal of the recording back end; null on GL.
    const CRenderJournal* GetJournal() const;
    void ClearJournal();
    // Forgets the device state the system believes it set (after other code drew on the same context).
    void ForgetDeviceState();
    // Drops the context; every resource keeps its CPU copy. Negative when there is no device.
    int ReleaseAndSave();
    // Creates the context again (after CWindowSystem::ReInit); resources work again. Negative on failure.
    int ReInit(KVRHWND hwnd, SDevInitParams& params);
    // Applies params.Wide; negative when there is no device.
    int ReWide(SDevInitParams& params);
    bool IsWideMode() const;
    // Horizontal widening of the camera in wide mode (window aspect / 4:3), else 1.
    float GetWideKoef() const;
    // Whether wide mode is available for the current size (aspect wider than 4:3).
    bool GetTempWideRegim() const;
    void UpdateSizeDesktop();
    void Release();
    bool IsInit() const;

    // ---- frame --------------------------------------------------------------------------------------------
    int TestCooperativeLevel(); // always succeeds on GL (0) while a device exists
    // Clears the whole window to the clear colour (black) and depth; negative without a device.
    int Clear(uint32_t argb = 0xFF000000);
    int Begin();
    // Presents the frame; negative without a device or outside Begin.
    int End();
    // Back-buffer (window drawable) size.
    int GetWidth() const;
    int GetHeight() const;
    // Where the 1024 x 768 design area (wide: the widened view) lies in the window.
    SViewport GetViewport() const;
    // Window pixel -> design-area coordinates (0..1024, 0..768 inside the area; outside it beyond) and back.
    void WindowToDesign(float wx, float wy, float& dx, float& dy) const;
    void DesignToWindow(float dx, float dy, float& wx, float& wy) const;
    void Set2DOrthoInfo(int width, int height);
    // Reads the frame back (top row first, ARGB); false without a device.
    bool ReadPixels(std::vector<uint32_t>& argb, int& width, int& height);
    // ARGB at a window pixel (top-left origin) of the current frame; 0 outside.
    uint32_t ReadPixel(int x, int y);
    // Writes the current frame as PNG to a native path; negative on failure.
    int SaveScreenshot(const std::string& path);

    // ---- reservations and statistics ----------------------------------------------------------------------
    int AddInfoBuffer(int reserved, unsigned fvf, int pool, unsigned bytes);
    void AddLogInfoForBuffers();
    void SetSaveDirectory(const std::wstring& folder); // both managers
    CVertexBufferManager* GetVertexBufferManager();
    CTextureManager* GetTextureManager();

    // ---- render settings ----------------------------------------------------------------------------------
    CRenderSetingsManager* GetRenderSetingsManager();
    int GetRenderSetingID(const wchar_t* name) const;
    int GetDeclarationID(const wchar_t* name) const;
    // Applies a named setting (blend, alpha test, depth, cull, filter, lighting, material and stage ops)
    // until the next bind; later state calls override parts of it. Negative for an unknown id.
    int BindRenderSeting(int id, int a = 1, int b = 0);
    int BindDeclaration(int id);

    // ---- state and transforms -----------------------------------------------------------------------------
    void SetZEnable(int enable);
    int GetZEnable() const;
    // 2 view, 3 projection, 256 world, 16 / 17 texture matrices of stages 0 / 1.
    int SetTransform(int state, const Mat4f& m);
    Mat4f GetTransform(int state) const;
    void SetTransformIdentity();
    // World transform of a mesh drawn in the interface's pixel-exact mode (texture filtering off when flag
    // 1).
    void SetTransform3DWorld2D(const Mat4f& m, int flag);
    // 2D transform for text: the form's matrix (design units, x right, y down); flag passed through.
    void SetTransform2DWorld2D(const Mat4f& m, int flag);
    // Pixel drawing over the whole window (x right, y down, z 0); flag passed through.
    void Begin2DDraw(int flag);
    void End2DDraw(int flag);
    int SetRenderState(int state, uint32_t value);
    uint32_t GetRenderState(int state) const;
    int SetTextureStageState(int stage, int state, uint32_t value);
    uint32_t GetTextureStageState(int stage, int state) const;
    void SetMaterial(const SMaterial& m);
    const SMaterial& GetMaterial() const;
    // Light 0 (directional); Enable false switches it off.
    void SetLight(int index, const SLight& light);
    void LightEnable(int index, bool enable);
    // Forces texture filtering off (pixel-exact interface drawing) while set.
    void SetRender2D(int on);

    // ---- resources ----------------------------------------------------------------------------------------
    // Texture by file name through the file system (a holder of its own; holders of one file share its pixels
    // until one writes); loadNow false only registers it. Negative on failure.
    int LoadTexture(const wchar_t* name, CTexture& texture, bool loadNow = true, bool reserved = false);
    // Loads into the texture cache (shared with later loads of the same name); negative on failure.
    int LoadTexture(const wchar_t* name, bool loadNow, bool reserved);
    // Loads with the image's own size remembered (GetTextureRealSize); negative on failure.
    int LoadTextureReal(const wchar_t* name, CTexture& texture);
    int GetTextureRealSize(const CTexture& texture, float& width, float& height) const;
    // CPU-writable texture; negative on failure.
    int CreateTexture(CTexture& texture, int width, int height, int levels, unsigned usage, int format,
                      int pool);
    // Replaces any buffer the object holds; negative on failure.
    int CreateVertexBuffer(unsigned length, unsigned stride, unsigned usage, unsigned fvf, int pool,
                           CVertexBuffer& buffer);
    // One named model of a model file (null name or "": every model as sub-meshes in file order); flags as
    // ELoadFlags. Negative on failure (logged).
    int LoadMesh(const wchar_t* file, CMesh& mesh, const wchar_t* modelName, unsigned long flags,
                 int reserved = 0);
    int LoadMesh(const wchar_t* file, CMesh& mesh, int index, unsigned long flags, int reserved = 0);
    // A point model (null name: the first point object). Negative on failure.
    int LoadMesh(const wchar_t* file, CMeshPoint& points, const wchar_t* modelName, unsigned long flags,
                 int reserved = 0);
    // Number of models in a file (0 when missing or empty).
    int GetCountModel(const wchar_t* file);
    int GetMatrixTransform(Mat4f& m, const wchar_t* file, const wchar_t* modelName);
    int GetAABBox(SAABBox& box, const wchar_t* file, const wchar_t* modelName);

    // ---- drawing ------------------------------------------------------------------------------------------
    int BindTexture(int stage, const CTexture& texture);
    int BindTexture(int stage, std::nullptr_t);
    int SetVertexBuffer(int stream, const CVertexBuffer& buffer, unsigned offset);
    // From the bound buffers; negative (nothing drawn) when a needed stream holds no buffer, the range
    // exceeds it or the buffer is locked (logged), or without a declaration.
    int DrawPrimitive(int type, unsigned startVertex, unsigned primitiveCount);
    // From user memory with the bound declaration's stream 0 layout.
    int DrawPrimitiveUP(int type, unsigned primitiveCount, const void* vertices, unsigned stride);
    // RenderMesh(mesh, a, b) = RenderMeshEx(mesh, 0, 0, 1, 1) (a, b passed through).
    int RenderMesh(const CBaseMesh& mesh, int a = 0, int b = 1);
    // Each sub-mesh draws with its own stage-0 texture and its stage-1 texture (the bound one when it has
    // none); the bound textures are as before afterwards. A locked sub-mesh buffer is not drawn (logged).
    // keepBoundTexture: draw with the texture bound on stage 0 instead of the mesh's; keepBoundRenderSeting:
    // keep the bound setting instead of the sub-meshes'; applyMaterial / applyAlpha: take the colour / alpha
    // from the sub-mesh (else from SetMaterial).
    int RenderMeshEx(const CBaseMesh& mesh, int keepBoundTexture, int keepBoundRenderSeting,
                     int applyMaterial, int applyAlpha);

    // ---- fonts and text -----------------------------------------------------------------------------------
    // Registers a bitmap font (glyph texture, optional effect texture, metrics file). Negative on failure.
    int AddResourceFont(const wchar_t* fontName, const wchar_t* fileFont, const wchar_t* fileMetrik);
    int AddResourceFont(const wchar_t* fileFont, const wchar_t* fileMetrik);
    int AddResourceFontEffect(const wchar_t* fontName, const wchar_t* fileFont, const wchar_t* fileEffect,
                              const wchar_t* fileMetrik);
    int AddResourceFontEffect(const wchar_t* fileFont, const wchar_t* fileEffect, const wchar_t* fileMetrik);
    // resource 1: a registered bitmap font; dynamic 1 (or no such registration): a TrueType face, name being
    // a .ttf file name or a family ("DejaVu Sans"). An empty name creates nothing. Negative on failure.
    int CreateFontW(CFont& font, const wchar_t* name, int height, int bold, int dynamic, int resource,
                    int maxChar);
    // Text in a rectangle (layout units under SetTransform2DWorld2D, else design units); length 0: whole
    // text. format: 2 centred, 4 left, 8 right (and 16 centred vertically). Negative on failure.
    int DrawTextW(const CFont& font, const SFRect& rect, const wchar_t* text, int length, uint32_t color,
                  unsigned format);
    // With a second pass: effectMode 1 shadow (offset 1, 1, shadow setting) in effectColor, 4 effect pass
    // with the font's effect setting, 5 both.
    int DrawTextW(const CFont& font, const SFRect& rect, const wchar_t* text, int length, uint32_t color,
                  unsigned format, uint32_t effectColor, unsigned effectMode);

    // ---- statistics (tests, benchmarks) -------------------------------------------------------------------
    unsigned GetDrawCallCount() const;
    void ResetDrawCallCount();

    SRenderSystemImpl* Impl() { return m_impl.get(); }

private:
    std::unique_ptr<SRenderSystemImpl> m_impl;
};

} // namespace kvrcore
