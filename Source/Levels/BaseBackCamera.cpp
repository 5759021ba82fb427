// Camera moves: the scene's world matrix zooms in on a point or an object and back out, with the hole
// overlay fading in around the target and the listed camera objects made transparent while it is in.
#include <algorithm>

#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseBack.h"

namespace {

// Half the picture in scene units, and how far the target may lie from the centre.
constexpr float kHalfWidth = 512.0f;
// Limits for the z of a requested target; x is held within kHalfWidth on both sides.
constexpr float kTargetNear = -284.0f;
constexpr float kTargetFar = 384.0f;
// Limits for the z of the camera itself, which ApplyCamera scales down according to the zoom.
constexpr float kViewNear = -270.0f;
constexpr float kViewFar = 384.0f;
constexpr float kOverlayHeight = 245.0f;
// A region's picture lies this much further back.
constexpr float kRegionShift = 50.0f;

float Mix(float a, float b, float g) {
    return a * (1.0f - g) + b * g;
}

} // namespace

// Works only from rest. cameraState is 0 at rest, 1 moving in, 2 held at the target and 3 moving
// back; UpdateCamera makes the steps from 1 to 2 and from 3 to 0.
bool CBaseBack::StartCameraMove(const Vec3f* target, float zoom, float overlayScale, float speed, int flag) {
    if (cameraState != 0) return false;
    cameraTransform = Mat4f::Identity();
    // A zoom below 0 counts as none: it could never arrive.
    zoomParam = zoom > 0.0f ? zoom : 2.0f;
    overlayScaleParam = overlayScale != 0.0f ? overlayScale : 2.0f;
    cameraState = 1;
    zoomStart = 1.0f;
    zoomTarget = zoomParam;
    cameraZoom = 1.0f;
    overlayScaleStart = 2.0f;
    overlayScaleTarget = overlayScaleParam;
    cameraOverlayScale = 2.0f;
    positionStart = Vec3f(0.0f, 0.0f, 0.0f);
    const Vec3f t = target ? *target : Vec3f(0.0f, 0.0f, 0.0f);
    // The height of the target is dropped and the rest clamped: an x of 700 becomes 512.
    positionTarget = Vec3f(std::clamp(t.x, -kHalfWidth, kHalfWidth), 0.0f, std::clamp(t.z, kTargetNear, kTargetFar));
    cameraPosition = positionStart;
    // Must be reset for each move, because ApplyCamera writes an axis of the offset only when it
    // has to clamp the camera on that axis.
    overlayOffset = Vec3f(0.0f, kOverlayHeight, 0.0f);
    // A speed of 0 or below would never arrive either.
    cameraSpeed = speed > 0.0f ? speed : 1.0f;
    overlayFlag = flag;
    cameraProgress = 0.0f;
    UpdateCamera(0.0f, 0);
    SetCameraObjectsAlpha(0.0f);
    return true;
}

// Models are searched before triangles, and a model with an invalid index falls through to the
// triangles. An entry with neither object nor triangle leaves the target at the scene's centre.
bool CBaseBack::StartCameraMoveToObject(const wchar_t* name, float zoom, float overlayScale, float speed, int flag) {
    if (cameraState != 0 || !name) return false;
    Vec3f target(0.0f, 0.0f, 0.0f);
    auto model = modelNames.find(name);
    if (model != modelNames.end() && IsValidIndex(model->second)) {
        const SBackRenderObject& e = entries[static_cast<size_t>(model->second)];
        if (e.object) target = e.object->GetPosition3D();
        else if (e.triangle) target = e.triangle->GetPosition3D();
    } else {
        auto trigger = triangleNames.find(name);
        if (trigger == triangleNames.end() || !IsValidIndex(trigger->second)) return false;
        const SBackRenderObject& e = entries[static_cast<size_t>(trigger->second)];
        if (e.triangle) target = e.triangle->GetPosition3D();
        else if (e.object) target = e.object->GetPosition3D();
    }
    // The result can be ignored, as the only refusal is a cameraState other than 0, ruled out at
    // the top.
    StartCameraMove(&target, zoom, overlayScale, speed, flag);
    SetCameraObjectsAlpha(0.0f);
    return true;
}

bool CBaseBack::StartCameraReturn() {
    if (cameraState != 2) return false;
    cameraState = 3;
    zoomStart = zoomParam;
    zoomTarget = 1.0f;
    cameraZoom = zoomParam;
    overlayScaleStart = overlayScaleParam;
    overlayScaleTarget = 2.0f;
    cameraOverlayScale = overlayScaleParam;
    // Starts from where ApplyCamera left the camera after clamping, not from the old
    // positionTarget, so the picture doesn't jump. The zoom comes from zoomParam, which must be
    // unchanged since the move in, and cameraSpeed is kept too.
    positionStart = cameraPosition;
    positionTarget = Vec3f(0.0f, 0.0f, 0.0f);
    cameraProgress = 0.0f;
    UpdateCamera(0.0f, 0);
    return true;
}

// With force 0 this runs only in mode 2. A forced arrival at the target never ends the mode; a
// forced return ends it only if force is not 2 and mode 2 is active.
void CBaseBack::UpdateCamera(float dt, int force) {
    if (force == 0 && GetActiveMode() != 2) return;
    // Small zooms go faster: at zoom 1.5 a dt of 0.3 counts as 0.4.
    const float step = zoomParam < 2.0f ? dt * (2.0f / zoomParam) : dt;
    cameraProgress += cameraSpeed * step;
    auto placeOverlay = [&](float alpha, float scale) {
        if (!cameraOverlay) return;
        cameraOverlay->SetAlpha(alpha);
        cameraOverlay->SetScale(Vec3f(scale, 1.0f, scale));
    };
    if (cameraState == 1) {
        if (cameraProgress < 0.5f) {
            // The move in ends at progress 0.5 and the return at 1, so going in takes half as
            // long. Progress 0.25 gives g 0.5, and a zoom from 1 to 2 then stands at 1.5.
            const float g = 2.0f * cameraProgress;
            cameraZoom = Mix(zoomStart, zoomTarget, g);
            cameraOverlayScale = Mix(overlayScaleStart, overlayScaleTarget, g);
            cameraPosition = Vec3f(Mix(positionStart.x, positionTarget.x, g), 0.0f,
                                   Mix(positionStart.z, positionTarget.z, g));
            placeOverlay(g, cameraOverlayScale);
            ApplyCamera(true);
        } else {
            placeOverlay(1.0f, overlayScaleTarget);
            cameraZoom = zoomTarget;
            cameraPosition = positionTarget;
            // Set before FinishMode, so that a return started from there finds the state 2 that
            // StartCameraReturn requires.
            cameraState = 2;
            ApplyCamera(true);
            if (force == 0) FinishMode(0);
        }
    } else if (cameraState == 3) {
        if (cameraProgress < 1.0f) {
            // The listed objects come back twice as fast as the camera: half visible at progress
            // 0.25 and full from 0.5 on.
            SetCameraObjectsAlpha(std::min(2.0f * cameraProgress, 1.0f));
            const float g = cameraProgress;
            cameraZoom = Mix(zoomStart, zoomTarget, g);
            cameraOverlayScale = Mix(overlayScaleStart, overlayScaleTarget, g);
            cameraPosition = Vec3f(Mix(positionStart.x, positionTarget.x, g), 0.0f,
                                   Mix(positionStart.z, positionTarget.z, g));
            placeOverlay(1.0f - g, cameraOverlayScale);
            ApplyCamera(false);
        } else {
            placeOverlay(0.0f, overlayScaleTarget);
            SetCameraObjectsAlpha(1.0f);
            // Called after the listed objects are back at alpha 1, so whatever it sets on them is
            // not overwritten here.
            UpdateComplexPieces();
            cameraZoom = zoomTarget;
            cameraPosition = Vec3f(0.0f, 0.0f, 0.0f);
            cameraState = 0;
            ApplyCamera(false);
            // Only the camera's own mode ends here; a forced update runs under whatever mode is in front.
            if (force != 2 && GetActiveMode() == 2) FinishMode(0);
        }
    }
}

// Keeps the view inside the picture and builds the matrix. At zoom 2, h is 0.5 and x may reach
// 256: a position of 400 is cut to 256 and the overlay shifted by (400 - 256) * 2 = 288, so it
// stays over the target. At zoom 1, h is 0 and the camera is pinned to the centre.
void CBaseBack::ApplyCamera(bool moveOverlay) {
    const float zoom = cameraZoom;
    cameraTransform = Mat4f::Identity();
    cameraTransform.m[0] = zoom;
    cameraTransform.m[10] = zoom;
    const float h = zoom != 0.0f ? 1.0f - 1.0f / zoom : 0.0f;
    // A reference, so the clamped position is stored for StartCameraReturn. UpdateCamera works out
    // a new position from start and target on each step, so the cuts don't add up.
    Vec3f& p = cameraPosition;
    if (p.x < -kHalfWidth * h) {
        if (moveOverlay) overlayOffset.x = (p.x + kHalfWidth * h) * zoom;
        p.x = -kHalfWidth * h;
    }
    if (p.x > kHalfWidth * h) {
        if (moveOverlay) overlayOffset.x = (p.x - kHalfWidth * h) * zoom;
        p.x = kHalfWidth * h;
    }
    if (p.z > kViewFar * h) {
        if (moveOverlay) overlayOffset.z = (p.z - kViewFar * h) * zoom;
        p.z = kViewFar * h;
    }
    if (p.z < kViewNear * h) {
        if (moveOverlay) overlayOffset.z = (p.z - kViewNear * h) * zoom;
        p.z = kViewNear * h;
    }
    if (moveOverlay && cameraOverlay) cameraOverlay->SetPosition3D(overlayOffset);
    // The offset is multiplied by the zoom because the scaling is about the origin; this way the
    // scene point at the camera position lands in the centre.
    cameraTransform.m[12] = -p.x * zoom;
    cameraTransform.m[14] = -p.z * zoom + (parent ? kRegionShift : 0.0f);
    ApplyCameraTransform();
}

void CBaseBack::RenderCameraOverlay() {
    if (cameraState != 0 && cameraOverlay && overlayFlag) cameraOverlay->Render();
}

// Goes to rest at once from any state and drops the waiting moves, without calling FinishMode.
void CBaseBack::ResetCamera() {
    zoomParam = 1.0f;
    overlayScaleParam = 1.0f;
    cameraState = 0;
    cameraMoves.clear();
    cameraTransform = Mat4f::Identity();
    ApplyCameraTransform();
}

void CBaseBack::SettleCamera() {
    if (cameraState != 1 && cameraState != 3) return;
    // A progress of 1 is past the end of both directions, so one update with dt 0 finishes the
    // move. Force 2 makes it run in any mode and leaves FinishMode to the caller.
    cameraProgress = 1.0f;
    UpdateCamera(0.0f, 2);
}

// Plays the front entry of cameraMoves without removing it. A move that starts is ended later by
// UpdateCamera; one that doesn't must end the mode here, or nothing would.
void CBaseBack::StartCameraMode(int skip) {
    // A skipped "start" is not carried out. If its "end" comes later, StartCameraReturn refuses
    // because the state is not 2, and the mode simply finishes.
    if (skip) {
        // A return skipped by force still brings the picture back.
        if (!cameraMoves.empty() && cameraMoves.front().kind == L"end" && StartCameraReturn()) SettleCamera();
        return FinishMode(skip);
    }
    if (cameraMoves.empty()) return FinishMode(0);
    const SCameraMove& move = cameraMoves.front();
    bool started = false;
    if (move.kind == L"start") {
        // Scripted moves draw no overlay.
        if (move.targetName.empty()) {
            const Vec3f target(move.target[0], move.target[1], move.target[2]);
            started = StartCameraMove(&target, move.zoom, move.overlayScale, move.speed, 0);
        } else {
            started = StartCameraMoveToObject(move.targetName.c_str(), move.zoom, move.overlayScale, move.speed, 0);
        }
    } else if (move.kind == L"end") {
        started = StartCameraReturn();
    }
    // Reached with started false for an unknown kind or object name, a "start" while the camera is
    // not at rest, or an "end" while it is not held at a target.
    if (!started) FinishMode(0);
}
