/*
 * Encodes a whole test clip in memory, so that tests can compare decoded pictures with values they
 * compute from the same spec. Each picture is painted as RGBA and handed to the writer, followed
 * by its share of the sound, and the finished file comes out of the writer's End. A failure at any
 * step gives an empty vector, which callers have to check.
 */
#pragma once
// Test clips made in code: every picture's top half has a colour from a table (picture i takes
// colours[i % size]) and its bottom half is grey 64; an optional 440 Hz sound track runs along.
#include <cmath>
#include <cstdint>
#include <vector>

#include "KVRVideoPlayer/VideoWriter.h"

namespace videotest {

struct SRgb {
    uint8_t r, g, b;
};

// Tests read the colours and frame count back as the expected result. The colour table must not be
// empty, since pictures index it modulo its size.
struct SClipSpec {
    kvrvideo::CVideoWriter::SOptions options;
    int frames = 10;
    std::vector<SRgb> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
};

inline std::vector<uint8_t> MakeClip(const SClipSpec& spec) {
    const auto& o = spec.options;
    kvrvideo::CVideoWriter writer;
    std::vector<uint8_t> out;
    if (writer.Begin(o) < 0) return out;
    std::vector<uint8_t> rgba(static_cast<size_t>(o.width) * o.height * 4);
    // Whole samples per picture: 44100 Hz at 25 pictures a second gives 1764. A remainder is
    // dropped by the integer division.
    const int samplesPerPicture = o.audioRate > 0 ? o.audioRate / o.fps : 0;
    std::vector<int16_t> pcm(static_cast<size_t>(samplesPerPicture) * o.audioChannels);
    // Counts on across pictures, so the sine wave has no jump where one block of sound meets the
    // next.
    long sample = 0;
    for (int i = 0; i < spec.frames; ++i) {
        const SRgb c = spec.colours[i % spec.colours.size()];
        for (int y = 0; y < o.height; ++y) {
            for (int x = 0; x < o.width; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * o.width + x) * 4];
                const bool top = y < o.height / 2;
                p[0] = top ? c.r : 64;
                p[1] = top ? c.g : 64;
                p[2] = top ? c.b : 64;
                p[3] = 255;
            }
        }
        if (writer.AddFrame(rgba.data()) < 0) return {};
        if (samplesPerPicture > 0) {
            for (int k = 0; k < samplesPerPicture; ++k, ++sample)
                for (int ch = 0; ch < o.audioChannels; ++ch)
                    pcm[static_cast<size_t>(k) * o.audioChannels + ch] =
                        static_cast<int16_t>(6000 * std::sin(2 * 3.14159265 * 440.0 * sample / o.audioRate));
            if (writer.AddAudio(pcm.data(), samplesPerPicture) < 0) return {};
        }
    }
    if (writer.End(out) < 0) out.clear();
    return out;
}

} // namespace videotest
