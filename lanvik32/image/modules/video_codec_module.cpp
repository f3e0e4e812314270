// The video codec module: single frames and figures of video files through libavformat,
// libavcodec and libswscale.
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "lanvik32/image/video_codec_module.h"

namespace {

// The closers take the pointer by value because FFmpeg's free functions want its address, to null
// it; here they null only the local copy.
struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameCloser {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using FormatPointer = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPointer = std::unique_ptr<AVCodecContext, CodecCloser>;

// The file open with its first video stream found; the stream index, or -1.
int OpenVideo(const char* path, FormatPointer& format) {
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path, nullptr, nullptr) != 0) return -1;
  // Owned from here on, so a failure below still closes the file when the caller's pointer goes
  // out of scope.
  format.reset(context);
  if (avformat_find_stream_info(context, nullptr) < 0) return -1;
  // Without a video stream this is one of FFmpeg's negative error codes, not always -1, so callers
  // test for below zero.
  return av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
}

// Frames of the stream, counted by its packets when the container does not say.
unsigned CountFrames(AVFormatContext* format, int stream) {
  if (format->streams[stream]->nb_frames > 0) return static_cast<unsigned>(format->streams[stream]->nb_frames);
  std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
  unsigned frames = 0;
  // This reads the context to its end; it cannot be decoded from afterwards without seeking back.
  while (packet && av_read_frame(format, packet.get()) >= 0) {
    if (packet->stream_index == stream) ++frames;
    av_packet_unref(packet.get());
  }
  return frames;
}

// The decoded frame's pixels converted into the sink's rows.
bool Deliver(const AVFrame& frame, const lanvik32::VideoFrameSink& sink) {
  // `begin` must accept the size before rows are asked for.
  if (!sink.begin(sink.context, frame.width, frame.height)) return false;
  SwsContext* scaler = sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
                                      frame.height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (scaler == nullptr) return false;
  // Converted into a padded buffer first: the scaler may write past a row's last pixel.
  const int stride = (frame.width * 3 + 63) / 64 * 64;
  // A width of 100 needs 300 bytes, which the stride rounds up to 320. One spare row leaves room
  // behind the last one.
  std::vector<uint8_t> converted(static_cast<std::size_t>(stride) * (frame.height + 1));
  uint8_t* planes[4] = {converted.data(), nullptr, nullptr, nullptr};
  int strides[4] = {stride, 0, 0, 0};
  // Source and target sizes match, so only the pixel format changes: to blue, green, red bytes,
  // the order of a 24-bit DIB.
  sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(sink.row(sink.context, y), &converted[static_cast<std::size_t>(y) * stride],
                static_cast<std::size_t>(frame.width) * 3);
  sws_freeContext(scaler);
  return true;
}

}  // namespace

// The three outputs are written only once a video stream is found; on 0 they keep the caller's
// values. The count comes last because it may read through the whole file.
extern "C" __attribute__((visibility("default"))) int LanvikVideoInfo(const char* path, int* width, int* height,
                                                                      unsigned* frames) {
  FormatPointer format;
  const int stream = OpenVideo(path, format);
  if (stream < 0) return 0;
  const AVCodecParameters* parameters = format->streams[stream]->codecpar;
  *width = parameters->width;
  *height = parameters->height;
  *frames = CountFrames(format.get(), stream);
  return 1;
}

// Decoded from the start of the file; the decoder is closed on every path.
extern "C" __attribute__((visibility("default"))) int LanvikVideoFrame(const char* path, unsigned wanted,
                                                                       const lanvik32::VideoFrameSink* sink) {
  FormatPointer format;
  const int stream = OpenVideo(path, format);
  if (stream < 0) return 0;
  const AVCodecParameters* parameters = format->streams[stream]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  CodecPointer decoder(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
  // The stream's parameters must be in the context before it is opened, since decoders take their
  // setup data from there.
  if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0 ||
      avcodec_open2(decoder.get(), codec, nullptr) < 0)
    return 0;
  std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
  if (!packet || !frame) return 0;
  unsigned decoded = 0;
  bool draining = false;
  // Each round feeds one packet and then takes out the frames that are ready. One packet may yield
  // no frame or several, so frames are counted as they come out, not as packets go in.
  while (true) {
    if (!draining) {
      const int read = av_read_frame(format.get(), packet.get());
      if (read < 0) {
        draining = true;
        // A null packet starts the flush: the decoder hands out the frames it held back for
        // reordering, then reports the end.
        avcodec_send_packet(decoder.get(), nullptr);
      } else {
        const bool ours = packet->stream_index == stream;
        // The decoder was emptied until it asked for more input, so a refusal here is a real error
        // and not a full queue.
        if (ours && avcodec_send_packet(decoder.get(), packet.get()) < 0) {
          av_packet_unref(packet.get());
          return 0;
        }
        av_packet_unref(packet.get());
        // Packets of other streams, such as sound, give the decoder nothing new to deliver.
        if (!ours) continue;
      }
    }
    int received = 0;
    while ((received = avcodec_receive_frame(decoder.get(), frame.get())) == 0) {
      // `wanted` counts from 0: for 2, two frames are dropped and the third is delivered.
      if (decoded++ == wanted) return Deliver(*frame, *sink) ? 1 : 0;
      av_frame_unref(frame.get());
    }
    // EAGAIN asks for another packet. While draining, the end of the stream arrives here instead,
    // so a `wanted` past the last frame answers 0.
    if (received != AVERROR(EAGAIN)) return 0;  // the end, or a decoding error
  }
}
