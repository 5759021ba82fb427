#pragma once
// Encodes RGBA pictures (and optionally 16-bit sound) into a clip held in memory with FFmpeg. The sample-data
// builder makes its clips with it, and tests make clips of known content.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvrvideo {

class CVideoWriter {
public:
    struct SOptions {
        std::string codec = "ffv1";         // encoder name: "ffv1" (lossless), "mpeg4", "libvpx", ...
        std::string container = "matroska"; // muxer name: "matroska", "webm", "avi", ...
        int width = 64;
        int height = 48;
        int fps = 25;
        int bitRate = 0;   // 0: the encoder's default
        int audioRate = 0; // 0: no sound track
        int audioChannels = 1;
        std::string audioCodec = "pcm_s16le";
    };

    CVideoWriter();
    ~CVideoWriter();
    CVideoWriter(const CVideoWriter&) = delete;
    CVideoWriter& operator=(const CVideoWriter&) = delete;

    // 0, or negative when the encoder or container is missing or refuses the options (logged).
    int Begin(const SOptions& options);
    // One picture of width x height RGBA pixels, rows from the top, `stride` bytes apart (0: width x 4).
    int AddFrame(const uint8_t* rgba, int stride = 0);
    // Interleaved samples (frames x audioChannels).
    int AddAudio(const int16_t* samples, int frames);
    // Finishes the clip and hands its bytes over. 0 or negative.
    int End(std::vector<uint8_t>& out);

    struct SImpl;

private:
    std::unique_ptr<SImpl> m_impl;
};

} // namespace kvrvideo
