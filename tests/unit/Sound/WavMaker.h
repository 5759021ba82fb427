/*
 * MakeWav builds the file in memory, writing each number through PutLE with the low byte first: a
 * 44-byte header, then interleaved samples with the same value in every channel.
 */
#pragma once
// Test sounds written in code: 16-bit PCM WAV files with a sine tone.
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundtest {

inline void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::vector<uint8_t> MakeWav(double seconds, int rate = 44100, int channels = 2, double hz = 440.0) {
    const uint32_t frames = static_cast<uint32_t>(std::lround(seconds * rate));
    const uint32_t dataBytes = frames * channels * 2;
    std::vector<uint8_t> w;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes, so it is the other 36 header bytes plus the
    // data. The default format at 0.5 s has 22050 frames, 88200 data bytes and a size of 88236.
    PutLE(w, 36 + dataBytes, 4);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(w, 16, 4);
    PutLE(w, 1, 2); // PCM
    PutLE(w, channels, 2);
    PutLE(w, rate, 4);
    PutLE(w, rate * channels * 2, 4);
    PutLE(w, channels * 2, 2);
    PutLE(w, 16, 2);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    PutLE(w, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265358979 * hz * i / rate));
        for (int c = 0; c < channels; ++c) PutLE(w, static_cast<uint16_t>(s), 2);
    }
    return w;
}

} // namespace soundtest
