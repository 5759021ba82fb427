// kvrmedia: makes the sample data's sounds (16-bit PCM WAV) and a short video clip from code.
//
//   kvrmedia tone OUT.wav SECONDS [HZ] [RATE] [CHANNELS]
//       one sine tone (default 440 Hz, 22050 Hz, 1 channel)
//   kvrmedia sounds SOUNDS.xml DATA_DIR
//       one tone WAV for every <Sound File=...> of a sound table, written under DATA_DIR at the file's data
//       name ('\' becomes '/'); each sound gets its own pitch; looping sounds last 2 s, music (Channel 1)
//       4 s, the others 0.4 s
//   kvrmedia video OUT [SECONDS] [WIDTH] [HEIGHT] [FPS] [PICTURE]
//       a clip (default 3 s, 512 x 288, 25 pictures a second): moving colour bars with a sweeping white
//       line, or the PICTURE (PNG or PNM) filling the clip and slowly closing in on its middle; MPEG-4
//       pictures and a 16-bit PCM tone in Matroska
//
// Exit status 0 on success, 1 on a bad command line, 2 when something could not be written.
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "KVRCore/Text.h"
#include "KVRVideoPlayer/VideoWriter.h"
#include "Xml/XmlUtil.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_PNM
#include <stb/stb_image.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A sine tone with 10 ms ramps at both ends (no clicks), `channels` equal channels.
std::vector<int16_t> Tone(double seconds, double hz, int rate, int channels) {
    const long frames = std::lround(seconds * rate);
    const long ramp = std::max<long>(1, rate / 100);
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
    for (long i = 0; i < frames; ++i) {
        double gain = 1.0;
        if (i < ramp) gain = static_cast<double>(i) / ramp;
        if (frames - 1 - i < ramp) gain = std::min(gain, static_cast<double>(frames - 1 - i) / ramp);
        const auto s = static_cast<int16_t>(9000.0 * gain * std::sin(2.0 * kPi * hz * i / rate));
        for (int c = 0; c < channels; ++c) pcm[static_cast<size_t>(i) * channels + c] = s;
    }
    return pcm;
}

std::vector<uint8_t> Wav(const std::vector<int16_t>& pcm, int rate, int channels) {
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::vector<uint8_t> w;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    PutLE(w, 36 + dataBytes, 4);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(w, 16, 4);
    PutLE(w, 1, 2); // PCM
    PutLE(w, static_cast<uint32_t>(channels), 2);
    PutLE(w, static_cast<uint32_t>(rate), 4);
    PutLE(w, static_cast<uint32_t>(rate * channels * 2), 4);
    PutLE(w, static_cast<uint32_t>(channels * 2), 2);
    PutLE(w, 16, 2);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    PutLE(w, dataBytes, 4);
    for (int16_t s : pcm) PutLE(w, static_cast<uint16_t>(s), 2);
    return w;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "kvrmedia: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out);
}

int Usage() {
    std::cerr << "usage: kvrmedia tone OUT.wav SECONDS [HZ] [RATE] [CHANNELS]\n"
                 "       kvrmedia sounds SOUNDS.xml DATA_DIR\n"
                 "       kvrmedia video OUT [SECONDS] [WIDTH] [HEIGHT] [FPS] [PICTURE]\n";
    return 1;
}

int ToneCommand(int argc, char** argv) {
    if (argc < 4) return Usage();
    double seconds = 0, hz = 440, rate = 22050, channels = 1;
    if (!ParseNumber(argv[3], seconds) || (argc > 4 && !ParseNumber(argv[4], hz)) ||
        (argc > 5 && !ParseNumber(argv[5], rate)) || (argc > 6 && !ParseNumber(argv[6], channels)))
        return Usage();
    if (seconds <= 0 || seconds > 600 || hz <= 0 || rate < 8000 || rate > 192000 || channels < 1 ||
        channels > 8)
        return Usage();
    const int r = static_cast<int>(rate), ch = static_cast<int>(channels);
    return WriteFile(argv[2], Wav(Tone(seconds, hz, r, ch), r, ch)) ? 0 : 2;
}

// A data name ("DataLoc\Sounds\a.wav") as a relative path that stays inside the data folder; empty when it
// would leave it.
std::filesystem::path DataPath(const std::wstring& name) {
    std::string s = kvrcore::WideToUtf8(name);
    for (char& c : s)
        if (c == '\\') c = '/';
    std::filesystem::path p(s);
    if (p.empty() || p.is_absolute() || p.has_root_name()) return {};
    for (const auto& part : p)
        if (part == "..") return {};
    return p.lexically_normal();
}

int SoundsCommand(int argc, char** argv) {
    if (argc != 4) return Usage();
    std::ifstream in(argv[2], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    TiXmlDocument doc;
    if (!in || !kvrxml::ParseDocument(doc, text.str()) || !doc.RootElement() ||
        !kvrxml::TagIs(doc.RootElement(), "Sounds")) {
        std::cerr << "kvrmedia: " << argv[2] << " is not a sound table\n";
        return 2;
    }
    int written = 0, failed = 0;
    for (TiXmlElement* e = kvrxml::FirstChildElementUpper(doc.RootElement(), "Sound"); e;
         e = kvrxml::IterateChildrenElementUpper(doc.RootElement(), "Sound", e)) {
        const std::wstring name = kvrxml::AttrW(e, "Name");
        const std::wstring file = kvrxml::AttrW(e, "File");
        if (file.empty()) continue;
        const std::filesystem::path rel = DataPath(file);
        if (rel.empty()) {
            std::cerr << "kvrmedia: skipped " << kvrcore::WideToUtf8(file) << " (outside the data folder)\n";
            ++failed;
            continue;
        }
        // A pitch of its own for every name: one of two octaves of semitones above 220 Hz.
        uint32_t h = 2166136261u;
        for (wchar_t c : name) h = (h ^ static_cast<uint32_t>(c)) * 16777619u;
        const double hz = std::round(220.0 * std::pow(2.0, static_cast<double>(h % 24) / 12.0));
        const bool loop = kvrxml::AttrInt(e, "Loop", 0) != 0;
        const bool music = kvrxml::AttrInt(e, "Channel", 0) == 1;
        const double seconds = music ? 4.0 : loop ? 2.0 : 0.4;
        if (WriteFile(std::filesystem::path(argv[3]) / rel, Wav(Tone(seconds, hz, 22050, 1), 22050, 1)))
            ++written;
        else
            ++failed;
    }
    std::cout << "kvrmedia: " << written << " sounds written\n";
    return failed ? 2 : 0;
}

// An RGBA picture read from a PNG or PNM file; empty when it cannot be read.
struct SPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

SPicture ReadPicture(const char* path) {
    SPicture p;
    int comp = 0;
    unsigned char* data = stbi_load(path, &p.width, &p.height, &comp, 4);
    if (!data) return SPicture();
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

// Frame f of n: the picture filling the frame, closed in on its middle by up to kZoom of its size by the end.
void PictureFrame(const SPicture& pic, int f, int n, int width, int height, std::vector<uint8_t>& rgba) {
    constexpr double kZoom = 0.08;
    const double k = 1.0 - kZoom * f / std::max(1, n - 1);
    const double sw = pic.width * k, sh = pic.height * k;
    const double x0 = (pic.width - sw) / 2, y0 = (pic.height - sh) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int px = std::clamp(static_cast<int>(x0 + (x + 0.5) * sw / width), 0, pic.width - 1);
            const int py = std::clamp(static_cast<int>(y0 + (y + 0.5) * sh / height), 0, pic.height - 1);
            const uint8_t* src = &pic.rgba[(static_cast<size_t>(py) * pic.width + px) * 4];
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = src[0];
            p[1] = src[1];
            p[2] = src[2];
            p[3] = 255;
        }
}

int VideoCommand(int argc, char** argv) {
    if (argc < 3 || argc > 8) return Usage();
    double seconds = 3, width = 512, height = 288, fps = 25;
    if ((argc > 3 && !ParseNumber(argv[3], seconds)) || (argc > 4 && !ParseNumber(argv[4], width)) ||
        (argc > 5 && !ParseNumber(argv[5], height)) || (argc > 6 && !ParseNumber(argv[6], fps)))
        return Usage();
    if (seconds <= 0 || seconds > 600 || width < 16 || width > 4096 || height < 16 || height > 4096 ||
        fps < 1 || fps > 120)
        return Usage();
    SPicture picture;
    if (argc > 7) {
        picture = ReadPicture(argv[7]);
        if (picture.rgba.empty()) {
            std::cerr << "kvrmedia: cannot read the picture " << argv[7] << "\n";
            return 2;
        }
    }
    kvrvideo::CVideoWriter::SOptions o;
    o.codec = "mpeg4";
    o.container = "matroska";
    o.width = static_cast<int>(width) & ~1; // even sides for the 4:2:0 pictures
    o.height = static_cast<int>(height) & ~1;
    o.fps = static_cast<int>(fps);
    o.bitRate = 2000000;
    o.audioRate = 22050;
    o.audioChannels = 1;
    kvrvideo::CVideoWriter writer;
    if (writer.Begin(o) < 0) {
        std::cerr << "kvrmedia: the video encoder refused the options (see videolog.html)\n";
        return 2;
    }
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * o.fps)));
    const int samplesPerPicture = o.audioRate / o.fps;
    const std::vector<int16_t> tone =
        Tone(static_cast<double>(samplesPerPicture) * frames / o.audioRate, 330.0, o.audioRate, 1);
    std::vector<uint8_t> rgba(static_cast<size_t>(o.width) * o.height * 4);
    static const uint8_t bars[6][3] = {{200, 40, 40},  {40, 200, 40},  {40, 40, 200},
                                       {200, 200, 40}, {40, 200, 200}, {200, 40, 200}};
    for (int f = 0; f < frames; ++f) {
        const int shift = f * 4;
        const int line = (f * o.width) / frames;
        if (!picture.rgba.empty()) PictureFrame(picture, f, frames, o.width, o.height, rgba);
        for (int y = 0; y < o.height && picture.rgba.empty(); ++y)
            for (int x = 0; x < o.width; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * o.width + x) * 4];
                const uint8_t* c = bars[((x + shift) * 6 / o.width) % 6];
                const bool white = std::abs(x - line) < 3;
                p[0] = white ? 255 : c[0];
                p[1] = white ? 255 : c[1];
                p[2] = white ? 255 : c[2];
                p[3] = 255;
            }
        if (writer.AddFrame(rgba.data()) < 0 ||
            writer.AddAudio(tone.data() + static_cast<size_t>(f) * samplesPerPicture, samplesPerPicture) <
                0) {
            std::cerr << "kvrmedia: encoding failed\n";
            return 2;
        }
    }
    std::vector<uint8_t> out;
    if (writer.End(out) < 0) {
        std::cerr << "kvrmedia: encoding failed\n";
        return 2;
    }
    return WriteFile(argv[2], out) ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "tone") return ToneCommand(argc, argv);
    if (command == "sounds") return SoundsCommand(argc, argv);
    if (command == "video") return VideoCommand(argc, argv);
    return Usage();
}
