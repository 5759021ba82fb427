/*
 * Encodes pictures and optional sound with FFmpeg and muxes them into a growing byte buffer
 * instead of a file. Begin builds the whole chain of encoders, streams, converter and muxer;
 * AddFrame and AddAudio turn input into timed frames, and both go through Send, which moves
 * finished packets to the muxer. End drains the encoders, writes the trailer and gives the bytes
 * away, after which a new Begin is needed. The started flag guards this order: it is set once the
 * header is written and cleared when the FFmpeg objects are freed.
 */
#include "KVRVideoPlayer/VideoWriter.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"

namespace kvrvideo {

namespace {

// The in-memory output file. pos may lie before the end, since a muxer can seek back to patch
// sizes or an index it wrote earlier.
struct SBuffer {
    std::vector<uint8_t> data;
    size_t pos = 0;
};

int BufferWrite(void* opaque, uint8_t* buf, int size) {
    auto* b = static_cast<SBuffer*>(opaque);
    if (size <= 0) return 0;
    // Grows the data just when the write passes its end: with 100 bytes and pos 90, writing 20
    // gives 110, while writing 5 overwrites in place.
    if (b->pos + static_cast<size_t>(size) > b->data.size()) b->data.resize(b->pos + size);
    std::memcpy(b->data.data() + b->pos, buf, static_cast<size_t>(size));
    b->pos += static_cast<size_t>(size);
    return size;
}

int64_t BufferSeek(void* opaque, int64_t offset, int whence) {
    auto* b = static_cast<SBuffer*>(opaque);
    if (whence & AVSEEK_SIZE) return static_cast<int64_t>(b->data.size());
    int64_t p = offset;
    // The mask drops FFmpeg's extra flag bits such as AVSEEK_FORCE; SEEK_SET needs no base added.
    if ((whence & 3) == SEEK_CUR) p += static_cast<int64_t>(b->pos);
    if ((whence & 3) == SEEK_END) p += static_cast<int64_t>(b->data.size());
    if (p < 0) return -1;
    b->pos = static_cast<size_t>(p);
    return p;
}

void LogWriterError(const char* what, const std::string& detail, int line) {
    const std::wstring w = kvrcore::Utf8ToWide(what), d = kvrcore::Utf8ToWide(detail);
    InitError(L"Video writer: %s %s.", w.c_str(), d.c_str());
    ErrorAddFileAndLine(__FILE__, line);
    AddDebugError();
}

} // namespace

// Owns the FFmpeg objects of one clip. The buffer's address is given to the I/O context, so it has
// to stay in place until Free; living on the heap behind m_impl ensures that.
struct CVideoWriter::SImpl {
    SOptions options;
    SBuffer buffer;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    // Timestamps of the next picture and the next sound frame, counted in 1/fps and 1/audioRate
    // seconds.
    int64_t nextPicture = 0;
    int64_t nextSample = 0;
    std::vector<int16_t> pendingAudio;
    bool started = false;

    ~SImpl() { Free(); }

    // Can run on a half-built chain and more than once: the FFmpeg free calls accept null and the
    // owned pointers are reset. The streams belong to format and go with it.
    void Free() {
        sws_freeContext(sws);
        sws = nullptr;
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            if (format->pb) {
                // FFmpeg may have replaced the buffer given at creation, so the current one is
                // freed through pb; avio_context_free does not free it.
                av_freep(&format->pb->buffer);
                avio_context_free(&format->pb);
            }
            avformat_free_context(format);
            format = nullptr;
        }
        started = false;
    }

    // Hands one frame to the encoder and writes out every packet it has ready; a null frame starts
    // draining. One frame may yield no packet or several, hence the loop.
    int Send(AVCodecContext* enc, AVStream* st, const AVFrame* frame) {
        int ret = avcodec_send_frame(enc, frame);
        if (ret < 0 && ret != AVERROR_EOF) return ret;
        while ((ret = avcodec_receive_packet(enc, packet)) == 0) {
            // The muxer may choose its own stream time base while writing the header. At 25 fps
            // picture 3 has pts 3; in a 1/1000 s stream that becomes 3 x 1000 / 25 = 120.
            av_packet_rescale_ts(packet, enc->time_base, st->time_base);
            packet->stream_index = st->index;
            ret = av_interleaved_write_frame(format, packet);
            if (ret < 0) return ret;
        }
        // EAGAIN means the encoder wants more input and EOF that it is drained; both are the
        // normal end.
        return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF ? 0 : ret;
    }

    int SendAudio(const int16_t* samples, int frames) {
        AVFrame* f = av_frame_alloc();
        if (!f) return -1;
        f->format = AV_SAMPLE_FMT_S16;
        f->sample_rate = audio->sample_rate;
        av_channel_layout_copy(&f->ch_layout, &audio->ch_layout);
        f->nb_samples = frames;
        int ret = av_frame_get_buffer(f, 0);
        if (ret >= 0) {
            std::memcpy(f->data[0], samples, static_cast<size_t>(frames) * options.audioChannels * 2);
            f->pts = nextSample;
            nextSample += frames;
            ret = Send(audio, audioStream, f);
        }
        av_frame_free(&f);
        return ret;
    }
};

CVideoWriter::CVideoWriter() : m_impl(std::make_unique<SImpl>()) {}

CVideoWriter::~CVideoWriter() = default;

int CVideoWriter::Begin(const SOptions& options) {
    // A fresh SImpl drops an unfinished clip and restarts the timestamps at 0.
    m_impl = std::make_unique<SImpl>();
    SImpl& s = *m_impl;
    s.options = options;
    if (options.width <= 0 || options.height <= 0 || options.width > 8192 || options.height > 8192 ||
        options.fps <= 0 || options.audioChannels <= 0 || options.audioChannels > 8) {
        LogWriterError("bad options for", options.codec, __LINE__);
        return -1;
    }
    const AVCodec* vcodec = avcodec_find_encoder_by_name(options.codec.c_str());
    if (!vcodec) {
        LogWriterError("no encoder", options.codec, __LINE__);
        return -1;
    }
    if (avformat_alloc_output_context2(&s.format, nullptr, options.container.c_str(), nullptr) < 0 ||
        !s.format) {
        LogWriterError("no container", options.container, __LINE__);
        return -1;
    }
    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(65536));
    // The 1 makes the context writable; there is no read callback.
    s.format->pb = ioBuffer
                       ? avio_alloc_context(ioBuffer, 65536, 1, &s.buffer, nullptr, &BufferWrite, &BufferSeek)
                       : nullptr;
    if (!s.format->pb) {
        av_free(ioBuffer);
        s.Free();
        return -1;
    }

    s.video = avcodec_alloc_context3(vcodec);
    s.videoStream = avformat_new_stream(s.format, nullptr);
    s.packet = av_packet_alloc();
    s.picture = av_frame_alloc();
    if (!s.video || !s.videoStream || !s.packet || !s.picture) {
        s.Free();
        return -1;
    }
    s.video->width = options.width;
    s.video->height = options.height;
    s.video->time_base = AVRational{1, options.fps};
    s.video->framerate = AVRational{options.fps, 1};
    s.video->gop_size = 12;
    if (options.bitRate > 0) s.video->bit_rate = options.bitRate;
    // Prefer an RGB form the encoder keeps exactly, else 4:2:0.
    AVPixelFormat pix = vcodec->pix_fmts ? vcodec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    // The list ends with AV_PIX_FMT_NONE. Without either preferred format the encoder's first one
    // stays.
    for (const AVPixelFormat* p = vcodec->pix_fmts; p && *p != AV_PIX_FMT_NONE; ++p)
        if (*p == AV_PIX_FMT_0RGB32) pix = *p;
    if (pix != AV_PIX_FMT_0RGB32)
        for (const AVPixelFormat* p = vcodec->pix_fmts; p && *p != AV_PIX_FMT_NONE; ++p)
            if (*p == AV_PIX_FMT_YUV420P) pix = *p;
    s.video->pix_fmt = pix;
    // Has to be set before avcodec_open2: such containers keep the codec headers once in the file
    // header instead of in the stream.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int ret = avcodec_open2(s.video, vcodec, nullptr);
    if (ret < 0 || avcodec_parameters_from_context(s.videoStream->codecpar, s.video) < 0) {
        LogWriterError("cannot open encoder", options.codec, __LINE__);
        s.Free();
        return -1;
    }
    s.videoStream->time_base = s.video->time_base;
    s.videoStream->avg_frame_rate = s.video->framerate;
    s.picture->format = pix;
    s.picture->width = options.width;
    s.picture->height = options.height;
    if (av_frame_get_buffer(s.picture, 0) < 0) {
        s.Free();
        return -1;
    }
    s.sws = sws_getContext(options.width, options.height, AV_PIX_FMT_RGBA, options.width, options.height, pix,
                           SWS_POINT, nullptr, nullptr, nullptr);

    if (options.audioRate > 0) {
        const AVCodec* acodec = avcodec_find_encoder_by_name(options.audioCodec.c_str());
        bool s16 = false;
        // Samples are passed on as interleaved 16-bit without conversion, so the encoder has to
        // list that format.
        for (const AVSampleFormat* f = acodec ? acodec->sample_fmts : nullptr; f && *f != AV_SAMPLE_FMT_NONE;
             ++f)
            s16 |= *f == AV_SAMPLE_FMT_S16;
        if (!acodec || !s16) {
            LogWriterError("no 16-bit sound encoder", options.audioCodec, __LINE__);
            s.Free();
            return -1;
        }
        s.audio = avcodec_alloc_context3(acodec);
        s.audioStream = avformat_new_stream(s.format, nullptr);
        if (!s.audio || !s.audioStream) {
            s.Free();
            return -1;
        }
        s.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        s.audio->sample_rate = options.audioRate;
        av_channel_layout_default(&s.audio->ch_layout, options.audioChannels);
        s.audio->time_base = AVRational{1, options.audioRate};
        if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(s.audio, acodec, nullptr) < 0 ||
            avcodec_parameters_from_context(s.audioStream->codecpar, s.audio) < 0) {
            LogWriterError("cannot open encoder", options.audioCodec, __LINE__);
            s.Free();
            return -1;
        }
        s.audioStream->time_base = s.audio->time_base;
    }
    if (!s.sws || avformat_write_header(s.format, nullptr) < 0) {
        LogWriterError("cannot start", options.container, __LINE__);
        s.Free();
        return -1;
    }
    s.started = true;
    return 0;
}

int CVideoWriter::AddFrame(const uint8_t* rgba, int stride) {
    SImpl& s = *m_impl;
    if (!s.started || !rgba) return -1;
    // The encoder may still hold a reference to the last picture's data; this gives the frame its
    // own buffer before it is overwritten.
    if (av_frame_make_writable(s.picture) < 0) return -1;
    const uint8_t* src[4] = {rgba, nullptr, nullptr, nullptr};
    const int srcStride[4] = {stride > 0 ? stride : s.options.width * 4, 0, 0, 0};
    sws_scale(s.sws, src, srcStride, 0, s.options.height, s.picture->data, s.picture->linesize);
    s.picture->pts = s.nextPicture++;
    return s.Send(s.video, s.videoStream, s.picture) < 0 ? -1 : 0;
}

int CVideoWriter::AddAudio(const int16_t* samples, int frames) {
    SImpl& s = *m_impl;
    if (!s.started || !s.audio || !samples || frames < 0) return -1;
    const int ch = s.options.audioChannels;
    const int frameSize = s.audio->frame_size;
    // A frame size of 0, as with PCM, means the encoder takes blocks of any length, so nothing is
    // held back.
    if (frameSize <= 0) return frames ? (s.SendAudio(samples, frames) < 0 ? -1 : 0) : 0;
    s.pendingAudio.insert(s.pendingAudio.end(), samples, samples + static_cast<size_t>(frames) * ch);
    size_t used = 0;
    // Sends whole frames and keeps the rest. With a frame size of 1152 in stereo, 4000 pending
    // values give one frame of 2304 and leave 1696.
    while (s.pendingAudio.size() - used >= static_cast<size_t>(frameSize) * ch) {
        if (s.SendAudio(s.pendingAudio.data() + used, frameSize) < 0) return -1;
        used += static_cast<size_t>(frameSize) * ch;
    }
    s.pendingAudio.erase(s.pendingAudio.begin(), s.pendingAudio.begin() + static_cast<std::ptrdiff_t>(used));
    return 0;
}

int CVideoWriter::End(std::vector<uint8_t>& out) {
    SImpl& s = *m_impl;
    if (!s.started) return -1;
    int ret = s.Send(s.video, s.videoStream, nullptr);
    if (s.audio) {
        // The last partial frame is filled up with silence to the encoder's fixed size; 1696
        // stereo values grow to 2304.
        if (!s.pendingAudio.empty()) {
            const int ch = s.options.audioChannels;
            const int left = static_cast<int>(s.pendingAudio.size() / ch);
            if (s.audio->frame_size > 0)
                s.pendingAudio.resize(static_cast<size_t>(s.audio->frame_size) * ch, 0);
            s.SendAudio(s.pendingAudio.data(), s.audio->frame_size > 0 ? s.audio->frame_size : left);
            s.pendingAudio.clear();
        }
        if (s.Send(s.audio, s.audioStream, nullptr) < 0) ret = -1;
    }
    if (av_write_trailer(s.format) < 0) ret = -1;
    // Pushes bytes still in the I/O buffer into s.buffer, which has to happen before the data is
    // moved out.
    avio_flush(s.format->pb);
    out = std::move(s.buffer.data);
    s.buffer = SBuffer{};
    s.Free();
    return ret < 0 ? -1 : 0;
}

} // namespace kvrvideo
