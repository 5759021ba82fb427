/*
 * Computes a flickering fire texture on the CPU and draws it on one quad. Load takes the quad and
 * position from a model's bounding box and transform, reads the settings and passes them to
 * InitFire, which creates the texture, palette and grids. Update turns elapsed time into fixed
 * steps of Seed then Spread and uploads the colours once; Render draws the last upload. Each heat
 * is an index into the palette, so the palette must be filled before any cell is heated.
 */
#include "Objects/Fire.h"

#include <algorithm>
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Objects/MeshLoad.h"
#include "Xml/XmlUtil.h"

namespace {

constexpr unsigned kLockWhole = kvrcore::LOCK_NOSYSLOCK;
constexpr int kSeedRow = 2;
constexpr int kSeedHalfBand = 8;
// A cell spreads only when all four of these bits are clear in its random draw, about one time in
// sixteen if the bits are evenly spread.
constexpr int kSpreadMask = 0x311;
constexpr int kSideLoss = 3;

// The whole texture written from (or, with pixels null, cleared to) width x height ARGB values.
bool WriteTexture(kvrcore::CTexture& texture, const uint32_t* pixels, int width, int height) {
    kvrcore::SLockedRect rect;
    if (texture.LockRect(0, rect, nullptr, kLockWhole) < 0 || !rect.pBits) return false;
    auto* row = static_cast<uint8_t*>(rect.pBits);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Goes row by row because the locked Pitch can be larger than width x 4 bytes.
    for (int y = 0; y < height; ++y, row += rect.Pitch) {
        if (pixels)
            std::memcpy(row, pixels + static_cast<size_t>(y) * width, rowBytes);
        else
            std::memset(row, 0, rowBytes);
    }
    texture.UnlockRect(0);
    return true;
}

} // namespace

CFire::CFire(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0), m_render(core ? core->GetRender() : nullptr) {}

CFire::~CFire() {
    CFire::Release(0);
}

std::vector<uint32_t> CFire::DefaultPalette() {
    // Entries 0-9 are transparent black. From 10 on a running value v starts at 90 and rises by 1.58 an entry
    // (capped at 254): it is the alpha and, scaled by 3/4, the green, over a full red; a second value w rises
    // by 7.28 an entry from entry 66 on (capped at 254) and is the blue, so the hottest heats turn white.
    // The last entry repeats the one before it.
    std::vector<uint32_t> palette(kDefaultPaletteSize, 0u);
    float v = 90.0f, w = 0.0f;
    // Entry 10 gets alpha 90, green 67 and blue 0; entry 98 gets about 229, 171 and 240, so
    // neither cap is reached at this palette size.
    for (int i = 10; i < kDefaultPaletteSize - 1; ++i) {
        if (i >= 66) w = std::min(254.0f, w + 7.28f);
        const auto a = static_cast<uint32_t>(v), g = static_cast<uint32_t>(v * 0.75f), b = static_cast<uint32_t>(w);
        palette[static_cast<size_t>(i)] = a << 24 | 0xFFu << 16 | g << 8 | b;
        v = std::min(254.0f, v + 1.58f);
    }
    palette[kDefaultPaletteSize - 1] = palette[kDefaultPaletteSize - 2];
    return palette;
}

long CFire::Release(int flags) {
    m_heat.clear();
    m_color.clear();
    m_palette.clear();
    m_width = m_height = 0;
    m_texture.Release(0);
    m_modelFile.clear();
    m_modelName.clear();
    return CBaseGeometryObject::Release(flags);
}

long CFire::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long) {
    std::wstring file, model;
    if (!effects::BeginMeshLoad(m_render, properties, sceneFile, L"No_find attribute NameModel", file, model))
        return E_FAIL;
    kvrcore::CMesh mesh;
    if (m_render->LoadMesh(file.c_str(), mesh, model.c_str(), 3, 0) < 0) {
        KVR_LOG_ERROR(L"Load mesh for fire");
        return E_FAIL;
    }
    // Kept so that LoadTransformForMesh can load the same model again later.
    m_modelFile = file;
    m_modelName = model;
    SFireParams p;
    const kvrcore::SAABBox& box = mesh.GetBox();
    const kvrgame::Mat4f& t = mesh.GetTransform();
    p.position = {t.m[12], t.m[13], t.m[14]};
    // y follows x, so seen from above the quad runs along the box's diagonal, from (min x, min y)
    // to (max x, max y).
    p.corner[0] = {box.Min.x, box.Min.y, box.Max.z};
    p.corner[1] = {box.Max.x, box.Max.y, box.Max.z};
    p.corner[2] = {box.Min.x, box.Min.y, box.Min.z};
    p.corner[3] = {box.Max.x, box.Max.y, box.Min.z};
    p.defaultPalette = true;
    mesh.Release(0);

    p.stepTime = kvrxml::AttrFloat(properties, "DeltaTime", 0.1f);
    // The negated test replaces NaN as well, which would never pass the loop test in Update.
    if (!(p.stepTime > 0.0f)) p.stepTime = 0.1f;
    // Seed lights columns width / 2 - 8 to width / 2 + 7, which at the minimum of 16 is exactly 0
    // to 15; a narrower grid would be written outside its row.
    p.width = std::max(kMinGrid, kvrxml::AttrInt(properties, "TSizeX", kMinGrid));
    p.height = std::max(kMinGrid, kvrxml::AttrInt(properties, "TSizeY", kMinGrid));
    p.koefRand = kvrxml::AttrFloat(properties, "KoefRand", 0.1f);
    if (!(p.koefRand > 0.0f)) p.koefRand = 0.1f;
    kvrxml::AttrW(properties, "NameRender", p.nameRender);
    p.koefUgasanie = std::max(1, kvrxml::AttrInt(properties, "KoefUgasanie", 1));
    p.alpha = std::clamp(kvrxml::AttrFloat(properties, "Alpha", 1.0f), 0.0f, 1.0f);
    kvrxml::AttrW(properties, "TexturePalitra", p.texturePalitra);
    if (!InitFire(p)) {
        KVR_LOG_ERROR(L"Init fire from xml.");
        return E_FAIL;
    }
    return 0;
}

// Returns 1 on success and 0 on failure, unlike Load, where a negative value means failure. The
// old grids are dropped first, so a failure before they are refilled leaves Update idle.
int CFire::InitFire(const SFireParams& p) {
    if (!m_render) {
        KVR_LOG_ERROR(L"Null render system.");
        return 0;
    }
    if (p.width < kMinGrid || p.height < kMinGrid) return 0;
    m_heat.clear();
    m_color.clear();
    m_palette.clear();
    m_width = p.width;
    m_height = p.height;
    m_koefRand = p.koefRand;
    m_texture.Release(0);
    if (m_render->CreateTexture(m_texture, m_width, m_height, 1, 0, kvrcore::FMT_A8R8G8B8, kvrcore::POOL_MANAGED) <
        0) {
        KVR_LOG_ERROR(L"Create texture fire");
        m_width = m_height = 0;
        return 0;
    }
    // v is 0 on the low edge, so row 0 of the grid is the bottom of the flame and larger row
    // numbers lie higher.
    m_vertices[0] = {p.corner[0].x, p.corner[0].y, p.corner[0].z, 0.0f, 0.99f};
    m_vertices[1] = {p.corner[1].x, p.corner[1].y, p.corner[1].z, 1.0f, 0.99f};
    m_vertices[2] = {p.corner[2].x, p.corner[2].y, p.corner[2].z, 0.0f, 0.0f};
    m_vertices[3] = {p.corner[3].x, p.corner[3].y, p.corner[3].z, 1.0f, 0.0f};
    m_stepTime = m_accumulator = 0.0f;

    bool useDefault = p.defaultPalette;
    if (!p.texturePalitra.empty()) {
        kvrcore::CTexture palette;
        if (m_render->LoadTexture(p.texturePalitra.c_str(), palette, true, false) >= 0 &&
            palette.GetLevelDesc(0).Format == kvrcore::FMT_A8R8G8B8) {
            const int w = palette.GetWidth(), h = palette.GetHeight();
            kvrcore::SLockedRect rect;
            if (w > 0 && h > 0 && palette.LockRect(0, rect, nullptr, kLockWhole | kvrcore::LOCK_READONLY) >= 0 &&
                rect.pBits) {
                // The rows are joined into one line, so a 16 x 2 texture gives 32 heats and its
                // last texel is the hottest.
                m_palette.resize(static_cast<size_t>(w) * h);
                const auto* row = static_cast<const uint8_t*>(rect.pBits);
                for (int y = 0; y < h; ++y, row += rect.Pitch)
                    std::memcpy(m_palette.data() + static_cast<size_t>(y) * w, row, static_cast<size_t>(w) * 4);
                palette.UnlockRect(0);
                useDefault = false;
            }
        }
        palette.Release(0);
    }
    if (useDefault) m_palette = DefaultPalette();
    // Seed takes size - 1 as the hottest heat and SetHeat indexes without a check, so an empty
    // palette has to end here.
    if (m_palette.empty()) return 0;

    const size_t cells = static_cast<size_t>(m_width) * m_height;
    m_heat.assign(cells, 0);
    m_color.assign(cells, 0u);
    WriteTexture(m_texture, nullptr, m_width, m_height);
    m_stepTime = p.stepTime;
    m_accumulator = 0.0f;
    m_koefUgasanie = p.koefUgasanie;

    m_seting = m_render->GetRenderSetingID(p.nameRender.c_str());
    if (m_seting == -1) {
        KVR_LOG_ERROR(L"No find render seting %s", p.nameRender.c_str());
        return 0;
    }
    m_declaration = m_render->GetDeclarationID(L"XYZTex1");
    if (m_declaration == -1) {
        KVR_LOG_ERROR(L"No find declaration XYZTex1");
        return 0;
    }
    m_material = kvrcore::SMaterial{};
    m_material.Diffuse = {1, 1, 1, p.alpha};
    m_material.Ambient = {1, 1, 1, p.alpha};
    m_position = p.position;
    m_direction = {0, 0, 1};
    m_up = {0, 1, 0};
    m_scale = {1, 1, 1};
    UpdateTempMatrix();
    return 1;
}

void CFire::SetKoefUgasanie(int k) {
    if (k > 0 && k < 50) m_koefUgasanie = k;
}

kvrgame::Vec3f& CFire::GetFirePosition(kvrgame::Vec3f& out) {
    // Only the translation is applied: position (100, 50, 0) with x from -20 to 40 and a low edge
    // of -5 gives (110, 50, -5).
    out = {m_position.x + (m_vertices[0].x + m_vertices[1].x) * 0.5f, m_position.y, m_position.z + m_vertices[2].z};
    return out;
}

void CFire::SetHeat(size_t k, int32_t heat) {
    // The heat must be a valid palette index. Seed uses the last one and Spread only lowers heats,
    // stopping at 0, which keeps this true.
    m_heat[k] = heat;
    m_color[k] = m_palette[static_cast<size_t>(heat)];
}

void CFire::Seed() {
    const int hottest = static_cast<int>(m_palette.size()) - 1;
    // Each of the 16 middle columns has its own draw, so a m_koefRand of 0.1 lights 1.6 cells a
    // step on average.
    for (int c = m_width / 2 - kSeedHalfBand; c <= m_width / 2 + kSeedHalfBand - 1; ++c)
        if (m_koefRand > RandomFloat01()) SetHeat(Cell(kSeedRow, c), hottest);
}

// Works in place in one pass of rising index, so a cell heated further on can itself spread in the
// same step. With heat 99 and a loss of 1, the cell, the one below and the two above become 98 and
// both sides 95, even where they were hotter.
void CFire::Spread() {
    const size_t w = static_cast<size_t>(m_width);
    const size_t total = w * static_cast<size_t>(m_height);
    for (size_t k = 0; k < total; ++k) {
        // Drawn before the heat test, so a pass takes the same number of random values whatever is
        // burning.
        if (kvrcore::GameRandom().Rand() & kSpreadMask) continue;
        if (m_heat[k] < 1) continue;
        const int32_t h = std::max(0, m_heat[k] - m_koefUgasanie);
        SetHeat(k, h);
        if (k >= w) SetHeat(k - w, h);
        // The bound looks one row past the target, so the top row is never heated and keeps its
        // cleared colour.
        if (k + 2 * w < total) SetHeat(k + w, h);
        if (k + 3 * w < total) SetHeat(k + 2 * w, h);
        const int32_t side = std::max(0, h - kSideLoss);
        if (k % w != 0) SetHeat(k - 1, side);
        // The first test stops a wrap into the next row; the second keeps sideways spread out of
        // the last column.
        if ((k + 1) % w != 0 && (k + 2) % w != 0) SetHeat(k + 1, side);
    }
}

void CFire::Upload() {
    m_texture.GetLevelDesc(0);
    WriteTexture(m_texture, m_color.data(), m_width, m_height);
}

long CFire::Update(float dt, kvrgame::CMouseCursor*) {
    if (m_heat.empty() || m_color.empty() || m_palette.empty()) return 0;
    m_accumulator += effects::SaneDt(dt);
    int steps = 0;
    // With a step of 0.1, an update of 0.25 from zero runs two steps and carries 0.05 over. Seed
    // goes first so that fresh heat can spread in the same step.
    while (m_stepTime <= m_accumulator) {
        m_accumulator -= m_stepTime;
        Seed();
        Spread();
        // At most five steps an update; the rest of the time is dropped.
        if (++steps == kMaxStepsPerUpdate) {
            m_accumulator = 0.0f;
            break;
        }
    }
    if (steps > 0) Upload();
    return 0;
}

long CFire::Render() {
    if (!m_render || m_texture.Empty()) return 0;
    m_render->SetTransform(kvrcore::TS_WORLD, m_temp);
    m_render->SetMaterial(m_material);
    m_render->BindDeclaration(m_declaration);
    m_render->BindRenderSeting(m_seting, 1, 0);
    m_render->BindTexture(0, m_texture);
    m_render->DrawPrimitiveUP(kvrcore::PT_TRIANGLESTRIP, 2, m_vertices, sizeof(SVertexTextureCoord));
    return 0;
}

void CFire::LoadTransformForMesh() {
    CBaseGeometryObject::LoadTransformForMesh();
    if (!m_render || m_modelFile.empty() || m_modelName.empty()) return;
    // Loaded again only for its transform; the quad, texture and heats stay as they are.
    kvrcore::CMesh mesh;
    if (m_render->LoadMesh(m_modelFile.c_str(), mesh, m_modelName.c_str(), 3, 0) < 0) {
        KVR_LOG_ERROR(L"Load mesh for fire");
        return;
    }
    SetLocationMatrix3D(mesh.GetTransform());
    mesh.Release(0);
}

void CFire::SetAlpha(float alpha) {
    // Values out of range, and NaN, leave the old alpha in place, whereas Load clamps its
    // attribute.
    if (!(alpha >= 0.0f && alpha <= 1.0f)) return;
    m_material.Diffuse.a = alpha;
    m_material.Ambient.a = alpha;
}

float CFire::GetAlpha() {
    return m_material.Diffuse.a;
}
