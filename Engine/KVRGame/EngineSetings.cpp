/*
 * Registers the render settings and vertex layouts of the game layer's own passes, and draws
 * single quads with them. Each getter looks its entry up by name in the render system's manager
 * and adds it when missing, so no id is stored here and repeated calls do not register twice. The
 * two draw functions fetch both ids first, then bind setting, layout and texture before drawing.
 */
#include "KVRGame/EngineSetings.h"

#include "KVRCore/RenderSystem.h"

namespace kvrgame {

namespace {
// In the order of EEngineSeting, which indexes this table; a new setting needs its name at the
// same position.
const wchar_t* const kNames[ES_COUNT] = {L"KVRGAME_OVERLAY", L"KVRGAME_SHADOW", L"KVRGAME_TRUNCATE",
                                         L"KVRGAME_SOLID", L"KVRGAME_TEXTURED"};
}

int GetEngineSetingID(kvrcore::CRenderSystem* render, EEngineSeting which) {
    if (!render || which < 0 || which >= ES_COUNT) return -1;
    kvrcore::CRenderSetingsManager* manager = render->GetRenderSetingsManager();
    if (!manager) return -1;
    int id = manager->GetRenderSetingID(kNames[which]);
    if (id >= 0) return id;
    kvrcore::SRenderSeting s;
    s.Name = kNames[which];
    switch (which) {
    case ES_OVERLAY:
        // Result is source * alpha + frame: a source of 100 at alpha 0.5 over 80 gives 130. Depth
        // is not written, so the glow does not hide what is drawn later.
        s.SrcBlend = kvrcore::BLEND_SRCALPHA;
        s.DestBlend = kvrcore::BLEND_ONE;
        s.ZWrite = 0;
        break;
    case ES_SHADOW:
        s.UseVertexColor = false;
        s.ColorOp[0] = kvrcore::TOP_SELECTARG2;
        s.AlphaOp[0] = kvrcore::TOP_MODULATE;
        s.ZWrite = 0;
        break;
    case ES_TRUNCATE:
        // Zero times the source plus one times the frame leaves the colour as it was; the pass
        // exists for its depth writes.
        s.SrcBlend = kvrcore::BLEND_ZERO;
        s.DestBlend = kvrcore::BLEND_ONE;
        s.AlphaTest = true;
        s.AlphaRef = 127;
        s.ZWrite = 1;
        break;
    case ES_SOLID:
        s.UseMaterial = false;
        s.ColorOp[0] = kvrcore::TOP_SELECTARG2;
        s.AlphaOp[0] = kvrcore::TOP_SELECTARG2;
        // No depth test and no depth write: fills appear in drawing order, over whatever is
        // already there.
        s.ZEnable = 0;
        s.ZWrite = 0;
        break;
    case ES_TEXTURED:
        s.UseMaterial = false;
        s.ZEnable = 0;
        s.ZWrite = 0;
        s.Filter = 0;
        break;
    default:
        break;
    }
    return manager->AddRenderSeting(s);
}

int GetSolidDeclarationID(kvrcore::CRenderSystem* render) {
    if (!render) return -1;
    kvrcore::CRenderSetingsManager* manager = render->GetRenderSetingsManager();
    if (!manager) return -1;
    const wchar_t* name = L"KVRGAME_XYZDiffuse";
    int id = manager->GetDeclarationID(name);
    if (id >= 0) return id;
    kvrcore::SVertexDeclaration d;
    d.Name = name;
    d.Elements.push_back({0, 0, kvrcore::DECL_FLOAT3, kvrcore::DECL_POSITION, 0});
    d.Elements.push_back({0, 12, kvrcore::DECL_ARGB, kvrcore::DECL_COLOR, 0});
    // Three floats (12 bytes) and a packed colour (4) make 16, which must stay equal to
    // sizeof(SSolidVertex), the stride that DrawSolidQuad passes.
    d.Stride[0] = 16;
    return manager->AddDeclaration(d);
}

} // namespace kvrgame

namespace kvrgame {

int GetTexturedDeclarationID(kvrcore::CRenderSystem* render) {
    if (!render) return -1;
    kvrcore::CRenderSetingsManager* manager = render->GetRenderSetingsManager();
    if (!manager) return -1;
    const wchar_t* name = L"KVRGAME_XYZDiffuseTex1";
    int id = manager->GetDeclarationID(name);
    if (id >= 0) return id;
    kvrcore::SVertexDeclaration d;
    d.Name = name;
    d.Elements.push_back({0, 0, kvrcore::DECL_FLOAT3, kvrcore::DECL_POSITION, 0});
    d.Elements.push_back({0, 12, kvrcore::DECL_ARGB, kvrcore::DECL_COLOR, 0});
    d.Elements.push_back({0, 16, kvrcore::DECL_FLOAT2, kvrcore::DECL_TEXCOORD, 0});
    // The uv pair starts after the 16 bytes of position and colour and adds 8; 24 has to match
    // sizeof(STexturedVertex).
    d.Stride[0] = 24;
    return manager->AddDeclaration(d);
}

int DrawSolidQuad(kvrcore::CRenderSystem* render, const SSolidVertex corners[4]) {
    if (!render) return -1;
    int seting = GetEngineSetingID(render, ES_SOLID);
    int decl = GetSolidDeclarationID(render);
    if (seting < 0 || decl < 0) return -1;
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2. Corners given
    // row by row instead of around the quad would make them overlap and leave a gap.
    SSolidVertex tri[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    render->BindRenderSeting(seting);
    render->BindDeclaration(decl);
    render->BindTexture(0, nullptr);
    return render->DrawPrimitiveUP(kvrcore::PT_TRIANGLELIST, 2, tri, sizeof(SSolidVertex));
}

int DrawTexturedQuad(kvrcore::CRenderSystem* render, const kvrcore::CTexture& texture,
                     const STexturedVertex corners[4]) {
    if (!render || texture.Empty()) return -1;
    int seting = GetEngineSetingID(render, ES_TEXTURED);
    int decl = GetTexturedDeclarationID(render);
    if (seting < 0 || decl < 0) return -1;
    STexturedVertex tri[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    render->BindRenderSeting(seting);
    render->BindDeclaration(decl);
    render->BindTexture(0, texture);
    int r = render->DrawPrimitiveUP(kvrcore::PT_TRIANGLELIST, 2, tri, sizeof(STexturedVertex));
    // Unbound whether or not the draw succeeded, so the texture does not leak into the next pass;
    // the setting and layout remain bound.
    render->BindTexture(0, nullptr);
    return r;
}

} // namespace kvrgame
