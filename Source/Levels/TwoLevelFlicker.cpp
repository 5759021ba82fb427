/*
 * Produces a flickering alpha from two nested timers. Update runs the outer one, which alternates
 * steady and flicker, and hands flicker frames to UpdateInner for the on and off states. The inner
 * timer stands still during a steady state and goes on from there in the next flicker.
 */
#include "Levels/TwoLevelFlicker.h"

#include "Levels/SceneRandom.h"

void CTwoLevelFlicker::Start() {
    m_alpha = 0.0f;
    m_innerState = kOn;
    m_outerTimer = 0.0f;
    m_innerTimer = 0.0f;
    // With no time left, the first inner update switches to off, so the light starts dark.
    m_innerDuration = 0.0f;
    m_outerState = kFlicker;
    m_outerDuration = RandomBetween(0.0f, 5.0f);
}

void CTwoLevelFlicker::Update(float dt) {
    m_outerTimer += dt;
    if (m_outerState == kSteady) {
        if (m_outerTimer < m_outerDuration) {
            m_alpha = 1.0f;
            return;
        }
        m_outerState = kFlicker;
        // The overshoot is dropped: the new state counts from 0.
        m_outerTimer = 0.0f;
        m_outerDuration = RandomBetween(0.0f, m_times.flicker);
        return;
    }
    if (m_outerTimer < m_outerDuration) {
        UpdateInner(dt);
        return;
    }
    m_outerState = kSteady;
    m_outerTimer = 0.0f;
    m_outerDuration = RandomBetween(0.0f, m_times.steady);
}

void CTwoLevelFlicker::UpdateInner(float dt) {
    m_innerTimer += dt;
    if (m_innerState == kOn) {
        if (m_innerDuration > m_innerTimer) {
            m_alpha = m_times.onAlpha;
            return;
        }
        m_innerState = kOff;
        m_innerTimer = 0.0f;
        m_innerDuration = RandomBetween(0.0f, m_times.off);
        return;
    }
    if (m_innerDuration > m_innerTimer) {
        m_alpha = 0.0f;
        return;
    }
    m_innerState = kOn;
    m_innerTimer = 0.0f;
    m_innerDuration = RandomBetween(0.0f, m_times.on);
}
