/*
 * Brings the three global volumes into 0..1 and hands them to the sound system.
 */
#include "Volumes.h"

#include <cmath>

#include "Game.h"
#include "KVRGame/GameSoundSystem.h"

float ClampVolume(float value) {
    // NaN fails both comparisons below and would come back unchanged.
    if (std::isnan(value)) return 1.0f;
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void ApplyVolumes() {
    g_soundVolume = ClampVolume(g_soundVolume);
    g_effectVolume = ClampVolume(g_effectVolume);
    g_musicVolume = ClampVolume(g_musicVolume);
    // The globals stay clamped even without a sound system.
    if (!g_soundSystem) return;
    g_soundSystem->SetChannelVolume(0, g_soundVolume);
    g_soundSystem->SetChannelVolume(2, g_effectVolume);
    g_soundSystem->SetChannelVolume(1, g_musicVolume);
}
