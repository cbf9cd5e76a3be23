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

    // The music never starts or stops on a full-level sample, which would be heard as a click:
    // its gain moves at most from silence to full in this time, so a start fades in from silence,
    // a stop or a pause fades out before it goes quiet, and a change of volume glides.
    static constexpr int kMusicRampMilliseconds = 25;

    // From the start, looped. Asked while the music sounds, it fades out, then starts over.
    void PlayMusic();
    void StopMusic();   // fades out, then rewinds
    void PauseMusic();  // fades out, and holds where it went quiet
    void ResumeMusic();
    // What the game asked for, even while a stop's or a pause's fade is still to be mixed.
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
    // Nothing left to hear: the music is not asked for and has faded all the way out, and no
    // effect sounds. What the device is given from now on is silence.
    bool Silent() const;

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
    void MixMusicRamped(int frames);
    // The music is to be heard: asked for, not paused, and not waiting to start over.
    bool MusicWanted() const { return musicPlaying_ && !musicPaused_ && !rewindWaiting_; }
    std::int64_t TargetLevel() const { return MusicWanted() ? std::int64_t{musicGain_} * rampFrames_ : 0; }
    void RewindWhenQuiet();

    int rate_;
    std::int64_t rampFrames_;  // kMusicRampMilliseconds at the mixer's rate
    std::unique_ptr<Stream> music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    int musicGain_ = 128;  // of 128: the volume asked for
    // The gain the music is mixed at now, in 1 / (128 * rampFrames_): it moves 128 a frame
    // towards TargetLevel(), so from silence to full in rampFrames_.
    std::int64_t musicLevel_ = 0;
    bool rewindWaiting_ = false;  // the stream starts over once it has faded out
    std::int64_t musicFrames_ = 0;
    std::map<int, std::vector<std::int16_t>> effects_;
    std::array<Voice, 8> voices_{};
    std::vector<std::int32_t> sum_;
    std::vector<std::int32_t> musicAtFull_;  // one buffer of the music before its gain
};

}  // namespace tk
