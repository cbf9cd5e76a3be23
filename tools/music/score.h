// The music score: a plain-text file a composer edits, read into a list of timed notes.
//
// The format is described at the top of assets/music/tinselkin_theme.score. In short: a header
// (title, tempo, beats per bar, the voices and their instruments), then named parts whose lines give
// each voice's bars, then one form line that strings the parts together into the looping piece.
#ifndef TINSELKIN_TOOLS_MUSIC_SCORE_H_
#define TINSELKIN_TOOLS_MUSIC_SCORE_H_

#include <string>
#include <string_view>
#include <vector>

namespace tk::music {

enum class Instrument {
    kCelesta,  // struck steel plates: near-harmonic partials, bell-like decay
    kGlock,    // glockenspiel bars: bright, inharmonic partials, long ring
    kChime,    // soft FM bell with inharmonic sidebands that fade to a pure tone
    kStrings,  // a pad of detuned band-limited saws through a low-pass, slow attack and release
    kFlute,    // a breathy sine lead with delayed vibrato
    kBass,     // a round plucked bass, mostly sine
    kSleigh,   // sleigh-bell shakes: bursts of band-passed noise with a metallic ring (unpitched)
};

// The instrument's name in a score, and the reverse; false for a name no instrument has.
std::string_view InstrumentName(Instrument instrument);
bool InstrumentFromName(std::string_view name, Instrument& instrument);
bool IsUnpitched(Instrument instrument);

struct Voice {
    std::string name;
    Instrument instrument = Instrument::kCelesta;
    double gain = 0.5;    // linear, 0 to 2
    double pan = 0.0;     // -1 left to 1 right
    double reverb = 0.2;  // send to the hall, 0 to 1
};

inline constexpr int kUnpitched = -1;

struct Note {
    int voice = 0;           // index into Score::voices
    int pitch = kUnpitched;  // MIDI note number (60 is middle C), or kUnpitched for a percussion hit
    double startBeat = 0.0;  // from the start of the piece
    double beats = 1.0;      // written length
    double level = 0.7;      // the dynamic in force, 0 to 1
};

struct Score {
    std::string title;
    double tempo = 100.0;  // beats per minute
    int beatsPerBar = 4;
    int bars = 0;  // of the whole piece, after the form is laid out
    std::vector<Voice> voices;
    std::vector<Note> notes;  // ordered by start, then voice

    double SecondsPerBeat() const { return 60.0 / tempo; }
    double LengthBeats() const { return static_cast<double>(bars) * beatsPerBar; }
    double LengthSeconds() const { return LengthBeats() * SecondsPerBeat(); }
};

// Reads a score. On failure returns false and sets error to "line N: what is wrong" (or a message
// without a line for problems of the whole piece, such as a missing form).
bool ParseScore(std::string_view text, Score& score, std::string& error);

// The MIDI number of a pitch name such as "C4", "F#3" or "Bb5"; false for anything else.
bool ParsePitch(std::string_view text, int& pitch);

}  // namespace tk::music

#endif  // TINSELKIN_TOOLS_MUSIC_SCORE_H_
