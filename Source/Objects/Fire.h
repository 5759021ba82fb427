#pragma once
// A flickering fire on one flat quad: the quad is the bounding box of a scene model, its texture is computed
// every few hundredths of a second from a grid of integer heats shown through a palette.
#include <cstdint>
#include <string>
#include <vector>

#include "KVRCore/Mesh.h"
#include "KVRCore/RenderTypes.h"
#include "KVRCore/Texture.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrcore {
class CRenderSystem;
}

// What Load reads and InitFire builds from.
struct SFireParams {
    kvrgame::Vec3f position{0, 0, 0};
    kvrgame::Vec3f corner[4]; // strip order: (min x, max z), (max x, max z), (min x, min z), (max x, min z)
    float stepTime = 0.1f;
    bool defaultPalette = false;
    int width = 16;
    int height = 16;
    float koefRand = 0.1f;
    std::wstring nameRender = L"MT_FIRE";
    int koefUgasanie = 1;
    float alpha = 1.0f;
    std::wstring texturePalitra;
};

class CFire : public kvrgame::CBaseGeometryObject {
public:
    static constexpr int kMinGrid = 16;
    static constexpr int kMaxStepsPerUpdate = 5;
    static constexpr int kDefaultPaletteSize = 100;

    struct SVertexTextureCoord {
        float x, y, z, u, v;
    };

    explicit CFire(kvrgame::CGameCore* core);
    ~CFire() override;

    using kvrgame::CBaseGeometryObject::Load;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    float GetAlpha() override;

    virtual int InitFire(const SFireParams& params);
    // Taken only for 0 < k < 50.
    virtual void SetKoefUgasanie(int k);
    // The base point of the flame in world units (the middle of the quad's low edge).
    virtual kvrgame::Vec3f& GetFirePosition(kvrgame::Vec3f& out);

    // The default palette (100 entries) the fire shows without a palette texture.
    static std::vector<uint32_t> DefaultPalette();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetPaletteSize() const { return static_cast<int>(m_palette.size()); }
    int GetKoefUgasanie() const { return m_koefUgasanie; }
    float GetStepTime() const { return m_stepTime; }
    float GetAccumulator() const { return m_accumulator; }
    int GetHeat(int row, int column) const { return static_cast<int>(m_heat[Cell(row, column)]); }
    uint32_t GetColor(int row, int column) const { return m_color[Cell(row, column)]; }
    const kvrcore::CTexture& GetTexture() const { return m_texture; }
    const SVertexTextureCoord* GetVertices() const { return m_vertices; }

private:
    size_t Cell(int row, int column) const { return static_cast<size_t>(row) * m_width + column; }
    void Seed();
    void Spread();
    void SetHeat(size_t k, int32_t heat);
    void Upload();

    kvrcore::CRenderSystem* m_render = nullptr;
    SVertexTextureCoord m_vertices[4] = {};
    kvrcore::CTexture m_texture;
    std::vector<int32_t> m_heat;
    std::vector<uint32_t> m_color;
    std::vector<uint32_t> m_palette;
    int m_width = 0;
    int m_height = 0;
    float m_stepTime = 0.0f;
    float m_accumulator = 0.0f;
    float m_koefRand = 0.0f;
    int m_koefUgasanie = 1;
    int m_seting = -1;
    int m_declaration = -1;
    kvrcore::SMaterial m_material;
    std::wstring m_modelFile;
    std::wstring m_modelName;
};
