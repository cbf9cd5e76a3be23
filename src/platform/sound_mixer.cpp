#include "platform/sound_mixer.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace tk {

namespace {

// No effect is longer than this; a damaged file claiming more is cut here.
constexpr int kLongestEffectSeconds = 10;

struct MemorySource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

std::size_t ReadMemory(void* into, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    const std::size_t items = std::min(count, (s->size - s->pos) / size);
    std::memcpy(into, s->data + s->pos, items * size);
    s->pos += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemorySource*>(source);
    const ogg_int64_t base = whence == SEEK_CUR   ? static_cast<ogg_int64_t>(s->pos)
                             : whence == SEEK_END ? static_cast<ogg_int64_t>(s->size)
                                                  : 0;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(s->size)) return -1;
    s->pos = static_cast<std::size_t>(to);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemorySource*>(source)->pos);
}

std::int16_t Clamp16(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

}  // namespace

// One Ogg Vorbis stream read from memory, giving stereo frames at the mixer's rate.
struct SoundMixer::Stream {
    std::vector<std::uint8_t> bytes;
    MemorySource source;
    OggVorbis_File file{};
    bool open = false;
    long sourceRate = 0;
    double step = 1.0;  // source frames per mixed frame

    // Decoded stereo frames not yet used up, and where in them the next mixed frame falls.
    std::vector<std::int16_t> frames;
    double pos = 0.0;

    ~Stream() {
        if (open) ov_clear(&file);
    }

    bool Open(std::vector<std::uint8_t> ogg, int rate) {
        bytes = std::move(ogg);
        source = {bytes.data(), bytes.size(), 0};
        const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
        if (bytes.empty() || ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) return false;
        open = true;
        const vorbis_info* info = ov_info(&file, -1);
        // Headers alone, cut short before any sound, open but can never play.
        if (info == nullptr || info->rate <= 0 || ov_pcm_total(&file, -1) <= 0) return false;
        sourceRate = info->rate;
        step = static_cast<double>(sourceRate) / rate;
        return true;
    }

    void Rewind() {
        if (open) ov_pcm_seek(&file, 0);
        frames.clear();
        pos = 0.0;
    }

    // Appends decoded frames; false at the end of the stream or on damage it cannot read past.
    bool Decode() {
        char pcm[4096];
        for (int holes = 0; holes < 64; ++holes) {
            int link = 0;
            const long got = ov_read(&file, pcm, sizeof pcm, 0, 2, 1, &link);
            if (got == OV_HOLE) continue;  // a gap in the data: what follows still plays
            if (got <= 0) return false;
            const vorbis_info* info = ov_info(&file, link);
            const int channels = info != nullptr ? info->channels : 0;
            if (channels <= 0) return false;
            const std::size_t count = static_cast<std::size_t>(got) / 2 / channels;
            const auto* samples = reinterpret_cast<const std::int16_t*>(pcm);
            for (std::size_t i = 0; i < count; ++i) {
                const std::int16_t left = samples[i * channels];
                frames.push_back(left);
                frames.push_back(channels > 1 ? samples[i * channels + 1] : left);
            }
            return true;
        }
        return false;
    }

    // Adds up to `count` frames, times gain / 128, to `sum`; returns how many it had before the
    // stream ended. Between two source frames the sample is taken on the line joining them.
    int MixInto(std::int32_t* sum, int count, int gain) {
        int done = 0;
        while (done < count) {
            std::size_t at = static_cast<std::size_t>(pos);
            const double frac = pos - static_cast<double>(at);
            while ((at + (frac > 0.0 ? 2 : 1)) * 2 > frames.size()) {
                // Drop the frames behind, then decode more after what is left.
                const std::size_t behind = std::min(at, frames.size() / 2);
                frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(behind * 2));
                pos -= static_cast<double>(behind);
                at -= behind;
                if (!Decode()) return done;
            }
            for (int c = 0; c < 2; ++c) {
                const std::int32_t a = frames[at * 2 + c];
                std::int32_t v = a;
                if (frac > 0.0) v = a + static_cast<std::int32_t>((frames[at * 2 + 2 + c] - a) * frac);
                sum[done * 2 + c] += v * gain / 128;
            }
            ++done;
            pos += step;
        }
        return done;
    }
};

SoundMixer::SoundMixer(int rate)
    : rate_(rate),
      rampFrames_(std::max<std::int64_t>(1, std::int64_t{rate} * kMusicRampMilliseconds / 1000)) {}
SoundMixer::~SoundMixer() = default;

bool SoundMixer::LoadMusic(std::vector<std::uint8_t> oggBytes) {
    UnloadMusic();
    auto stream = std::make_unique<Stream>();
    if (!stream->Open(std::move(oggBytes), rate_)) return false;
    music_ = std::move(stream);
    return true;
}

void SoundMixer::UnloadMusic() {
    music_.reset();
    musicPlaying_ = musicPaused_ = rewindWaiting_ = false;
    musicLevel_ = 0;
}

// Rewinding under music still heard would cut it: then Mix rewinds once it has faded out.
void SoundMixer::RewindWhenQuiet() {
    rewindWaiting_ = musicLevel_ > 0;
    if (!rewindWaiting_) music_->Rewind();
}

void SoundMixer::PlayMusic() {
    if (!music_) return;
    musicPlaying_ = true;
    musicPaused_ = false;
    musicFrames_ = 0;
    RewindWhenQuiet();
}

void SoundMixer::StopMusic() {
    if (music_) RewindWhenQuiet();
    musicPlaying_ = musicPaused_ = false;
}

void SoundMixer::PauseMusic() {
    if (musicPlaying_) musicPaused_ = true;
}

void SoundMixer::ResumeMusic() {
    musicPaused_ = false;
}

void SoundMixer::SetMusicVolume(int percent) {
    musicGain_ = std::clamp(percent, 0, 100) * 128 / 100;
}

std::vector<std::int16_t> SoundMixer::DecodeEffect(const std::vector<std::uint8_t>& oggBytes, int rate) {
    Stream stream;
    if (!stream.Open(oggBytes, rate)) return {};
    std::vector<std::int16_t> samples;
    const int most = kLongestEffectSeconds * rate;
    std::vector<std::int32_t> sum(2 * 1024);
    for (int total = 0; total < most;) {
        std::fill(sum.begin(), sum.end(), 0);
        const int got = stream.MixInto(sum.data(), std::min(1024, most - total), 128);
        if (got == 0) break;
        for (int i = 0; i < got * 2; ++i) samples.push_back(Clamp16(sum[i]));
        total += got;
    }
    return samples;
}

bool SoundMixer::SetEffect(int effect, std::vector<std::int16_t> samples) {
    if (samples.empty() || samples.size() % 2 != 0) return false;
    for (Voice& voice : voices_)
        if (voice.effect == effect) voice = {};
    effects_[effect] = std::move(samples);
    return true;
}

void SoundMixer::FadeOut(Voice& voice, int milliseconds) const {
    if (voice.samples == nullptr || voice.fadeLeft > 0) return;
    voice.fadeFrames = voice.fadeLeft = std::max(1, rate_ * milliseconds / 1000);
}

void SoundMixer::PlayEffect(int effect) {
    const auto found = effects_.find(effect);
    if (found == effects_.end()) return;
    for (const Voice& voice : voices_)
        if (voice.samples != nullptr && voice.effect == effect && voice.next == 0 && voice.fadeLeft == 0)
            return;
    for (Voice& voice : voices_)
        if (voice.effect == effect) FadeOut(voice, 15);
    Voice* free = nullptr;
    for (Voice& voice : voices_)
        if (voice.samples == nullptr && free == nullptr) free = &voice;
    if (free == nullptr) {
        // Every voice busy: the one furthest through gives way.
        free = &*std::max_element(voices_.begin(), voices_.end(),
                                  [](const Voice& a, const Voice& b) { return a.next < b.next; });
    }
    *free = {&found->second, 0, effect, 0, 0};
}

void SoundMixer::StopEffects() {
    for (Voice& voice : voices_) FadeOut(voice, 20);
}

int SoundMixer::EffectsSounding() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.samples != nullptr; }));
}

bool SoundMixer::Silent() const {
    return musicLevel_ == 0 && !(music_ && MusicWanted()) && EffectsSounding() == 0;
}

int SoundMixer::MixMusic(std::int32_t* sum, int frames) {
    int done = 0;
    // At the end it starts over; a stream that gives nothing even from its start stops.
    for (int restarts = 0; done < frames && restarts < 2;) {
        const int got = music_->MixInto(sum + done * 2, frames - done, 128);
        done += got;
        if (done < frames) {
            music_->Rewind();
            restarts = got == 0 ? restarts + 1 : 0;
        }
    }
    return done;
}

// The music at its level, frame by frame, into sum_. Fading out, the stream is read only as far as
// silence, so paused music goes on from where it went quiet.
void SoundMixer::MixMusicRamped(int frames) {
    const double full = 128.0 * static_cast<double>(rampFrames_);
    for (int done = 0; done < frames;) {
        if (rewindWaiting_ && musicLevel_ == 0) {
            music_->Rewind();
            rewindWaiting_ = false;
        }
        const bool wanted = MusicWanted();
        if (!wanted && musicLevel_ == 0) return;
        const std::int64_t target = TargetLevel();
        int count = frames - done;
        if (!wanted) count = static_cast<int>(std::min<std::int64_t>(count, (musicLevel_ + 127) / 128));
        musicAtFull_.assign(static_cast<std::size_t>(count) * 2, 0);
        MixMusic(musicAtFull_.data(), count);
        std::int32_t* sum = sum_.data() + static_cast<std::ptrdiff_t>(done) * 2;
        for (int i = 0; i < count; ++i) {
            musicLevel_ = target > musicLevel_ ? std::min(target, musicLevel_ + 128)
                                               : std::max(target, musicLevel_ - 128);
            // At a steady level this is exactly the sample times volume / 128.
            const double gain = static_cast<double>(musicLevel_) / full;
            sum[i * 2] += static_cast<std::int32_t>(musicAtFull_[i * 2] * gain);
            sum[i * 2 + 1] += static_cast<std::int32_t>(musicAtFull_[i * 2 + 1] * gain);
        }
        done += count;
    }
}

void SoundMixer::Mix(std::int16_t* out, int frames) {
    if (frames <= 0) return;
    sum_.assign(static_cast<std::size_t>(frames) * 2, 0);
    if (music_) {
        MixMusicRamped(frames);
        if (musicPlaying_ && !musicPaused_) musicFrames_ += frames;
    }
    for (Voice& voice : voices_) {
        if (voice.samples == nullptr) continue;
        const std::size_t left = voice.samples->size() / 2 - voice.next;
        const std::size_t count = std::min<std::size_t>(left, static_cast<std::size_t>(frames));
        const std::int16_t* from = voice.samples->data() + voice.next * 2;
        if (voice.fadeLeft == 0) {
            for (std::size_t i = 0; i < count * 2; ++i) sum_[i] += from[i];
        } else {
            // A straight ramp down to silence over the fade.
            std::size_t i = 0;
            for (; i < count && voice.fadeLeft > 0; ++i, --voice.fadeLeft) {
                const double gain = static_cast<double>(voice.fadeLeft) / voice.fadeFrames;
                sum_[i * 2] += static_cast<std::int32_t>(from[i * 2] * gain);
                sum_[i * 2 + 1] += static_cast<std::int32_t>(from[i * 2 + 1] * gain);
            }
            if (voice.fadeLeft == 0) {
                voice = {};
                continue;
            }
        }
        voice.next += count;
        if (voice.next * 2 >= voice.samples->size()) voice = {};
    }
    for (std::size_t i = 0; i < sum_.size(); ++i) out[i] = Clamp16(sum_[i]);
}

}  // namespace tk
