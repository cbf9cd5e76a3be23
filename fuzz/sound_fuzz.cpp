// The game's mixer fed arbitrary bytes as its music and as an effect, as a damaged data archive
// could hand them over. Besides not crashing or hanging, refused bytes leave nothing to play, and
// what is played fills every frame asked for.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_checks.h"
#include "platform/sound_mixer.h"

using tk::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    tk::SoundMixer mixer(48000);  // not the usual rate, so the rate conversion runs too
    const bool music = mixer.LoadMusic(bytes);
    Require(mixer.HasMusic() == music);
    mixer.PlayMusic();
    Require(mixer.MusicPlaying() == music);
    const bool effect = mixer.LoadEffect(1, bytes);
    mixer.PlayEffect(1);
    Require(mixer.EffectsSounding() == (effect ? 1 : 0));
    std::vector<std::int16_t> out(2 * 4096, 1);
    for (int i = 0; i < 6; ++i) mixer.Mix(out.data(), 4096);
    Require(mixer.MusicFramesMixed() == (music ? 6 * 4096 : 0));
    if (!music && mixer.EffectsSounding() == 0)
        for (std::int16_t v : out) Require(v == 0);
    return 0;
}
