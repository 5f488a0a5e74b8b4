#include "saver/music/asf_stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>

namespace music {
namespace {

// How many packets one Read may take from the file before it hands back what it has: a file
// of undecodable packets costs the sound thread a bounded share of each buffer, never a stall.
constexpr int kPacketsPerRead = 64;
// How many packets Open may read looking for the first sound.
constexpr int kPacketsToFirstSound = 64;

void QuietLibraries() {
  static std::once_flag once;
  // A damaged file would print a line for each bad packet; the player says nothing either.
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

struct AsfStream::Decoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwrContext* resampler = nullptr;
  int stream = -1;
  int out_rate = 44100;
  AVChannelLayout out_layout{};
  // What the resampler was made for.
  int in_format = -1;
  int in_rate = 0;
  AVChannelLayout in_layout{};

  ~Decoder() {
    swr_free(&resampler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    av_channel_layout_uninit(&out_layout);
    av_channel_layout_uninit(&in_layout);
  }
};

AsfStream::AsfStream() = default;
AsfStream::~AsfStream() = default;

bool AsfStream::Open(const std::string& path, int rate, int channels) {
  QuietLibraries();
  d_.reset();
  alive_ = false;
  if (rate <= 0 || channels <= 0 || channels > 8) return false;
  auto d = std::make_unique<Decoder>();
  d->out_rate = rate;
  channels_ = channels;
  av_channel_layout_default(&d->out_layout, channels);

  // The name is a file, never a URL of another protocol, and only the ASF demuxer reads it.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const std::string url = "file:" + path;
  const int opened = avformat_open_input(&d->format, url.c_str(), av_find_input_format("asf"),
                                         &options);
  av_dict_free(&options);
  if (opened < 0) return false;
  if (avformat_find_stream_info(d->format, nullptr) < 0) return false;

  const AVCodec* codec = nullptr;
  d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (d->stream < 0 || !codec) return false;
  const AVStream* stream = d->format->streams[d->stream];
  d->codec = avcodec_alloc_context3(codec);
  if (!d->codec || avcodec_parameters_to_context(d->codec, stream->codecpar) < 0 ||
      avcodec_open2(d->codec, codec, nullptr) < 0)
    return false;
  d->packet = av_packet_alloc();
  d->frame = av_frame_alloc();
  if (!d->packet || !d->frame) return false;
  // Only the chosen stream is read.
  for (unsigned i = 0; i < d->format->nb_streams; ++i)
    if (static_cast<int>(i) != d->stream) d->format->streams[i]->discard = AVDISCARD_ALL;

  duration_ms_ = 0;
  if (d->format->duration != AV_NOPTS_VALUE && d->format->duration > 0)
    duration_ms_ = d->format->duration / (AV_TIME_BASE / 1000);
  else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    duration_ms_ = av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});

  d_ = std::move(d);
  pending_.clear();
  pending_at_ = 0;
  produced_this_pass_ = false;
  draining_ = false;
  alive_ = true;
  rewind_.store(false);
  // The first sound: a file that decodes to nothing is refused here.
  int budget = kPacketsToFirstSound;
  while (alive_ && pending_at_ >= pending_.size() && budget > 0 && DecodeSome(budget)) {
  }
  if (!alive_) {
    d_.reset();
    return false;
  }
  return true;
}

int AsfStream::Read(std::int16_t* out, int frames) {
  int written = 0;
  int budget = kPacketsPerRead;
  while (written < frames) {
    if (rewind_.exchange(false) && alive_) Rewind();
    const std::size_t available = (pending_.size() - pending_at_) / channels_;
    if (available > 0) {
      const std::size_t take = std::min<std::size_t>(available, frames - written);
      std::memcpy(out + std::size_t(written) * channels_, pending_.data() + pending_at_,
                  take * channels_ * sizeof(std::int16_t));
      pending_at_ += take * channels_;
      written += static_cast<int>(take);
      continue;
    }
    if (!alive_ || !DecodeSome(budget)) break;
  }
  return written;
}

// Decodes until one frame of samples is converted (true), the budget of packets is spent or
// the file gives no sound at all (false).
bool AsfStream::DecodeSome(int& budget) {
  Decoder& d = *d_;
  for (;;) {
    const int received = avcodec_receive_frame(d.codec, d.frame);
    if (received == 0) {
      Convert();
      av_frame_unref(d.frame);
      if (pending_at_ < pending_.size()) return true;
      continue;
    }
    if (received == AVERROR_EOF || draining_) {
      // The end of one pass through the file: loop, unless the pass gave nothing.
      if (!produced_this_pass_ || --budget < 0 || !Rewind()) {
        if (!produced_this_pass_) alive_ = false;
        return false;
      }
      continue;
    }
    if (--budget < 0) return false;
    const int read = av_read_frame(d.format, d.packet);
    if (read < 0) {
      // End of the file, or a read error (a file cut short): the decoder gives out what it holds.
      avcodec_send_packet(d.codec, nullptr);
      draining_ = true;
      continue;
    }
    if (d.packet->stream_index == d.stream) {
      // A damaged packet is skipped; the decoder goes on with the next one.
      avcodec_send_packet(d.codec, d.packet);
    }
    av_packet_unref(d.packet);
  }
}

bool AsfStream::Rewind() {
  Decoder& d = *d_;
  pending_.clear();
  pending_at_ = 0;
  produced_this_pass_ = false;
  draining_ = false;
  avcodec_flush_buffers(d.codec);
  // What the resampler holds belongs to the old position.
  swr_free(&d.resampler);
  const AVStream* stream = d.format->streams[d.stream];
  const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  if (av_seek_frame(d.format, d.stream, start, AVSEEK_FLAG_BACKWARD) >= 0) return true;
  return avformat_seek_file(d.format, -1, INT64_MIN, 0, INT64_MAX, 0) >= 0;
}

void AsfStream::Convert() {
  Decoder& d = *d_;
  AVFrame* frame = d.frame;
  if (frame->nb_samples <= 0 || frame->sample_rate <= 0) return;
  AVChannelLayout layout{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
    av_channel_layout_default(&layout, std::max(frame->ch_layout.nb_channels, 1));
  else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0)
    return;
  if (!d.resampler || d.in_format != frame->format || d.in_rate != frame->sample_rate ||
      av_channel_layout_compare(&d.in_layout, &layout) != 0) {
    swr_free(&d.resampler);
    if (swr_alloc_set_opts2(&d.resampler, &d.out_layout, AV_SAMPLE_FMT_S16, d.out_rate, &layout,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(d.resampler) < 0) {
      swr_free(&d.resampler);
      av_channel_layout_uninit(&layout);
      return;
    }
    d.in_format = frame->format;
    d.in_rate = frame->sample_rate;
    av_channel_layout_uninit(&d.in_layout);
    av_channel_layout_copy(&d.in_layout, &layout);
  }
  av_channel_layout_uninit(&layout);
  const int room = swr_get_out_samples(d.resampler, frame->nb_samples);
  if (room <= 0) return;
  pending_.assign(std::size_t(room) * channels_, 0);
  pending_at_ = 0;
  auto* target = reinterpret_cast<std::uint8_t*>(pending_.data());
  const int converted =
      swr_convert(d.resampler, &target, room, const_cast<const std::uint8_t**>(frame->extended_data),
                  frame->nb_samples);
  pending_.resize(converted > 0 ? std::size_t(converted) * channels_ : 0);
  if (converted > 0) produced_this_pass_ = true;
}

}  // namespace music
