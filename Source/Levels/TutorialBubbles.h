#pragma once
// The tutorial bubbles of a scene class: a table of bubbles, each shown in the scene's hint box at a point
// with its arrow, keeping the scene in hint mode 13 and letting through only the events of one object (its
// gate) until its end event comes.
#include <cstddef>

#include "KVRCore/KVRMath.h"

class CBaseBack;

struct STutorialBubble {
    const wchar_t* name;
    kvrmath::Vec3<float> point;
    int anchorH;
    int anchorV;
    // The allowed object, as IsObjectEvent takes it; a null kind refuses every event.
    const wchar_t* gateKind;
    const wchar_t* gatePrefix;
    const wchar_t* gateName;
    const wchar_t* gateTrigger;
    // The event that ends the bubble once it passed the gate; null when something else ends it.
    const wchar_t* endEvent;
    // After the end: the next bubble and the event fired (null: none).
    const wchar_t* nextBubble;
    const wchar_t* nextEvent;
    // Non-null: the bubble points at this item's panel slot and is kept on screen.
    const wchar_t* itemSlot;
};

class CTutorialBubbles {
public:
    template <size_t N>
    explicit CTutorialBubbles(const STutorialBubble (&rows)[N]) : m_rows(rows), m_count(N) {}

    // The bubble of that name (exact), or null.
    const STutorialBubble* Find(const wchar_t* name) const;
    // The bubble that is up: the scene's hint object names it and mode 13 is in front.
    const STutorialBubble* Up(const CBaseBack& back) const;
    bool IsUp(const CBaseBack& back, const wchar_t* name) const;
    // The classes' OnHint: 0 with tutorial hints off; a bubble of the table is shown in the hint box; then
    // the scene's own OnHint and its answer (also for other names).
    int Show(CBaseBack& back, const wchar_t* name) const;
    // The gate over an event (after the class's own handling): 0 refuses it; the end event of the bubble
    // that is up ends it and starts its follow-up.
    int Gate(CBaseBack& back, const wchar_t* event) const;

private:
    const STutorialBubble* m_rows;
    size_t m_count;
};
