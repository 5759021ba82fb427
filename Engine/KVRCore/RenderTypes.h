#pragma once
// Records, constants and matrix helpers shared by the render system and its resources. The numbers are the
// Direct3D 9 values the game passes; the render system emulates them on OpenGL.
#include <cstdint>

#include "KVRCore/KVRMath.h"

namespace kvrcore {

using Mat4f = kvrmath::Mat4<float>;
using Vec3f = kvrmath::Vec3<float>;

// Window handle handed between the window, render and input systems. Opaque: only the engine's own
// implementation knows the window behind it (KVRCore/SdlEdge.h).
struct SWindowHandle;
using KVRHWND = SWindowHandle*;

// ---- Direct3D 9 numbers ---------------------------------------------------------------------------------
enum ETransformState : int {
    TS_VIEW = 2,
    TS_PROJECTION = 3,
    TS_TEXTURE0 = 16,
    TS_TEXTURE1 = 17,
    TS_WORLD = 256,
};

enum ERenderState : int {
    RS_ZENABLE = 7,
    RS_ZWRITEENABLE = 14,
    RS_ALPHATESTENABLE = 15,
    RS_SRCBLEND = 19,
    RS_DESTBLEND = 20,
    RS_CULLMODE = 22,
    RS_ALPHAREF = 24,
    RS_ALPHABLENDENABLE = 27,
    RS_SPECULARENABLE = 29,
    RS_LIGHTING = 137,
    RS_AMBIENT = 139,
};

enum EBlend : int {
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
};

enum ECull : int { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };

enum ETextureStageState : int {
    TSS_COLOROP = 1,
    TSS_ALPHAOP = 4,
    TSS_TEXCOORDINDEX = 11,
    TSS_TEXTURETRANSFORMFLAGS = 24,
};

// Texture-coordinate index: camera-space position as input.
constexpr unsigned TSS_TCI_CAMERASPACEPOSITION = 0x20000;
// Texture-transform flags: off / two coordinates.
constexpr unsigned TTFF_DISABLE = 0;
constexpr unsigned TTFF_COUNT2 = 2;

enum EPrimitiveType : int {
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5
};

// Flexible vertex formats.
constexpr unsigned FVF_XYZ = 0x002;
constexpr unsigned FVF_NORMAL = 0x010;
constexpr unsigned FVF_DIFFUSE = 0x040;
constexpr unsigned FVF_TEX1 = 0x100;

enum EPool : int { POOL_DEFAULT = 0, POOL_MANAGED = 1, POOL_SYSTEMMEM = 2 };
enum EFormat : int { FMT_A8R8G8B8 = 21, FMT_X8R8G8B8 = 22 };
constexpr unsigned LOCK_READONLY = 0x10; // no write: the image is neither copied nor uploaded again
constexpr unsigned LOCK_NOSYSLOCK = 0x800;

enum ELightType : int { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

// Load flags of every engine loader.
enum ELoadFlags : unsigned long {
    LOAD_GEOMETRY = 1, // create geometry buffers now
    LOAD_TEXTURES = 2, // load textures now
    LOAD_RESERVED = 4,
    LOAD_CPU_COPY = 8, // keep a CPU copy of the geometry (sub-mesh locks, picking, reloads)
};

// ---- records ----------------------------------------------------------------------------------------------
struct SColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};

// ARGB (alpha in the top byte) <-> float colour.
SColorValue ColorFromARGB(uint32_t argb);
uint32_t ARGBFromColor(const SColorValue& c);

// The Direct3D material: colours and specular power.
struct SMaterial {
    SColorValue Diffuse;
    SColorValue Ambient;
    SColorValue Specular;
    SColorValue Emissive;
    float Power = 0;
};

// A light; only directional lights (type 3) light anything.
struct SLight {
    int Type = LIGHT_DIRECTIONAL;
    SColorValue Diffuse{1, 1, 1, 1};
    SColorValue Specular;
    SColorValue Ambient;
    Vec3f Position;
    Vec3f Direction{0, -1, 0};
};

struct SAABBox {
    Vec3f Min;
    Vec3f Max;
};

// Integer rectangle (right and bottom exclusive).
struct SRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Text rectangle: edges in layout units and two scale factors (1 = as laid out).
struct SFRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    float scaleX = 1, scaleY = 1;
};

struct SSurfaceDesc {
    int Format = 0;
    int Width = 0;
    int Height = 0;
};

struct SLockedRect {
    int Pitch = 0;
    void* pBits = nullptr;
};

// ---- matrix helpers in the Direct3D (left-handed, row-vector) convention
// -----------------------------------
Mat4f MatrixLookAtLH(const Vec3f& eye, const Vec3f& at, const Vec3f& up);
Mat4f MatrixOrthoLH(float width, float height, float zNear, float zFar);
Mat4f MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

// The interface camera: a 1024 x 768 orthographic view from (0, 1010, 0) down the y axis, up (0, 0, 1), near
// 0.1, far 1110. widthScale widens the horizontal extent (wide mode).
Mat4f DesignViewMatrix();
Mat4f DesignProjectionMatrix(float widthScale = 1.0f);

constexpr int DESIGN_WIDTH = 1024;
constexpr int DESIGN_HEIGHT = 768;

} // namespace kvrcore
