#pragma once
// A mask that sweeps over a picture in a fixed time: its height goes from y0 to y1, then the end event
// fires once. A sweep cut short by closing the window is cleared at the next opening without its event.
#include "Regions/BaseRegion.h"

class CMaskSweep {
public:
    struct SSpec {
        const wchar_t* startEvent;
        float rate;
        float y0, y1;
        const wchar_t* endEvent;
        const wchar_t* mask;
        const wchar_t* picture;
        // The mask and picture are drawn this way only while a sweep runs.
        bool onlyWhileSweeping;
    };

    explicit CMaskSweep(const SSpec& spec) : m_spec(spec) {}
    void Clear() { m_sweeping = 0; }
    // True when the event starts the sweep (it then starts).
    bool OnEvent(const wchar_t* event);
    void Step(CBaseRegion& region, float dt);
    // True when the entry was the mask or the picture and is drawn.
    bool Render(CBaseRegion& region, const SBackRenderObject& entry);
    bool IsSweeping() const { return m_sweeping != 0; }
    float GetTime() const { return m_time; }
    float GetHeight() const { return m_height; }
    const SSpec& GetSpec() const { return m_spec; }

private:
    SSpec m_spec;
    int m_sweeping = 0;
    float m_time = 0.0f;
    float m_height = 0.0f;
};
