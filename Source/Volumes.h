#pragma once
// The three volumes in use (sound, music, effects) as the sound channels get them.

// A volume from a file or a profile made safe: 0..1, a value that is not a number gives 1 (the default).
float ClampVolume(float value);

// Clamps g_soundVolume, g_effectVolume and g_musicVolume, then sets channels 0 (sound), 2 (effects) and
// 1 (music) in that order.
void ApplyVolumes();
