#pragma once
// Drawing and event helpers shared by the per-region classes: entries marked for custom drawing, objects
// drawn behind a cut-out mask and the glint render setting.
#include <initializer_list>
#include <string>

#include "Regions/BaseRegion.h"

namespace regiondraw {

// How a part behind a mask is drawn: an animation's own model at its height, only while it plays; a plain
// object at its height; a plain object where it stands.
enum class EPart { kAnimated, kPlain, kInPlace };

// One object drawn behind a mask on a trigger's turn; name null means the trigger entry itself.
struct SMaskedPart {
    const wchar_t* name;
    float height;
    EPart kind;
};

// The event (any letter case) is that name.
bool IsEvent(const wchar_t* event, const wchar_t* name);
// The entry's model name (any letter case) is that name.
bool IsEntry(const SBackRenderObject& entry, const wchar_t* name);
void MarkCustom(CBaseRegion& region, std::initializer_list<const wchar_t*> names);
// Depth on, the mask at its height with the truncate pass, the parts at theirs, depth off; what is missing is
// skipped. trigger names the entry whose turn it is.
void RenderMasked(CBaseRegion& region, const wchar_t* mask, float maskHeight, const std::wstring& trigger,
                  std::initializer_list<SMaskedPart> parts);
// The masked drawing of an entry that draws only itself: true when the entry is the mask (nothing drawn) or
// one of the triggers.
bool RenderMaskedSelf(CBaseRegion& region, const SBackRenderObject& entry, const wchar_t* mask,
                      float maskHeight, std::initializer_list<const wchar_t*> triggers, float height,
                      EPart kind);
// The mask object moved to height y on its own x and z and drawn with the truncate pass (when present).
void RenderMaskAt(CBaseRegion& region, const wchar_t* mask, float y);
// The id of the glint render setting.
int GlintSettingId();
// An animation glint gets the glint setting on the sub-meshes of that mesh and alpha 1.
void ApplyGlintMaterial(CBaseRegion& region, const wchar_t* object, const wchar_t* mesh);
// The entry of that name is drawn as the overlay of its animation's own model while the animation plays
// (nothing while it is at rest); false for any other entry.
bool RenderPlayingOverlay(CBaseRegion& region, const SBackRenderObject& entry, const wchar_t* name);
// The object as a CMaxAnim whose animation is under way, else null.
CMaxAnim* PlayingAnim(CBaseRegion& region, const wchar_t* name);
// Depth testing of what is drawn next.
void SetDepth(int on);

} // namespace regiondraw
