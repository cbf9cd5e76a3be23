// The game's own mixer: one looping Ogg Vorbis music stream, decoded as it plays from our copy of
// its bytes, and a few short effects decoded whole at load, mixed over it into 16-bit stereo at
// the device's rate. It knows nothing of the sound device: the runtime calls Mix from the device's
// callback and holds the device's lock around every other call.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace tk {

class SoundMixer {
public:
    explicit SoundMixer(int rate = 44100);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // False, with nothing loaded, for bytes that are not Ogg Vorbis or hold no sound at all.
    bool LoadMusic(std::vector<std::uint8_t> oggBytes);
    void UnloadMusic();
    bool HasMusic() const { return music_ != nullptr; }

    void PlayMusic();  // from the start, looped
    void StopMusic();  // and rewind
    void PauseMusic();
    void ResumeMusic();
    bool MusicPlaying() const { return musicPlaying_; }  // paused music is still playing
    bool MusicPaused() const { return musicPaused_; }
    void SetMusicVolume(int percent);  // 0-100, as a straight gain

    // An effect is decoded whole, at the mixer's rate, under a number of the caller's choosing.
    bool LoadEffect(int effect, const std::vector<std::uint8_t>& oggBytes) {
        return SetEffect(effect, DecodeEffect(oggBytes, rate_));
    }
    // The two halves of that, so the decoding can be done without holding up the sound device:
    // stereo frames at `rate`, empty for what does not decode; and taking them in (false for none).
    static std::vector<std::int16_t> DecodeEffect(const std::vector<std::uint8_t>& oggBytes, int rate);
    bool SetEffect(int effect, std::vector<std::int16_t> samples);
    int Rate() const { return rate_; }
    // Starts the effect over the music. Asked again before any of it was mixed, it plays once;
    // asked again later, it starts over and the one already sounding fades out in 15 ms, so a
    // restart neither clicks nor piles up.
    void PlayEffect(int effect);
    // Fades every effect out in 20 ms; the music goes on.
    void StopEffects();
    int EffectsSounding() const;

    // Fills `frames` stereo frames (interleaved left, right).
    void Mix(std::int16_t* out, int frames);

    // Frames of music mixed since it was last started: what the device has really taken.
    std::int64_t MusicFramesMixed() const { return musicFrames_; }

private:
    struct Stream;
    struct Voice {
        const std::vector<std::int16_t>* samples = nullptr;  // stereo frames of one effect
        std::size_t next = 0;                                // next frame to mix
        int effect = 0;
        int fadeLeft = 0;  // frames still to sound while fading out; 0 when not fading
        int fadeFrames = 0;
    };
    void FadeOut(Voice& voice, int milliseconds) const;

    int MixMusic(std::int32_t* sum, int frames);

    int rate_;
    std::unique_ptr<Stream> music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    int musicGain_ = 128;  // of 128
    std::int64_t musicFrames_ = 0;
    std::map<int, std::vector<std::int16_t>> effects_;
    std::array<Voice, 8> voices_{};
    std::vector<std::int32_t> sum_;
};

}  // namespace tk
