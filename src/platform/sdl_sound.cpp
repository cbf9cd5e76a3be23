// The SDL runtime's sound: one SDL audio device whose callback asks the game's own mixer for
// each buffer. The music is sound 0, streamed from our own copy of its Ogg bytes; the short
// effects are decoded whole and mixed over it.
#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "platform/sdl_runtime.h"
#include "platform/sdl_runtime_state.h"

namespace tk {

namespace {

constexpr int kDeviceRate = 44100;
// About 12 ms a buffer: a sound asked for in one frame is heard within the next.
constexpr int kDeviceFrames = 512;

void FillAudio(void* mixer, Uint8* stream, int bytes) {
    (*static_cast<std::unique_ptr<SoundMixer>*>(mixer))
        ->Mix(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

// Holds the device's lock while the game touches the mixer, so the callback never sees it
// half changed.
class AudioLock {
public:
    explicit AudioLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~AudioLock() { SDL_UnlockAudioDevice(device_); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// The device plays out the last buffer it was given: closed under music still heard, the sound
// would end on a click. So the music and the effects fade out first, and the device closes once the
// mixer has mixed them down to silence; the wait is bounded for a device whose callback no longer
// comes.
void FadeOutBeforeClosing(SDL_AudioDeviceID device, SoundMixer& mixer) {
    {
        AudioLock lock(device);
        mixer.StopMusic();
        mixer.StopEffects();
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(SoundMixer::kMusicRampMilliseconds + 200);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            AudioLock lock(device);
            if (mixer.Silent()) return;
        }
        SDL_Delay(1);
    }
}

}  // namespace

bool SdlRuntime::State::OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // 16-bit stereo; the device may ask for another rate, and the mixer follows it.
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = FillAudio;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audioDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device opens paused: the callback starts only once the mixer is there.
    mixer = std::make_unique<SoundMixer>(have.freq);
    SDL_PauseAudioDevice(audioDevice, 0);
    return true;
}

void SdlRuntime::State::CloseAudio() {
    if (audioDevice != 0) {
        FadeOutBeforeClosing(audioDevice, *mixer);
        SDL_CloseAudioDevice(audioDevice);
    }
    audioDevice = 0;
    mixer.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The game has one sound, the music (number 0).
bool SdlRuntime::LoadSound(int sound, const std::vector<std::uint8_t>& oggBytes) {
    if (!s_->audio || sound != 0 || oggBytes.empty()) return false;
    AudioLock lock(s_->audioDevice);
    if (!s_->mixer->LoadMusic(oggBytes)) {
        std::fprintf(stderr, "Tinselkin: the music does not decode.\n");
        return false;
    }
    return true;
}

void SdlRuntime::PlaySoundLooped(int sound) {
    if (sound != 0 || !s_->audio) return;
    AudioLock lock(s_->audioDevice);
    s_->mixer->PlayMusic();
}

void SdlRuntime::StopSound(int sound) {
    if (sound != 0 || !s_->audio) return;
    AudioLock lock(s_->audioDevice);
    s_->mixer->StopMusic();
}

void SdlRuntime::PauseSound(int sound) {
    if (sound != 0 || !s_->audio) return;
    AudioLock lock(s_->audioDevice);
    s_->mixer->PauseMusic();
}

void SdlRuntime::ResumeSound(int sound) {
    if (sound != 0 || !s_->audio) return;
    AudioLock lock(s_->audioDevice);
    s_->mixer->ResumeMusic();
}

SoundStatus SdlRuntime::GetSoundStatus(int sound) {
    if (sound != 0 || !s_->audio) return SoundStatus::Stopped;
    AudioLock lock(s_->audioDevice);
    const SoundMixer& mixer = *s_->mixer;
    if (!mixer.HasMusic() || !mixer.MusicPlaying()) return SoundStatus::Stopped;
    return mixer.MusicPaused() ? SoundStatus::Paused : SoundStatus::Playing;
}

void SdlRuntime::SetSoundVolume(int sound, int volume) {
    if (sound != 0 || !s_->audio) return;
    AudioLock lock(s_->audioDevice);
    s_->mixer->SetMusicVolume(volume);
}

bool SdlRuntime::LoadEffect(int effect, const std::vector<std::uint8_t>& oggBytes) {
    if (!s_->audio || effect < 0 || effect >= kMaxEffects || oggBytes.empty()) return false;
    // Decoded first, so the device's callback never waits on it.
    std::vector<std::int16_t> samples = SoundMixer::DecodeEffect(oggBytes, s_->mixer->Rate());
    AudioLock lock(s_->audioDevice);
    return s_->mixer->SetEffect(effect, std::move(samples));
}

void SdlRuntime::PlayEffect(int effect) {
    if (!s_->audio) return;
    AudioLock lock(s_->audioDevice);
    s_->mixer->PlayEffect(effect);
}

void SdlRuntime::StopEffects() {
    if (!s_->audio) return;
    AudioLock lock(s_->audioDevice);
    s_->mixer->StopEffects();
}

}  // namespace tk
