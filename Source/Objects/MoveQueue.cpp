/*
 * Works through the queue one entry at a time: Update clears the shared finished flag, then Step
 * handles the front entry, so a signal can be read until the next Update of whichever queue.
 */
#include "Objects/MoveQueue.h"

#include <cmath>
#include <numbers>

#include "KVRGame/MouseCursor.h"
#include "Objects/EffectObject.h"

bool CMoveQueue::s_finished = false;

CMoveQueue g_cursorMoveQueue;

CMoveQueue::CMoveQueue() {
    s_finished = false;
}

float CMoveQueue::CosEase(float t) {
    return static_cast<float>((1.0 - std::cos(std::numbers::pi * t)) / 2.0);
}

bool CMoveQueue::Step(SMove& move, float dt, kvrgame::CMouseCursor* cursor) {
    if (!cursor) return false;
    if (move.kind == SMove::KIND_SIGNAL) {
        s_finished = true;
        return true;
    }
    if (move.kind != SMove::KIND_MOVE) return false;
    // The start is taken on the first step, so a queued move begins wherever the cursor stands by
    // then.
    if (!move.started) {
        move.start = cursor->GetPosition3D(1);
        move.started = true;
    }
    if (!(move.t > 0.0f)) return false;
    move.t += 4.0f * dt;
    const float c = CosEase(move.t);
    cursor->SetPosition3D(move.start * (1.0f - c) + move.target * c, 1);
    // The easing swings back past t = 1 (at 1.2 it gives about 0.905), so the exact target is
    // written last.
    if (move.t > 1.0f) {
        move.t = 0;
        cursor->SetPosition3D(move.target, 1);
        return true;
    }
    return false;
}

void CMoveQueue::Update(float dt, kvrgame::CMouseCursor* cursor) {
    s_finished = false;
    if (m_moves.empty()) return;
    if (Step(m_moves.front(), m_speed * effects::SaneDt(dt), cursor)) m_moves.pop_front();
}
