#pragma once
// Scripted cursor moves for puzzles: a first-in-first-out list of eased moves of the cursor on the interface
// plane and of signal entries that a puzzle waits for. The finished flag is one for all queues.
#include <deque>

#include "KVRCore/KVRMath.h"

namespace kvrgame {
class CMouseCursor;
}

class CMoveQueue {
public:
    struct SMove {
        enum EKind { KIND_MOVE = 0, KIND_SIGNAL = 1 };
        // Kind 0 moves the cursor to (x, y, z); kind 1 is a signal (coordinates unused).
        SMove(int kind, float x, float y, float z) : target{x, y, z}, kind(kind) {}

        float t = 0.001f;
        bool started = false;
        kvrmath::Vec3<float> start{0, 0, 0};
        kvrmath::Vec3<float> target;
        int kind;
    };

    CMoveQueue();

    void Push(const SMove& move) { m_moves.push_back(move); }
    void Clear() { m_moves.clear(); }
    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    size_t GetCount() const { return m_moves.size(); }
    const SMove* Front() const { return m_moves.empty() ? nullptr : &m_moves.front(); }

    // Clears the finished flag, then steps the first entry by speed x dt (nothing without a cursor) and drops
    // it when it is done.
    void Update(float dt, kvrgame::CMouseCursor* cursor);

    static bool IsFinished() { return s_finished; }
    static void SetFinished(bool finished) { s_finished = finished; }
    // (1 - cos(pi t)) / 2.
    static float CosEase(float t);

private:
    // True when the entry is done.
    static bool Step(SMove& move, float dt, kvrgame::CMouseCursor* cursor);

    std::deque<SMove> m_moves;
    float m_speed = 1.0f;
    static bool s_finished;
};

// The program's own queue of scripted cursor moves (a puzzle drives it once per frame).
extern CMoveQueue g_cursorMoveQueue;
