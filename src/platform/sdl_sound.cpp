// The SDL runtime's sound: the game's music, streamed through SDL_mixer from our own copy of
// the Ogg bytes, with its play, pause, resume, stop and volume; and the short effects, decoded
// whole into chunks and mixed over it on channels of their own.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl_runtime.h"
#include "platform/sdl_runtime_state.h"

namespace tk {

void SdlRuntime::State::CloseMusic() {
    if (music) {
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
    }
    musicBytes.clear();
    musicStatus = SoundStatus::Stopped;
}

// The game has one sound, the music (number 0); it streams through SDL_mixer's music channel.
bool SdlRuntime::LoadSound(int sound, const std::vector<std::uint8_t>& oggBytes) {
    if (!s_->audio || sound != 0 || oggBytes.empty()) return false;
    s_->CloseMusic();
    s_->musicBytes = oggBytes;
    SDL_RWops* source = SDL_RWFromConstMem(s_->musicBytes.data(), static_cast<int>(s_->musicBytes.size()));
    s_->music = source ? Mix_LoadMUSType_RW(source, MUS_OGG, 1) : nullptr;
    // A stream cut short after its headers opens, but holds nothing that can ever play.
    if (s_->music && Mix_MusicDuration(s_->music) <= 0.0) {
        Mix_FreeMusic(s_->music);
        s_->music = nullptr;
    }
    if (!s_->music) {
        std::fprintf(stderr, "Tinselkin: the music does not decode: %s\n", Mix_GetError());
        s_->musicBytes.clear();
        return false;
    }
    return true;
}

void SdlRuntime::PlaySoundLooped(int sound) {
    if (sound != 0 || !s_->music) return;
    Mix_HaltMusic();
    Mix_ResumeMusic();  // a paused channel would otherwise start out paused
    if (Mix_PlayMusic(s_->music, -1) == 0) s_->musicStatus = SoundStatus::Playing;
}

void SdlRuntime::StopSound(int sound) {
    if (sound != 0 || !s_->music) return;
    Mix_HaltMusic();
    s_->musicStatus = SoundStatus::Stopped;
}

void SdlRuntime::PauseSound(int sound) {
    if (GetSoundStatus(sound) != SoundStatus::Playing) return;
    Mix_PauseMusic();
    s_->musicStatus = SoundStatus::Paused;
}

void SdlRuntime::ResumeSound(int sound) {
    if (GetSoundStatus(sound) != SoundStatus::Paused) return;
    Mix_ResumeMusic();
    s_->musicStatus = SoundStatus::Playing;
}

SoundStatus SdlRuntime::GetSoundStatus(int sound) {
    if (sound != 0 || !s_->music) return SoundStatus::Stopped;
    if (s_->musicStatus != SoundStatus::Stopped && !Mix_PlayingMusic())
        s_->musicStatus = SoundStatus::Stopped;
    return s_->musicStatus;
}

void SdlRuntime::SetSoundVolume(int sound, int volume) {
    if (sound != 0 || !s_->audio) return;
    Mix_VolumeMusic(std::clamp(volume, 0, 100) * MIX_MAX_VOLUME / 100);
}

void SdlRuntime::State::CloseEffects() {
    if (effects.empty()) return;
    Mix_HaltChannel(-1);
    for (auto& [effect, chunk] : effects) Mix_FreeChunk(chunk);
    effects.clear();
    effectTurns.clear();
}

namespace {

// Each effect has two mixer channels of its own, 2n and 2n + 1, and takes turns between them: a
// restart fades the last one out over a few milliseconds instead of cutting it with a click, and
// the same effect never sounds more than twice at once. The music's own channel is never touched.
constexpr int kChannelsPerEffect = 2;
constexpr int kRestartFadeMs = 15;
constexpr int kSilenceFadeMs = 20;

}  // namespace

bool SdlRuntime::LoadEffect(int effect, const std::vector<std::uint8_t>& oggBytes) {
    if (!s_->audio || effect < 0 || effect >= kMaxEffects || oggBytes.empty()) return false;
    SDL_RWops* source = SDL_RWFromConstMem(oggBytes.data(), static_cast<int>(oggBytes.size()));
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (chunk == nullptr) return false;
    if (Mix_AllocateChannels(-1) < kMaxEffects * kChannelsPerEffect)
        Mix_AllocateChannels(kMaxEffects * kChannelsPerEffect);
    auto it = s_->effects.find(effect);
    if (it != s_->effects.end()) {
        for (int i = 0; i < kChannelsPerEffect; ++i) Mix_HaltChannel(effect * kChannelsPerEffect + i);
        Mix_FreeChunk(it->second);
    }
    s_->effects[effect] = chunk;
    return true;
}

void SdlRuntime::PlayEffect(int effect) {
    auto it = s_->effects.find(effect);
    if (it == s_->effects.end()) return;
    int& turn = s_->effectTurns[effect];
    const int last = effect * kChannelsPerEffect + turn;
    if (Mix_Playing(last)) Mix_FadeOutChannel(last, kRestartFadeMs);
    turn = (turn + 1) % kChannelsPerEffect;
    Mix_PlayChannel(effect * kChannelsPerEffect + turn, it->second, 0);
}

void SdlRuntime::StopEffects() {
    // A short fade rather than a cut, which would click.
    if (s_->audio) Mix_FadeOutChannel(-1, kSilenceFadeMs);
}

}  // namespace tk
