/*
 * Matches events and render entries by name and draws objects through a cut-out mask. The region
 * classes mark entries as custom, then pass each one here on its turn; a true answer means the
 * entry is dealt with, even if nothing was drawn. RenderMasked does the shared work and the other
 * masked drawing builds on it. Objects are looked up by name on each call, so nothing is kept
 * between frames.
 */
#include "Regions/RegionDraw.h"

#include "Game.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Objects/AnimObject3D.h"
#include "Objects/MaxAnim.h"

namespace regiondraw {

bool IsEvent(const wchar_t* event, const wchar_t* name) {
    return event && kvrcore::EqualsNoCase(event, name);
}

bool IsEntry(const SBackRenderObject& entry, const wchar_t* name) {
    return kvrcore::EqualsNoCase(entry.nameModel, name);
}

void MarkCustom(CBaseRegion& region, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) region.SetObjectCustomRender(name, 1);
}

void SetDepth(int on) {
    if (g_renderSystem) g_renderSystem->SetZEnable(on);
}

// Null both for a missing animation and for one at rest, so callers need a single test.
CMaxAnim* PlayingAnim(CBaseRegion& region, const wchar_t* name) {
    CMaxAnim* anim = region.GetMaxAnim(name);
    return anim && anim->IsPlaying() ? anim : nullptr;
}

void RenderMasked(CBaseRegion& region, const wchar_t* mask, float maskHeight, const std::wstring& trigger,
                  std::initializer_list<SMaskedPart> parts) {
    // The mask is drawn before the parts, with depth on, so that it can cut them.
    SetDepth(1);
    if (kvrgame::CStaticObject3D* m = region.GetStaticObject(mask)) {
        m->SetPositionY3D(maskHeight);
        m->RenderTruncateTexture();
    }
    for (const SMaskedPart& part : parts) {
        // A null name draws the trigger entry itself, which lets one part description serve many
        // entries.
        const wchar_t* name = part.name ? part.name : trigger.c_str();
        if (part.kind == EPart::kAnimated) {
            CMaxAnim* anim = PlayingAnim(region, name);
            if (anim && anim->GetModel()) {
                anim->GetModel()->SetPositionY3D(part.height);
                anim->GetModel()->Render();
            }
        } else if (kvrgame::CBaseGeometryObject* object = region.GetGeometryObject(name)) {
            // Only a plain part is moved; kInPlace ignores the height given and leaves the object
            // where it stands.
            if (part.kind == EPart::kPlain) object->SetPositionY3D(part.height);
            object->Render();
        }
    }
    // Depth is switched off whatever it was before, so a caller that wants it on must set it
    // again.
    SetDepth(0);
}

bool RenderMaskedSelf(CBaseRegion& region, const SBackRenderObject& entry, const wchar_t* mask,
                      float maskHeight, std::initializer_list<const wchar_t*> triggers, float height,
                      EPart kind) {
    // The mask's own entry is claimed without drawing, because the mask is drawn again on the turn
    // of each trigger.
    if (IsEntry(entry, mask)) return true;
    for (const wchar_t* trigger : triggers)
        if (IsEntry(entry, trigger)) {
            RenderMasked(region, mask, maskHeight, entry.nameModel, {{nullptr, height, kind}});
            return true;
        }
    return false;
}

void RenderMaskAt(CBaseRegion& region, const wchar_t* mask, float y) {
    if (kvrgame::CStaticObject3D* m = region.GetStaticObject(mask)) {
        const kvrmath::Vec3<float> p = m->GetPosition3D();
        m->SetPosition3D({p.x, y, p.z});
        m->RenderTruncateTexture();
    }
}

bool RenderPlayingOverlay(CBaseRegion& region, const SBackRenderObject& entry, const wchar_t* name) {
    if (!IsEntry(entry, name)) return false;
    if (CMaxAnim* anim = PlayingAnim(region, name))
        if (anim->GetModel()) anim->RenderOverlay(anim->GetModel()->GetAlpha());
    return true;
}

int GlintSettingId() {
    // Without a render system the id is -1.
    return g_renderSystem ? g_renderSystem->GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH_OVERLAY2") : -1;
}

void ApplyGlintMaterial(CBaseRegion& region, const wchar_t* object, const wchar_t* mesh) {
    if (CAnimObject3D* glint = region.GetAnimObject3D(object)) {
        glint->SetRenderSeting(mesh, GlintSettingId());
        glint->SetAlpha(1.0f);
    }
}

} // namespace regiondraw
