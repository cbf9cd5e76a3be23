// The score reader: what a composer writes becomes the right notes, and a mistake is named with its
// line.
#include "score.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tk::music {
namespace {

// Two voices and one two-bar part, for cases that only change the notes.
std::string WithNotes(const std::string& melody, const std::string& bass = "C3:4 | C3:4") {
    return "tempo 120\n"
           "beats 4\n"
           "voice tune celesta gain=0.5\n"
           "voice low bass\n"
           "part a\n"
           "tune " +
           melody +
           "\n"
           "low " +
           bass +
           "\n"
           "form a\n";
}

// When `valid` is false the pitch is not compared, so the 0 in those rows means nothing.
struct PitchCase {
    const char* text;
    bool valid;
    int pitch;
};

// C4 is 60 and each octave adds 12, so F#2 is 36 + 6 = 42. An accidental moves the note but not
// its octave number: B#3 is 59 + 1 = 60, the same key as C4, and Cb4 is 59. Note letters must be
// capitals.
TEST(PitchTest, NamesBecomeMidiNumbers) {
    const PitchCase cases[] = {
        {"C4", true, 60},  {"A4", true, 69},  {"Bb3", true, 58}, {"F#2", true, 42}, {"B#3", true, 60},
        {"Cb4", true, 59}, {"A0", true, 21},  {"C8", true, 108}, {"H4", false, 0},  {"C", false, 0},
        {"c4", false, 0},  {"Cx4", false, 0}, {"C#", false, 0},  {"C10", false, 0}, {"", false, 0},
    };
    for (const auto& c : cases) {
        // No valid name gives -100, so a reader that reports success without setting the pitch is
        // caught.
        int pitch = -100;
        EXPECT_EQ(ParsePitch(c.text, pitch), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(pitch, c.pitch) << c.text;
        }
    }
}

// Beats count from 0 at the start of the whole piece, not of the bar: with four beats to the bar,
// the first note of bar 2 starts at 4.
struct NoteExpectation {
    int voice;
    int pitch;
    double startBeat;
    double beats;
};

// `bars` counts the bars as played through the form, so a one-bar part named twice counts twice.
struct GoodCase {
    const char* name;
    std::string text;
    int bars;
    std::vector<NoteExpectation> tuneNotes;  // the notes of voice 0, in order
};

// A length holds for the notes and rests after it until another is given. "C4:1 D4 E4:.5 F4 G4:1"
// therefore starts its notes at 0, 1, 2, 2.5 and 3 and fills four beats. A tie makes one note
// instead of two: two beats before the bar line and one after it give a single note of 3 beats. In
// the form "a b a" with three beats to the bar, the last pass starts at beat 6.
TEST(ScoreTest, ReadsNotesLengthsChordsTiesAndForm) {
    const GoodCase cases[] = {
        {"lengths carry on until changed",
         WithNotes("C4:1 D4 E4:.5 F4 G4:1 | A4:3/2 B4:1/2 C5:2"),
         2,
         {{0, 60, 0, 1},
          {0, 62, 1, 1},
          {0, 64, 2, .5},
          {0, 65, 2.5, .5},
          {0, 67, 3, 1},
          {0, 69, 4, 1.5},
          {0, 71, 5.5, .5},
          {0, 72, 6, 2}}},
        {"rests take time but make no note", WithNotes("r:2 C4:1 r | r:4"), 2, {{0, 60, 2, 1}}},
        {"a chord is several notes at once",
         WithNotes("[C4 E4 G4]:4 | r:4"),
         2,
         {{0, 60, 0, 4}, {0, 64, 0, 4}, {0, 67, 0, 4}}},
        {"a tie holds a note over the bar line",
         WithNotes("r:2 C4:2~ | C4:1 D4:3"),
         2,
         {{0, 60, 2, 3}, {0, 62, 5, 3}}},
        {"a tied chord holds every note",
         WithNotes("[C4 E4]:4~ | [C4 E4]:2 r"),
         2,
         {{0, 60, 0, 6}, {0, 64, 0, 6}}},
        {"bars may run over several lines",
         WithNotes("C4:4\ntune | D4:4"),
         2,
         {{0, 60, 0, 4}, {0, 62, 4, 4}}},
        {"leading and doubled bar lines are ignored",
         WithNotes("| C4:4 || D4:4 |"),
         2,
         {{0, 60, 0, 4}, {0, 62, 4, 4}}},
        {"a comment ends the line", WithNotes("C4:4 | D4:4  # | E4:4"), 2, {{0, 60, 0, 4}, {0, 62, 4, 4}}},
        {"a part comes back in the form",
         "beats 3\nvoice tune glock\npart a\ntune E5:3\npart b\ntune G5:1 A5:2\nform a b a\n",
         3,
         {{0, 76, 0, 3}, {0, 79, 3, 1}, {0, 81, 4, 2}, {0, 76, 6, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Score score;
        std::string error;
        ASSERT_TRUE(ParseScore(c.text, score, error)) << error;
        EXPECT_EQ(score.bars, c.bars);
        std::vector<Note> tune;
        // WithNotes also has a bass line, whose notes stand in the same list. They are left out so
        // that the indices match the expected tune.
        for (const Note& note : score.notes) {
            if (note.voice == 0) tune.push_back(note);
        }
        // Must stop here on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(tune.size(), c.tuneNotes.size());
        for (size_t i = 0; i < tune.size(); ++i) {
            EXPECT_EQ(tune[i].pitch, c.tuneNotes[i].pitch) << "note " << i;
            EXPECT_DOUBLE_EQ(tune[i].startBeat, c.tuneNotes[i].startBeat) << "note " << i;
            EXPECT_DOUBLE_EQ(tune[i].beats, c.tuneNotes[i].beats) << "note " << i;
        }
    }
}

TEST(ScoreTest, ReadsTheHeaderAndVoiceSettings) {
    // One bar of three beats, played twice. The second voice gives no settings, so they must be
    // optional.
    Score score;
    std::string error;
    ASSERT_TRUE(
        ParseScore("title  Snow on the Roof  \ntempo 90\nbeats 3\n"
                   "voice bells sleigh gain=1.5 pan=-0.25 reverb=0.8\n"
                   "voice hum strings\n"
                   "part a\nbells x:1 x x\nhum [F3 A3]:3\nform a a\n",
                   score, error))
        << error;
    // The spaces around the title are dropped, those between its words kept.
    EXPECT_EQ(score.title, "Snow on the Roof");
    EXPECT_DOUBLE_EQ(score.tempo, 90.0);
    EXPECT_EQ(score.beatsPerBar, 3);
    EXPECT_EQ(score.bars, 2);
    // Two bars of three beats are 6 beats, and at 90 beats a minute that lasts 4 seconds.
    EXPECT_DOUBLE_EQ(score.LengthSeconds(), 6 * 60.0 / 90.0);
    ASSERT_EQ(score.voices.size(), 2u);
    EXPECT_EQ(score.voices[0].instrument, Instrument::kSleigh);
    EXPECT_DOUBLE_EQ(score.voices[0].gain, 1.5);
    EXPECT_DOUBLE_EQ(score.voices[0].pan, -0.25);
    EXPECT_DOUBLE_EQ(score.voices[0].reverb, 0.8);
    EXPECT_EQ(score.voices[1].instrument, Instrument::kStrings);
    // Three hits and a two-note chord, twice; the hits have no pitch.
    ASSERT_EQ(score.notes.size(), 10u);
    // Three notes start on beat 0, the first hit and the two of the chord. The hit belongs to the
    // voice declared first and is expected at the front.
    EXPECT_EQ(score.notes[0].pitch, kUnpitched);
    // Sorted by time: the second pass starts on beat 3.
    EXPECT_DOUBLE_EQ(score.notes.back().startBeat, 5.0);
}

// The levels are only compared with each other, never with fixed numbers, so the loudness behind
// each mark can be tuned without touching this test. The order that must hold is pp, p, the
// default, ff.
TEST(ScoreTest, DynamicsSetTheLevelUntilChanged) {
    Score score;
    std::string error;
    // The notes come out in the order C4, D4, E4, F4, G4, so index 0 is the one played at the
    // default level, before any mark.
    ASSERT_TRUE(ParseScore(WithNotes("C4:1 !pp D4 E4 !ff F4 | !p G4:4"), score, error)) << error;
    std::vector<double> levels;
    for (const Note& note : score.notes) {
        if (note.voice == 0) levels.push_back(note.level);
    }
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_DOUBLE_EQ(levels[1], levels[2]);  // !pp holds for D4 and E4
    EXPECT_LT(levels[1], levels[0]);         // softer than the default
    EXPECT_GT(levels[3], levels[0]);         // !ff louder than it
    EXPECT_GT(levels[4], levels[1]);         // !p lies between pp ...
    EXPECT_LT(levels[4], levels[0]);         // ... and the default mf
}

// `expected` is searched for inside the message, so the rest of the wording may change freely.
struct BadCase {
    const char* name;
    std::string text;
    std::string expected;  // a piece of the message, line number included where there is one
};

TEST(ScoreTest, RejectsMistakesWithAClearMessage) {
    const BadCase cases[] = {
        {"unknown pitch", WithNotes("C4:2 H4:2 | C4:4"), "line 6: unknown pitch 'H4'"},
        {"pitch too high", WithNotes("C9:4 | C4:4"), "line 6: pitch 'C9' lies outside A0 to C8"},
        {"bar too long", WithNotes("C4:2 D4:2 E4:1 | C4:4"), "line 6: 'E4:1' runs past the end of bar 1"},
        {"bar too short", WithNotes("C4:2 D4:1 | C4:4"),
         "line 6: bar 1 of voice 'tune' in part 'a' holds 3 beats"},
        {"bar unfinished at the end of a line", WithNotes("C4:4 | C4:2"), "line 6: bar 2 of voice 'tune'"},
        {"bad length", WithNotes("C4:0 | C4:4"), "line 6: bad length '0'"},
        {"length that is not a number", WithNotes("C4:two | C4:4"), "line 6: bad length 'two'"},
        {"unknown dynamic", WithNotes("!mff C4:4 | C4:4"), "line 6: unknown dynamic '!mff'"},
        {"chord left open", WithNotes("[C4 E4:4 | C4:4"), "line 6: a chord opened with [ is not closed"},
        {"empty chord", WithNotes("[]:4 | C4:4"), "line 6: empty chord"},
        {"tie to another pitch", WithNotes("C4:2~ D4:2 | C4:4"), "line 6: a tie in voice 'tune'"},
        {"tie to a rest", WithNotes("C4:2~ r:2 | C4:4"), "line 6: a tie in voice 'tune'"},
        {"tie off the end of a part", WithNotes("C4:4 | C4:4~"),
         "line 6: a tie at the end of part 'a' leads nowhere"},
        {"hit on a pitched voice", WithNotes("x:4 | C4:4"), "line 6: voice 'tune' in part 'a' needs pitches"},
        {"voices disagree on bars", WithNotes("C4:4 | C4:4 | C4:4"),
         "line 5: part 'a': voice 'low' has 2 bars"},
        {"unknown voice", WithNotes("C4:4 | C4:4") + "part b\nviolin C4:4\n",
         "line 10: unknown voice 'violin'"},
        {"notes outside a part", "voice tune celesta\ntune C4:4\nform a\n",
         "line 2: the notes of voice 'tune' must be inside a part"},
        {"unknown statement", "tempo 100\nspeed 3\n", "line 2: unknown statement 'speed'"},
        {"unknown instrument", "voice tune kazoo\n", "line 1: unknown instrument 'kazoo'"},
        {"unknown voice setting", "voice tune celesta volume=1\n", "line 1: unknown voice setting 'volume'"},
        {"pan out of range", "voice tune celesta pan=2\n", "line 1: bad pan 'pan=2'"},
        {"voice declared twice", "voice tune celesta\nvoice tune glock\n",
         "line 2: voice 'tune' is declared twice"},
        {"voice named like a keyword", "voice form celesta\n", "line 1: 'form' is a keyword"},
        {"tempo out of range", "tempo 1000\n", "line 1: tempo wants one number"},
        {"beats not whole", "beats 3.5\n", "line 1: beats wants one whole number"},
        {"tempo after the parts", WithNotes("C4:4 | C4:4") + "tempo 90\n",
         "line 9: 'tempo' must come before"},
        {"part defined twice", WithNotes("C4:4 | C4:4") + "part a\ntune C4:4\n",
         "line 9: part 'a' is defined twice"},
        {"empty part", "voice tune celesta\npart a\nform a\n", "line 2: part 'a' has no bars"},
        {"form names a missing part", WithNotes("C4:4 | C4:4") + "form coda\n",
         "line 9: form names part 'coda', which the score does not define"},
        {"no form", "voice tune celesta\npart a\ntune C4:4\n", "the score has no form line"},
        {"empty file", "", "the score has no form line"},
        {"piece too long",
         "tempo 30\nbeats 16\nvoice tune celesta\npart a\ntune C4:16\n"
         "form a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a\n",
         "at most 20 minutes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh score for each case, so that notes found after the failed read can only come
        // from that read.
        Score score;
        std::string error;
        EXPECT_FALSE(ParseScore(c.text, score, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << "message was: " << error;
        EXPECT_TRUE(score.notes.empty());  // a failed read leaves nothing half-filled
    }
}

// The counterpart of the hit on a pitched voice among the mistakes above: the instrument decides
// whether a voice takes pitches or x, and mixing them up is refused both ways.
TEST(ScoreTest, SleighVoicesTakeOnlyHits) {
    Score score;
    std::string error;
    EXPECT_FALSE(ParseScore("voice bells sleigh\npart a\nbells C4:4\nform a\n", score, error));
    EXPECT_NE(error.find("line 3: voice 'bells' in part 'a' is a sleigh and plays only x"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace tk::music
