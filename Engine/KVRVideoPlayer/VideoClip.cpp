/*
 * Plays one video clip through FFmpeg: compressed data is read through callbacks over an engine
 * file, pictures are decoded one ahead of need, and their sound is resampled into a stream of the
 * sound system. Open prepares the decoders and leaves the first picture waiting, Play rewinds if
 * needed and shows it, and Update moves the clip clock on before showing what is due. ShowDue
 * takes pictures from DecodeNext, which also decodes the sound packets it meets on the way, so
 * sound is queued only as pictures are pulled. UpdateAudio then compares the sound position with
 * the clock and holds, drops or releases the stream. All decoding state sits in SImpl, while the
 * clock and the play flags belong to the clip.
 */
#include "KVRVideoPlayer/VideoClip.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRSound/SoundSystem.h"

namespace kvrvideo {

namespace {

constexpr int kIoBufferSize = 32768;
// Packets read while looking for one picture before the file is taken as broken.
constexpr int kMaxPacketsPerPicture = 4096;
// Frame times add up in float: a picture within this much of the clock is due.
constexpr double kTimeSlack = 1e-4;

// The code is an FFmpeg error number; av_strerror writes a generic text even for a number it does
// not know, so the result can go straight into a log line.
std::wstring AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof(buf));
    return kvrcore::Utf8ToWide(buf);
}

// The text goes through "%s" because file names inside it may hold percent signs. The caller
// passes its own __LINE__, since here the macro would give the line of this helper.
void LogVideoError(const std::wstring& text, int line) {
    InitError(L"%s", text.c_str());
    ErrorAddFileAndLine(__FILE__, line);
    AddDebugError();
}

// Read callback of the AVIO context; opaque is the CFile given to avio_alloc_context. A short read
// is fine, but zero bytes must be turned into AVERROR_EOF, because FFmpeg expects that code at the
// end and not a 0.
int IoRead(void* opaque, uint8_t* buf, int size) {
    auto* file = static_cast<kvrfile::CFile*>(opaque);
    if (size <= 0) return 0;
    const size_t n = file->Read(buf, static_cast<size_t>(size));
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

// Seek callback of the AVIO context, returning the new absolute position or -1. The position is
// computed here for all three origins, so the file only gets absolute seeks.
int64_t IoSeek(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<kvrfile::CFile*>(opaque);
    const int64_t size = static_cast<int64_t>(file->GetSize());
    // FFmpeg asks for the total size this way; the answer must not move the read position.
    if (whence & AVSEEK_SIZE) return size;
    int64_t pos = 0;
    // AVSEEK_FORCE is only a hint that may be combined with the origin, so it is masked off before
    // the comparison.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        pos = offset;
        break;
    case SEEK_CUR:
        pos = static_cast<int64_t>(file->Tell()) + offset;
        break;
    case SEEK_END:
        pos = size + offset;
        break;
    default:
        return -1;
    }
    // The position just past the last byte is allowed: with a size of 1000, 1000 is accepted and
    // the next read reports the end, while 1001 is refused.
    if (pos < 0 || pos > size || !file->Seek(static_cast<uint64_t>(pos))) return -1;
    return pos;
}

} // namespace

// Everything that belongs to one opened file. Close replaces the whole object, so a field added
// here starts from its initializer on the next Open unless Close carries it over, as it does for
// bgra.
struct CVideoClip::SImpl {
    kvrfile::CFile file;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    // After ShowDue swaps it with `next`, this holds the shown picture in its decoded form, which
    // SetFrameBGRA needs to convert it again.
    AVFrame* frame = nullptr; // scratch for decoding
    AVFrame* next = nullptr;  // the next picture, decoded and waiting for its time
    AVFrame* audioFrame = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    double videoBase = 0.0; // seconds of the first picture: time 0 of the clip clock
    bool haveBase = false;
    double period = 1.0 / 25.0;
    bool haveNext = false;
    double nextTime = 0.0;
    // Starts below zero so that a first picture at time 0 still counts as later than the one
    // before it.
    double lastTime = -1.0; // time of the last picture decoded
    bool inputEnded = false;
    bool videoEnded = false;
    // Set by a decoding failure and not cleared by Rewind: such a clip has to be opened again
    // before it can play.
    bool broken = false;
    bool atStart = false; // the first picture is decoded and nothing has been shown since
    std::vector<uint8_t> rgba;
    bool bgra = false; // pictures in B, G, R, A order (the engine's textures)

    // Not owned. Free calls into it to destroy the stream, so the sound system must outlive the
    // open clip.
    kvrsound::CSoundSystem* sound = nullptr;
    int stream = -1;
    int outRate = 0;
    int outChannels = 0;
    double audioBase = -1.0; // clip time of the first queued sound sample
    std::vector<int16_t> pcm;
    bool audioOverflowLogged = false;

    std::wstring name;

    ~SImpl() { Free(); }

    // Can run repeatedly, as it does from a failed Open, Close and the destructor, because the
    // handles are reset as they are released. The order matters: the demuxer is closed before the
    // AVIO context it reads through, and that context before the file behind it.
    void Free() {
        if (stream >= 0 && sound) sound->DestroyStream(stream);
        stream = -1;
        av_frame_free(&frame);
        av_frame_free(&next);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        sws_freeContext(sws);
        sws = nullptr;
        swr_free(&swr);
        avformat_close_input(&format);
        // With custom IO avformat_close_input leaves the context to its creator. The buffer is
        // freed through io->buffer, since FFmpeg may have replaced the one allocated in Open.
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        file.Close();
        rgba.clear();
    }

    // Converts a frame's timestamp to seconds in the time base of its stream, or -1 when it has
    // none. A timestamp of 3600 with a time base of 1/90000 gives 0.04. The result is file time;
    // callers subtract videoBase to get clip time.
    double FrameSeconds(const AVFrame* f, int streamIndex) const {
        const AVRational tb = format->streams[streamIndex]->time_base;
        const int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        if (ts == AV_NOPTS_VALUE) return -1.0;
        return ts * av_q2d(tb);
    }

    // Resamples one decoded frame to the output's rate and channels and appends it to the stream.
    // It does nothing when the clip plays without sound.
    void QueueAudio(AVFrame* f) {
        if (!swr || stream < 0) return;
        // Only the first frame after a start or rewind sets the base; later positions follow from
        // the number of frames played. Sound at 1.48 s with a first picture at 1.40 s gives 0.08.
        // Sound that arrives before the first picture is decoded has nothing to be measured
        // against and takes 0.
        if (audioBase < 0.0) {
            const double t = FrameSeconds(f, audioIndex);
            audioBase = t >= 0.0 && haveBase ? t - videoBase : 0.0;
        }
        // This is an upper bound that includes samples still held in the resampler. The buffer is
        // sized for it, and only the n frames really produced are queued.
        const int maxOut = swr_get_out_samples(swr, f->nb_samples);
        if (maxOut <= 0) return;
        pcm.resize(static_cast<size_t>(maxOut) * outChannels);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
        const int n =
            swr_convert(swr, out, maxOut, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (n <= 0) return;
        if (!sound->QueueStream(stream, pcm.data(), static_cast<size_t>(n)) && !audioOverflowLogged) {
            audioOverflowLogged = true;
            InitError(L"Video %s: sound runs too far ahead of the picture; some is dropped.", name.c_str());
            ErrorAddFileAndLine(__FILE__, __LINE__);
            AddDebugWarning();
        }
    }

    // Feeds one packet and queues the frames that come out. A null packet drains the decoder at
    // the end of the input. A packet the decoder refuses is dropped without ending the clip, as
    // sound is optional.
    void DecodeAudio(const AVPacket* pkt) {
        if (!audio) return;
        if (avcodec_send_packet(audio, pkt) < 0) return;
        while (avcodec_receive_frame(audio, audioFrame) == 0) {
            QueueAudio(audioFrame);
            av_frame_unref(audioFrame);
        }
    }

    // Decodes the next picture into `next`. False at the end of the clip or on a decoding failure.
    bool DecodeNext() {
        // Repeated calls after the end or a failure return at once, which ShowDue relies on while
        // the last picture is still being shown.
        if (videoEnded || broken) return false;
        for (int reads = 0; reads < kMaxPacketsPerPicture;) {
            // Finished pictures are taken out before another packet is read, so the decoder has
            // room when a packet is sent. One packet may yield no picture, or several.
            int ret = avcodec_receive_frame(video, next);
            if (ret == 0) {
                double t = FrameSeconds(next, videoIndex);
                if (!haveBase) {
                    videoBase = t >= 0.0 ? t : 0.0;
                    haveBase = true;
                }
                // A picture without a timestamp is placed one period after the previous one. The
                // next line does the same for a time that does not advance: with a period of 0.04
                // and a last picture at 0.40, another one stamped 0.40 moves to 0.44.
                t = t >= 0.0 ? t - videoBase : lastTime + period;
                if (t <= lastTime) t = lastTime + period; // keep pictures in order
                nextTime = t;
                lastTime = t;
                haveNext = true;
                return true;
            }
            if (ret == AVERROR_EOF) {
                videoEnded = true;
                return false;
            }
            if (ret != AVERROR(EAGAIN)) {
                LogVideoError(kvrcore::FormatW(L"Decode video %s: %s.", name.c_str(), AvError(ret).c_str()),
                              __LINE__);
                broken = true;
                return false;
            }
            if (inputEnded) {
                videoEnded = true; // the decoder was flushed and wants more: nothing left
                return false;
            }
            ret = av_read_frame(format, packet);
            ++reads;
            // Any read error is handled as the end of the input. The null packet makes the video
            // decoder release the pictures it still holds back for reordering, so the loop goes on
            // receiving instead of returning.
            if (ret < 0) {
                inputEnded = true;
                avcodec_send_packet(video, nullptr);
                DecodeAudio(nullptr);
                continue;
            }
            if (packet->stream_index == videoIndex) {
                ret = avcodec_send_packet(video, packet);
                // A packet refused as invalid data is skipped and decoding goes on with the next
                // one; other errors end the clip.
                if (ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_INVALIDDATA) {
                    av_packet_unref(packet);
                    LogVideoError(
                        kvrcore::FormatW(L"Decode video %s: %s.", name.c_str(), AvError(ret).c_str()),
                        __LINE__);
                    broken = true;
                    return false;
                }
            } else if (packet->stream_index == audioIndex) {
                DecodeAudio(packet);
            }
            av_packet_unref(packet);
        }
        LogVideoError(kvrcore::FormatW(L"Decode video %s: no picture in %d packets.", name.c_str(),
                                       kMaxPacketsPerPicture),
                      __LINE__);
        broken = true;
        return false;
    }

    void Convert(const AVFrame* f) {
        // A picture of another size than the stream's is scaled to the stream size.
        const int w = video->width, h = video->height;
        // The cached context is reused while sizes and formats stay the same and rebuilt when one
        // changes, so switching bgra needs no further step. If none can be made, rgba keeps its
        // previous content.
        sws = sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                                   bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                   nullptr);
        if (!sws) return;
        uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {w * 4, 0, 0, 0};
        sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstStride);
    }

    // Used when playback leaves its current position. Queued output, decoder state and the samples
    // held in the resampler all belong to the old position, so all three are emptied, and the base
    // is taken again from the next sound frame.
    void RestartAudio() {
        if (stream >= 0) sound->ClearStream(stream);
        audioBase = -1.0;
        if (audio) avcodec_flush_buffers(audio);
        if (swr) swr_init(swr);
    }
};

CVideoClip::CVideoClip() : m_impl(std::make_unique<SImpl>()) {}

CVideoClip::~CVideoClip() = default;

// Closes the previous clip first, then builds the chain from file to demuxer, video decoder and
// optional sound. Failures in the file or the pictures end the call; failures in the sound do not.
int CVideoClip::Open(const wchar_t* file, kvrsound::CSoundSystem* sound) {
    Close();
    m_file = file ? file : L"";
    SImpl& s = *m_impl;
    s.name = m_file;
    // Frees whatever has been built so far. As this clears the video context, IsOpen answers false
    // after a failed Open.
    auto fail = [&](const std::wstring& text, int line) {
        LogVideoError(text, line);
        s.Free();
        return -1;
    };
    if (m_file.empty() || !s.file.OpenFS(m_file.c_str()))
        return fail(kvrcore::FormatW(L"Open video %s: file not found.", m_file.c_str()), __LINE__);

    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    s.io = ioBuffer ? avio_alloc_context(ioBuffer, kIoBufferSize, 0, &s.file, &IoRead, nullptr, &IoSeek)
                    : nullptr;
    if (!s.io) {
        av_free(ioBuffer);
        return fail(kvrcore::FormatW(L"Open video %s: out of memory.", m_file.c_str()), __LINE__);
    }
    s.format = avformat_alloc_context();
    if (!s.format) return fail(kvrcore::FormatW(L"Open video %s: out of memory.", m_file.c_str()), __LINE__);
    s.format->pb = s.io;
    // Marks the IO context as ours, so that closing the demuxer does not try to close it too.
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The data comes from the callbacks; the name only helps FFmpeg recognize the format and label
    // its messages.
    const std::string url = kvrcore::WideToUtf8(m_file);
    int ret = avformat_open_input(&s.format, url.c_str(), nullptr, nullptr);
    if (ret < 0) {
        s.format = nullptr; // freed by avformat_open_input
        return fail(kvrcore::FormatW(L"Open video %s: %s.", m_file.c_str(), AvError(ret).c_str()), __LINE__);
    }
    ret = avformat_find_stream_info(s.format, nullptr);
    if (ret < 0)
        return fail(kvrcore::FormatW(L"Open video %s: %s.", m_file.c_str(), AvError(ret).c_str()), __LINE__);

    s.videoIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s.videoIndex < 0)
        return fail(kvrcore::FormatW(L"Open video %s: no video stream.", m_file.c_str()), __LINE__);
    AVStream* vs = s.format->streams[s.videoIndex];
    const AVCodec* vcodec = avcodec_find_decoder(vs->codecpar->codec_id);
    if (!vcodec)
        return fail(kvrcore::FormatW(L"Open video %s: no decoder for its pictures.", m_file.c_str()),
                    __LINE__);
    s.video = avcodec_alloc_context3(vcodec);
    if (!s.video || avcodec_parameters_to_context(s.video, vs->codecpar) < 0)
        return fail(kvrcore::FormatW(L"Open video %s: bad picture parameters.", m_file.c_str()), __LINE__);
    // One thread keeps decoding on the calling thread and avoids the extra pictures of delay that
    // frame threading brings.
    s.video->thread_count = 1;
    ret = avcodec_open2(s.video, vcodec, nullptr);
    if (ret < 0)
        return fail(kvrcore::FormatW(L"Open video %s: %s.", m_file.c_str(), AvError(ret).c_str()), __LINE__);
    if (s.video->width <= 0 || s.video->height <= 0 || s.video->width > kMaxSide ||
        s.video->height > kMaxSide)
        return fail(kvrcore::FormatW(L"Open video %s: picture size %dx%d not supported.", m_file.c_str(),
                                     s.video->width, s.video->height),
                    __LINE__);
    AVRational rate =
        vs->avg_frame_rate.num > 0 && vs->avg_frame_rate.den > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    // The period is the inverse of the rate: 30000/1001 pictures per second give about 0.0334 s. A
    // missing rate, or a period outside 0.001 to 10 s, leaves the default of 0.04 s.
    if (rate.num > 0 && rate.den > 0) {
        const double p = av_q2d(av_inv_q(rate));
        if (p > 0.001 && p < 10.0) s.period = p;
    }
    s.rgba.assign(static_cast<size_t>(s.video->width) * s.video->height * 4, 0);

    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    s.next = av_frame_alloc();
    s.audioFrame = av_frame_alloc();
    if (!s.packet || !s.frame || !s.next || !s.audioFrame)
        return fail(kvrcore::FormatW(L"Open video %s: out of memory.", m_file.c_str()), __LINE__);

    // Sound is optional: a clip whose sound cannot be decoded plays without it.
    s.sound = sound && sound->IsInit() ? sound : nullptr;
    // Passing the video stream as the related one prefers sound from the same program when the
    // file holds several.
    const int ai =
        s.sound ? av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.videoIndex, nullptr, 0) : -1;
    if (ai >= 0) {
        AVStream* as = s.format->streams[ai];
        const AVCodec* acodec = avcodec_find_decoder(as->codecpar->codec_id);
        s.audio = acodec ? avcodec_alloc_context3(acodec) : nullptr;
        bool ok = s.audio && avcodec_parameters_to_context(s.audio, as->codecpar) >= 0 &&
                  avcodec_open2(s.audio, acodec, nullptr) >= 0;
        if (ok) {
            s.outRate = s.sound->GetFrequency();
            s.outChannels = s.sound->GetOutputChannels();
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, s.outChannels);
            AVChannelLayout inLayout;
            // Some files give only a channel count. The resampler needs a real layout, so the
            // default one for that count is used, with at least one channel.
            if (s.audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || s.audio->ch_layout.nb_channels <= 0)
                av_channel_layout_default(&inLayout, std::max(1, s.audio->ch_layout.nb_channels));
            else
                av_channel_layout_copy(&inLayout, &s.audio->ch_layout);
            ok = swr_alloc_set_opts2(&s.swr, &outLayout, AV_SAMPLE_FMT_S16, s.outRate, &inLayout,
                                     s.audio->sample_fmt, s.audio->sample_rate, 0, nullptr) >= 0 &&
                 swr_init(s.swr) >= 0;
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_uninit(&outLayout);
        }
        if (ok) s.stream = s.sound->CreateStream();
        if (ok && s.stream >= 0) {
            // audioIndex is set only once the whole sound chain works; until then it stays -1 and
            // DecodeNext passes over sound packets.
            s.audioIndex = ai;
            // Decoding the first picture below may already queue sound. The stream stays paused so
            // that nothing is heard before Play.
            s.sound->PauseStream(s.stream, true);
        } else {
            InitError(L"Video %s: its sound cannot be decoded; the clip plays without it.", m_file.c_str());
            ErrorAddFileAndLine(__FILE__, __LINE__);
            AddDebugWarning();
            avcodec_free_context(&s.audio);
            swr_free(&s.swr);
        }
    }

    // Proves that the clip can be decoded and fixes time 0 of its clock. The picture stays in
    // `next` until Play shows it.
    if (!s.DecodeNext())
        return fail(kvrcore::FormatW(L"Open video %s: no picture.", m_file.c_str()), __LINE__);
    s.atStart = true;
    InitError(L"Open video %s: %dx%d, %.3f s per picture%s.", m_file.c_str(), s.video->width, s.video->height,
              s.period, s.audioIndex >= 0 ? L", with sound" : L"");
    ErrorAddFileAndLine(__FILE__, __LINE__);
    AddDebugInfo();
    m_playing = m_ended = m_paused = false;
    m_clock = 0.0;
    m_frameNumber = 0;
    return 0;
}

// The byte order is a setting of the clip and not of the file, so it is carried over to the new
// state. The picture serial is not reset either and keeps counting across files.
void CVideoClip::Close() {
    const bool bgra = m_impl->bgra;
    m_impl->Free();
    m_impl = std::make_unique<SImpl>();
    m_impl->bgra = bgra;
    m_playing = m_ended = m_paused = false;
    m_frameNumber = 0;
}

bool CVideoClip::IsOpen() const {
    return m_impl->video != nullptr;
}
int CVideoClip::GetWidth() const {
    return m_impl->video ? m_impl->video->width : 0;
}
int CVideoClip::GetHeight() const {
    return m_impl->video ? m_impl->video->height : 0;
}
double CVideoClip::GetFramePeriod() const {
    return m_impl->period;
}
bool CVideoClip::HasAudio() const {
    return m_impl->stream >= 0;
}

void CVideoClip::SetFrameBGRA(bool bgra) {
    SImpl& s = *m_impl;
    if (s.bgra == bgra) return;
    s.bgra = bgra;
    // The picture shown is converted again in the new order.
    if (m_serial > 0 && s.frame && s.frame->data[0] && !s.rgba.empty()) {
        // The decoded frame stays untouched until the next picture is due, so it can be converted
        // a second time. The serial goes up because the bytes changed, though the frame number
        // does not.
        s.Convert(s.frame);
        ++m_serial;
    }
}

bool CVideoClip::IsFrameBGRA() const {
    return m_impl->bgra;
}

const uint8_t* CVideoClip::GetFrame() const {
    return m_serial > 0 && !m_impl->rgba.empty() ? m_impl->rgba.data() : nullptr;
}

// Seeks to the beginning and decodes the first picture into `next`. It leaves the clock alone, so
// callers set that themselves. False when the seek fails or no picture can be decoded.
bool CVideoClip::Rewind() {
    SImpl& s = *m_impl;
    if (s.atStart) return true; // sound decoded with the first picture is kept
    // Stream -1 means the time is in FFmpeg's global units, the same as start_time. A file may
    // start later than 0, and the backward flag picks a key frame at or before that point.
    int ret = av_seek_frame(s.format, -1, s.format->start_time != AV_NOPTS_VALUE ? s.format->start_time : 0,
                            AVSEEK_FLAG_BACKWARD);
    // Second try for files that refuse the exact seek: any position the demuxer can reach is
    // accepted, with 0 as the preferred one.
    if (ret < 0) ret = avformat_seek_file(s.format, -1, INT64_MIN, 0, INT64_MAX, 0);
    if (ret < 0) {
        LogVideoError(kvrcore::FormatW(L"Rewind video %s: %s.", m_file.c_str(), AvError(ret).c_str()),
                      __LINE__);
        return false;
    }
    // The decoder must forget the pictures from before the seek, or they would come out first. The
    // flags and times below go back to their starting values before DecodeNext runs, which would
    // otherwise return at once after an ended clip.
    avcodec_flush_buffers(s.video);
    s.haveNext = false;
    s.lastTime = -1.0;
    s.inputEnded = false;
    s.videoEnded = false;
    s.haveBase = false;
    s.RestartAudio();
    s.atStart = s.DecodeNext();
    return s.atStart;
}

// Calling it during playback starts over. A pause is lifted, but the frozen state stays, so the
// clock then waits at 0 with the first picture visible.
void CVideoClip::Play(bool loop) {
    if (!IsOpen()) return;
    m_loop = loop;
    m_paused = false;
    m_ended = false;
    m_clock = 0.0;
    m_frameNumber = 0;
    if (!Rewind()) {
        m_playing = false;
        m_ended = true;
        return;
    }
    m_playing = true;
    ShowDue(); // the first picture shows at once, even while frozen
    UpdateAudio();
}

// Only the clock and the sound go back here; the seek itself is left to Rewind in the next Play.
void CVideoClip::Stop() {
    if (!IsOpen()) return;
    m_playing = false;
    m_paused = false;
    m_clock = 0.0;
    // At the start the queued sound belongs to the waiting first picture. Rewind would return
    // early and not decode it again, so clearing it here would lose it.
    if (!m_impl->atStart) m_impl->RestartAudio(); // at the start nothing has been heard yet
    UpdateAudio();
}

void CVideoClip::Pause() {
    m_paused = true;
    UpdateAudio();
}

void CVideoClip::Resume() {
    m_paused = false;
    UpdateAudio();
}

void CVideoClip::SetVolume(float volume) {
    // A value that is not finite becomes full volume, since clamping would let NaN through; 1.5
    // becomes 1.0.
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (m_impl->stream >= 0) m_impl->sound->SetStreamVolume(m_impl->stream, m_volume);
}

void CVideoClip::SetFrozen(bool frozen) {
    m_frozen = frozen;
    UpdateAudio();
}

// Adds the frames the output has consumed to the time of the first queued one: a base of 0.08 and
// 24000 frames at 48000 Hz give 0.58. Dropped frames count as played, so dropping moves this time
// forward.
double CVideoClip::GetAudioTime() const {
    const SImpl& s = *m_impl;
    if (s.stream < 0 || s.audioBase < 0.0) return -1.0;
    return s.audioBase + static_cast<double>(s.sound->GetStreamPlayed(s.stream)) / s.outRate;
}

// Decides from the play flags and the drift whether the stream may run. It has to be called after
// each change of those flags or of the clock, as nothing else starts or holds the sound after
// Open.
void CVideoClip::UpdateAudio() {
    SImpl& s = *m_impl;
    if (s.stream < 0) return;
    bool hold = !m_playing || m_paused || m_frozen || m_ended;
    const double audioTime = GetAudioTime();
    if (!hold && audioTime >= 0.0) {
        // Negative when the sound is late. With a period of 0.04, a clock at 2.00 and sound at
        // 1.90, about 4800 frames are dropped at 48000 Hz. Sound at 2.05 is held until the clock
        // has come within one period of it.
        const double drift = audioTime - m_clock;
        if (drift < -s.period) {
            // Late sound (a stalled output or an underrun): drop what should already have been heard.
            s.sound->DropStream(s.stream, static_cast<size_t>(-drift * s.outRate));
        } else if (drift > s.period) {
            hold = true; // early sound waits for the picture
        }
    }
    s.sound->PauseStream(s.stream, hold);
}

void CVideoClip::Update(double dt) {
    if (!IsOpen() || !m_playing || m_paused || m_frozen) {
        UpdateAudio();
        return;
    }
    // A negative or non-finite step is ignored, so it can neither turn the clock back nor spoil it
    // for good. ShowDue runs before UpdateAudio because it may queue sound or restart both at a
    // loop.
    if (std::isfinite(dt) && dt > 0.0) m_clock += dt;
    ShowDue();
    UpdateAudio();
}

// Shows the newest due picture and counts the ones it passes. With pictures every 0.04 s, the one
// at 0.04 waiting and the clock at 0.21, those at 0.08, 0.12 and 0.16 are decoded and the last is
// shown; 0.20 is left for the next call.
void CVideoClip::ShowDue() {
    SImpl& s = *m_impl;
    const AVFrame* shown = nullptr;
    int decodes = 0;
    while (m_playing) {
        if (!s.haveNext) {
            // Behind after this many decodes: the rest waits for the next update, so that a slow picture
            // never holds the frame for long; the clock runs on and the clip catches up.
            if (decodes >= kMaxDecodesPerUpdate) break;
            ++decodes;
            if (!s.DecodeNext()) {
                // The last picture keeps its full period: if it came at 1.96 with a period of
                // 0.04, the clip ends or loops at 2.00. Until then each update gets here and
                // leaves again.
                const double end = s.lastTime + s.period;
                if (m_clock + kTimeSlack < end) break;
                if (m_loop && !s.broken) {
                    // The time past the end is carried into the next round so that loops keep
                    // their rhythm: a clock of 2.03 restarts at 0.03. At most one period is
                    // carried, so a long stall does not skip into the clip. It can be slightly
                    // negative because of the slack, hence the lower bound of 0 below.
                    const double over = std::min(m_clock - end, s.period);
                    if (!Rewind()) {
                        m_playing = false;
                        m_ended = true;
                        break;
                    }
                    m_clock = std::max(0.0, over);
                    continue;
                }
                m_playing = false;
                m_ended = true;
                break;
            }
        }
        if (s.nextTime > m_clock + kTimeSlack) break;
        // The waiting picture is due: it becomes the shown one.
        std::swap(s.frame, s.next);
        // After the swap `next` holds the picture shown before; its buffers are released and the
        // frame is free for decoding.
        av_frame_unref(s.next);
        s.haveNext = false;
        // From here on Rewind has to seek, as the first picture is no longer waiting.
        s.atStart = false;
        shown = s.frame;
        m_shownTime = s.nextTime;
        ++m_frameNumber;
    }
    // Conversion is the costly step, so it is done once for the final picture even when several
    // became due. The serial therefore rises by one, while the frame number has counted each of
    // them.
    if (shown) {
        s.Convert(shown);
        ++m_serial;
    }
}

} // namespace kvrvideo
