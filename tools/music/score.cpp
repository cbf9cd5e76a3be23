/*
 * Turns the text of a score into a flat list of timed notes. Parser reads line by line: settings
 * and voices go straight into the Score, while notes gather in the open part with their beats
 * counted from that part's start. A new part line, a form line or the end of the text closes the
 * open part and checks it. Only then does LayOut copy the parts in the order of the form, shift
 * them to their place in the piece and sort the notes. The first error stops everything, and its
 * message names a line where one applies.
 */
#include "score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

namespace tk::music {
namespace {

// Slack for comparing sums of beats: lengths such as 1/3 have no exact binary form, so a full bar
// may add up to a hair more or less than its whole number.
constexpr double kEpsilon = 1e-6;
constexpr double kMaxSeconds = 20.0 * 60.0;
constexpr int kLowestPitch = 21;    // A0
constexpr int kHighestPitch = 108;  // C8
constexpr double kDefaultLevel = 0.75;

struct InstrumentEntry {
    Instrument instrument;
    std::string_view name;
};

// Used in both directions, from name to instrument and back, and also to list the known names in
// an error message.
constexpr std::array<InstrumentEntry, 7> kInstruments = {{
    {Instrument::kCelesta, "celesta"},
    {Instrument::kGlock, "glock"},
    {Instrument::kChime, "chime"},
    {Instrument::kStrings, "strings"},
    {Instrument::kFlute, "flute"},
    {Instrument::kBass, "bass"},
    {Instrument::kSleigh, "sleigh"},
}};

struct Dynamic {
    std::string_view mark;
    double level;
};

constexpr std::array<Dynamic, 6> kDynamics = {{
    {"!pp", 0.3},
    {"!p", 0.45},
    {"!mp", 0.6},
    {"!mf", 0.75},
    {"!f", 0.9},
    {"!ff", 1.0},
}};

// ParseLine tests for these before it looks for a voice, so notes of a voice with such a name
// could not be reached. ParseVoice refuses them.
constexpr std::array<std::string_view, 6> kKeywords = {"title", "tempo", "beats", "voice", "part", "form"};

std::string Quote(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// A stream prints 4.0 as "4" and 1.5 as "1.5", where std::to_string would add trailing zeros. Tiny
// summing errors vanish too, as six significant digits are shown.
std::string FormatBeats(double beats) {
    std::ostringstream out;
    out << beats;
    return out.str();
}

// A plain decimal number ("2", "1.5", ".5") or a fraction ("3/2"); nothing else.
std::optional<double> ParseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Both sides of the slash go through this same function, so "3/2" gives 1.5 and ".5/2" gives
    // 0.25. A zero below the slash is refused before the division.
    const size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        const auto top = ParseNumber(text.substr(0, slash));
        const auto bottom = ParseNumber(text.substr(slash + 1));
        if (!top || !bottom || *bottom == 0.0) return std::nullopt;
        return *top / *bottom;
    }
    bool digits = false;
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool sign = c == '-' && i == 0;  // a pan may be negative
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else if (!sign) {
            return std::nullopt;
        }
    }
    // Refuses a lone "-" or ".", which passes the loop without holding a number.
    if (!digits) return std::nullopt;
    // strtod needs a terminating zero, which a string_view does not promise. The loop above has
    // already refused exponents, hex and words such as "inf", which strtod would accept.
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

// Splits a line into words. "|" is always a word of its own, and a chord in brackets, with whatever
// follows its closing bracket, stays one word even though it holds spaces.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::string current;
    bool inChord = false;
    for (const char c : line) {
        // Spaces and bars are kept as they are in here. The closing bracket ends the chord but not
        // the word, so "[C4 E4]:2 | G4" gives "[C4 E4]:2", "|" and "G4".
        if (inChord) {
            current += c;
            if (c == ']') inChord = false;
            if (c == '[') {
                error = "a chord cannot hold another chord";
                return false;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '|') {
            if (!current.empty()) words.push_back(current);
            current.clear();
            if (c == '|') words.emplace_back("|");
        } else {
            if (c == '[') inChord = true;
            current += c;
        }
    }
    if (inChord) {
        error = "a chord opened with [ is not closed with ]";
        return false;
    }
    if (!current.empty()) words.push_back(current);
    return true;
}

// A note as its part holds it: startBeat counts from the start of the part, and voice is an index
// into the score's voices. LayOut adds the part's offset each time the form plays it.
struct PartNote {
    int voice;
    int pitch;
    double startBeat;
    double beats;
    double level;
};

// Where one voice stands within one part. It lives on between lines, so a second line of the same
// voice carries on with its bars, length, dynamic and open ties; a new part starts afresh.
struct VoiceProgress {
    int bars = 0;
    double beatInBar = 0.0;
    double length = 1.0;  // a note without its own length takes the one before it
    double level = kDefaultLevel;
    std::map<int, size_t> ties;  // pitch -> the note in the part that a tie extends
    // The line of the voice's latest note word, so that a broken tie is reported where it was
    // opened and not where it was found out.
    int tieLine = 0;
};

struct Part {
    std::string name;
    int line = 0;
    int bars = 0;
    std::vector<PartNote> notes;
    std::map<int, VoiceProgress> voices;  // by voice index, in the order of declaration
};

class Parser {
public:
    explicit Parser(Score& score) : score_(score) {}

    bool Parse(std::string_view text) {
        size_t start = 0;
        int lineNumber = 0;
        // The test includes the end of the text, so a last line without a newline is read, and an
        // empty text counts as one empty line.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++lineNumber;
            line_ = lineNumber;
            std::string_view line = text.substr(start, end - start);
            const size_t hash = line.find('#');
            if (hash != std::string_view::npos) line = line.substr(0, hash);
            if (!ParseLine(line)) return false;
            start = end + 1;
        }
        // The checks after the last line concern the whole piece, so their messages carry no line
        // number unless a check sets one itself.
        line_ = 0;
        if (!FinishPart()) return false;
        return LayOut();
    }

    const std::string& error() const { return error_; }

private:
    // Returns false so that a caller can report and leave in one statement. A line_ of 0 leaves
    // the prefix out.
    bool Fail(const std::string& message) {
        error_ = line_ > 0 ? "line " + std::to_string(line_) + ": " + message : message;
        return false;
    }

    bool ParseLine(std::string_view line) {
        std::vector<std::string> words;
        std::string splitError;
        if (!SplitWords(line, words, splitError)) return Fail(splitError);
        if (words.empty()) return true;
        const std::string& keyword = words[0];
        if (keyword == "title") return ParseTitle(line);
        if (keyword == "tempo") return ParseTempo(words);
        if (keyword == "beats") return ParseBeats(words);
        if (keyword == "voice") return ParseVoice(words);
        if (keyword == "part") return ParsePart(words);
        if (keyword == "form") return ParseForm(words);
        const int voice = FindVoice(keyword);
        if (voice >= 0) {
            if (!part_) return Fail("the notes of voice " + Quote(keyword) + " must be inside a part");
            return ParseVoiceLine(voice, words);
        }
        if (part_) return Fail("unknown voice " + Quote(keyword) + " (declare it with a voice line first)");
        return Fail("unknown statement " + Quote(keyword));
    }

    // Bars are checked against beatsPerBar as they are read, so a change of metre after a part
    // would leave that part checked against the wrong length. Tempo and voices follow the same
    // rule.
    bool BeforeParts(std::string_view keyword) {
        if (!parts_.empty() || part_) return Fail(Quote(keyword) + " must come before the first part");
        return true;
    }

    // Works on the raw line instead of the split words, so the spacing inside a title is kept
    // while the blanks around it go. A title line with nothing after the keyword gives an empty
    // title.
    bool ParseTitle(std::string_view line) {
        const size_t at = line.find("title") + 5;
        std::string title(line.substr(at));
        const size_t first = title.find_first_not_of(" \t\r");
        const size_t last = title.find_last_not_of(" \t\r");
        score_.title = first == std::string::npos ? "" : title.substr(first, last - first + 1);
        return true;
    }

    bool ParseTempo(const std::vector<std::string>& words) {
        if (!BeforeParts("tempo")) return false;
        // A missing or extra word is turned into "no number", so it ends in the same message as a
        // bad value.
        const auto tempo = words.size() == 2 ? ParseNumber(words[1]) : std::nullopt;
        if (!tempo || *tempo < 30.0 || *tempo > 300.0) {
            return Fail("tempo wants one number of beats per minute, 30 to 300");
        }
        score_.tempo = *tempo;
        return true;
    }

    bool ParseBeats(const std::vector<std::string>& words) {
        if (!BeforeParts("beats")) return false;
        const auto beats = words.size() == 2 ? ParseNumber(words[1]) : std::nullopt;
        // The value is parsed as a fraction or decimal first, so "6/2" passes as 3 while "3.5" is
        // refused.
        if (!beats || *beats != std::floor(*beats) || *beats < 1.0 || *beats > 16.0) {
            return Fail("beats wants one whole number of beats in a bar, 1 to 16");
        }
        score_.beatsPerBar = static_cast<int>(*beats);
        return true;
    }

    bool ParseVoice(const std::vector<std::string>& words) {
        if (!BeforeParts("voice")) return false;
        if (words.size() < 3)
            return Fail("voice wants a name and an instrument: voice NAME INSTRUMENT [gain=G]");
        Voice voice;
        voice.name = words[1];
        if (std::find(kKeywords.begin(), kKeywords.end(), voice.name) != kKeywords.end()) {
            return Fail(Quote(voice.name) + " is a keyword and cannot name a voice");
        }
        if (FindVoice(voice.name) >= 0) return Fail("voice " + Quote(voice.name) + " is declared twice");
        if (!InstrumentFromName(words[2], voice.instrument)) {
            std::string known;
            for (const auto& entry : kInstruments)
                known += (known.empty() ? "" : ", ") + std::string(entry.name);
            return Fail("unknown instrument " + Quote(words[2]) + " (known: " + known + ")");
        }
        for (size_t i = 3; i < words.size(); ++i) {
            const size_t equals = words[i].find('=');
            if (equals == std::string::npos)
                return Fail("voice settings are key=value, not " + Quote(words[i]));
            const std::string key = words[i].substr(0, equals);
            const auto value = ParseNumber(std::string_view(words[i]).substr(equals + 1));
            // A known key with a missing or out-of-range value fails its own test here and falls
            // through to the "bad" message below. Only a key that matches none of the three is
            // called unknown.
            if (key == "gain" && value && *value >= 0.0 && *value <= 2.0) {
                voice.gain = *value;
            } else if (key == "pan" && value && *value >= -1.0 && *value <= 1.0) {
                voice.pan = *value;
            } else if (key == "reverb" && value && *value >= 0.0 && *value <= 1.0) {
                voice.reverb = *value;
            } else if (key == "gain" || key == "pan" || key == "reverb") {
                return Fail("bad " + key + " " + Quote(words[i]) +
                            " (gain 0 to 2, pan -1 to 1, reverb 0 to 1)");
            } else {
                return Fail("unknown voice setting " + Quote(key) + " (known: gain, pan, reverb)");
            }
        }
        // The position in this list is the voice's index, which notes and VoiceProgress use from
        // here on, so voices may be added but not reordered.
        score_.voices.push_back(voice);
        return true;
    }

    bool ParsePart(const std::vector<std::string>& words) {
        if (words.size() != 2) return Fail("part wants one name: part NAME");
        // The open part is closed before the name is looked up, because FindPart sees only
        // finished parts. Otherwise a part repeated straight after itself would not be noticed.
        if (!FinishPart()) return false;
        if (FindPart(words[1]) >= 0) return Fail("part " + Quote(words[1]) + " is defined twice");
        if (score_.voices.empty()) return Fail("declare the voices before the first part");
        part_ = Part{};
        part_->name = words[1];
        part_->line = line_;
        return true;
    }

    bool ParseForm(const std::vector<std::string>& words) {
        if (words.size() < 2) return Fail("form wants the names of the parts in the order they play");
        if (!FinishPart()) return false;
        // Names are looked up only in LayOut, so a form line may stand before the parts it names.
        // Several form lines simply follow on from one another. The line number is kept for the
        // error about an undefined part.
        for (size_t i = 1; i < words.size(); ++i) form_.push_back({words[i], line_});
        return true;
    }

    bool ParseVoiceLine(int voice, const std::vector<std::string>& words) {
        // Creates the voice's progress on its first line in this part. A voice without a line here
        // has no entry, and FinishPart does not ask it for any bars.
        VoiceProgress& progress = part_->voices[voice];
        const Voice& declared = score_.voices[voice];
        const std::string where = "voice " + Quote(declared.name) + " in part " + Quote(part_->name);
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (word == "|") {
                if (!CloseBar(progress, where)) return false;
                continue;
            }
            if (word[0] == '!') {
                const auto dynamic = std::find_if(kDynamics.begin(), kDynamics.end(),
                                                  [&](const Dynamic& d) { return d.mark == word; });
                if (dynamic == kDynamics.end()) {
                    return Fail("unknown dynamic " + Quote(word) + " (known: !pp !p !mp !mf !f !ff)");
                }
                // Holds for the voice's following notes, on later lines too, until another mark or
                // the end of the part.
                progress.level = dynamic->level;
                continue;
            }
            if (!AddNotes(voice, progress, word, where)) return false;
        }
        // The end of a line closes a full bar, so the last "|" can be left out. A bar that is only
        // partly filled fails here, which means it cannot continue on the next line.
        if (progress.beatInBar > kEpsilon && !CloseBar(progress, where)) return false;
        return true;
    }

    bool CloseBar(VoiceProgress& progress, const std::string& where) {
        if (progress.beatInBar <= kEpsilon) return true;  // "|" at the start of a line or "||"
        if (std::abs(progress.beatInBar - score_.beatsPerBar) > kEpsilon) {
            return Fail("bar " + std::to_string(progress.bars + 1) + " of " + where + " holds " +
                        FormatBeats(progress.beatInBar) + " beats; a bar holds " +
                        std::to_string(score_.beatsPerBar));
        }
        ++progress.bars;
        // Set back to exactly 0, so rounding errors from one bar do not carry over into the next.
        progress.beatInBar = 0.0;
        return true;
    }

    // One word of a voice line: a note, a chord, a rest or a hit, each with an optional length and tie.
    bool AddNotes(int voice, VoiceProgress& progress, const std::string& word, const std::string& where) {
        // The word is taken apart from its end: first the tie, then the length, and what is left
        // is the pitch. "[C4 E4]:3/2~" loses "~", then ":3/2", and leaves "[C4 E4]".
        std::string_view body = word;
        bool tied = false;
        if (body.back() == '~') {
            tied = true;
            body.remove_suffix(1);
        }
        const size_t close = body.rfind(']');
        // The search starts at the closing bracket, so a colon inside a chord is not taken for the
        // length of the whole word.
        const size_t colon = body.find(':', close == std::string_view::npos ? 0 : close);
        if (colon != std::string_view::npos) {
            const auto length = ParseNumber(body.substr(colon + 1));
            if (!length || *length <= 0.0 || *length > 16.0 * score_.beatsPerBar) {
                return Fail("bad length " + Quote(body.substr(colon + 1)) + " in " + Quote(word) +
                            " (beats such as 1, 1.5, .5 or 3/2)");
            }
            // Remembered even when the word is a rest, so in "r:2 C4" the C4 lasts 2 beats as
            // well.
            progress.length = *length;
            body = body.substr(0, colon);
        }
        std::vector<int> pitches;
        bool rest = false;
        if (body == "r") {
            rest = true;
        } else if (body == "x") {
            pitches.push_back(kUnpitched);
        } else if (!body.empty() && body.front() == '[') {
            if (body.back() != ']') return Fail("a chord ends with ] before its length: " + Quote(word));
            std::vector<std::string> members;
            std::string ignored;
            SplitWords(body.substr(1, body.size() - 2), members, ignored);
            if (members.empty()) return Fail("empty chord " + Quote(word));
            for (const auto& member : members) {
                int pitch = 0;
                if (!ParseNotePitch(member, pitch)) return false;
                // Compares pitches, not spellings, so "[B3 Cb4]" is refused because both are 59.
                // Ties are kept by pitch, and two equal ones would share a single entry.
                if (std::find(pitches.begin(), pitches.end(), pitch) != pitches.end()) {
                    return Fail("chord " + Quote(word) + " names " + member + " twice");
                }
                pitches.push_back(pitch);
            }
        } else {
            int pitch = 0;
            if (!ParseNotePitch(body, pitch)) return false;
            pitches.push_back(pitch);
        }
        if (rest && tied) return Fail("a rest cannot be tied: " + Quote(word));
        const bool unpitchedVoice = IsUnpitched(score_.voices[voice].instrument);
        for (const int pitch : pitches) {
            // Works both ways: a pitched note is refused in an unpitched voice, and a hit in a
            // pitched one. A rest has no pitches and passes in either.
            if ((pitch == kUnpitched) != unpitchedVoice) {
                return Fail(unpitchedVoice
                                ? where + " is a " +
                                      std::string(InstrumentName(score_.voices[voice].instrument)) +
                                      " and plays only x (an unpitched hit), not " + Quote(word)
                                : where + " needs pitches; x (an unpitched hit) is for sleigh voices");
            }
        }

        const double length = progress.length;
        // No single word may cross a bar line. With 3 of 4 beats filled, a length of 2 would reach
        // 5 and fails; such a note is written as two tied ones, "C4:1~ | C4:1".
        if (progress.beatInBar + length > score_.beatsPerBar + kEpsilon) {
            return Fail(Quote(word) + " runs past the end of bar " + std::to_string(progress.bars + 1) +
                        " of " + where + " (" + FormatBeats(progress.beatInBar + length) + " of " +
                        std::to_string(score_.beatsPerBar) + " beats)");
        }
        // Counted from whole bars plus the beats in this one: after 2 bars of 4 and 1.5 beats, the
        // note starts at beat 9.5.
        const double start = progress.bars * score_.beatsPerBar + progress.beatInBar;
        std::map<int, size_t> nextTies;
        for (const int pitch : pitches) {
            const auto tie = progress.ties.find(pitch);
            size_t index = 0;
            // A tied pitch lengthens the note already stored instead of adding one, so "C4:4~ |
            // C4:2" becomes one note of 6 beats with a single attack. It keeps the level it
            // started with, even if a dynamic mark stands between the two.
            if (tie != progress.ties.end()) {
                index = tie->second;
                part_->notes[index].beats += length;
                progress.ties.erase(tie);
            } else {
                index = part_->notes.size();
                part_->notes.push_back({voice, pitch, start, length, progress.level});
            }
            // An index stays valid when the vector of notes grows, which a pointer would not.
            // Keeping the first note's index lets a chain of ties go on extending the same note.
            if (tied) nextTies[pitch] = index;
        }
        // Each tie that found its pitch was erased above, so what remains was not continued. A
        // rest after a tie also ends up here, since it offers no pitch.
        if (!progress.ties.empty()) {
            line_ = progress.tieLine;
            return Fail("a tie in " + where + " leads to " + Quote(word) +
                        ", which does not hold the tied pitch");
        }
        progress.ties = std::move(nextTies);
        progress.tieLine = line_;
        progress.beatInBar += length;
        return true;
    }

    bool ParseNotePitch(std::string_view text, int& pitch) {
        if (text == "x") {
            pitch = kUnpitched;
            return true;
        }
        if (!ParsePitch(text, pitch)) {
            return Fail("unknown pitch " + Quote(text) +
                        " (a letter A-G, then b or # if wanted, then an octave: C4, "
                        "F#3, Bb5; r is a rest, x an unpitched hit)");
        }
        // ParsePitch takes the full range 0 to 127; scores are held to the keys of a piano.
        if (pitch < kLowestPitch || pitch > kHighestPitch) {
            return Fail("pitch " + Quote(text) + " lies outside A0 to C8");
        }
        return true;
    }

    // Closes the open part, if there is one, and moves it to parts_. All voices that have lines in
    // it must hold the same number of bars, since that number is the length of the part when
    // LayOut places the next one.
    bool FinishPart() {
        if (!part_) return true;
        const int savedLine = line_;
        std::string firstName;
        // -1 means that no voice has been seen yet. The first one in order of declaration sets the
        // number the others are compared with.
        int bars = -1;
        for (const auto& [voice, progress] : part_->voices) {
            if (!progress.ties.empty()) {
                line_ = progress.tieLine;
                return Fail("a tie at the end of part " + Quote(part_->name) + " leads nowhere");
            }
            if (bars < 0) {
                bars = progress.bars;
                firstName = score_.voices[voice].name;
            } else if (progress.bars != bars) {
                line_ = part_->line;
                return Fail("part " + Quote(part_->name) + ": voice " + Quote(score_.voices[voice].name) +
                            " has " + std::to_string(progress.bars) + " bars but voice " + Quote(firstName) +
                            " has " + std::to_string(bars));
            }
        }
        if (bars <= 0) {
            line_ = part_->line;
            return Fail("part " + Quote(part_->name) + " has no bars");
        }
        part_->bars = bars;
        parts_.push_back(std::move(*part_));
        part_.reset();
        // Put back so that the caller's later errors name the line being read. The failing returns
        // above skip this, as their message is already made.
        line_ = savedLine;
        return true;
    }

    // Places the parts one after another. With 3 beats a bar, part A of 4 bars and part B of 2,
    // the form "A B A" puts them at beats 0, 12 and 18, and the piece is 10 bars long. A part
    // named twice has its notes copied twice.
    bool LayOut() {
        if (form_.empty()) return Fail("the score has no form line, so nothing plays");
        int bar = 0;
        for (const auto& [name, line] : form_) {
            const int index = FindPart(name);
            if (index < 0) {
                line_ = line;
                return Fail("form names part " + Quote(name) + ", which the score does not define");
            }
            const Part& part = parts_[index];
            const double offset = static_cast<double>(bar) * score_.beatsPerBar;
            for (const PartNote& note : part.notes) {
                score_.notes.push_back(
                    {note.voice, note.pitch, offset + note.startBeat, note.beats, note.level});
            }
            bar += part.bars;
        }
        score_.bars = bar;
        if (score_.LengthSeconds() > kMaxSeconds) {
            return Fail("the piece lasts " + FormatBeats(score_.LengthSeconds()) +
                        " s; at most 20 minutes render");
        }
        // Reached when the parts in the form hold nothing but rests.
        if (score_.notes.empty()) return Fail("the piece has no notes");
        // Notes that share a start and a voice, such as those of a chord, keep the order they were
        // written in. The order must not vary between runs, because RenderScore passes each note's
        // position in this list to NoteSeed.
        std::stable_sort(score_.notes.begin(), score_.notes.end(), [](const Note& a, const Note& b) {
            if (a.startBeat != b.startBeat) return a.startBeat < b.startBeat;
            return a.voice < b.voice;
        });
        return true;
    }

    int FindVoice(std::string_view name) const {
        for (size_t i = 0; i < score_.voices.size(); ++i) {
            if (score_.voices[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    int FindPart(std::string_view name) const {
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (parts_[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    // The caller's score, filled in while parsing goes on, so after an error it holds a half-read
    // piece that ParseScore throws away.
    Score& score_;
    int line_ = 0;
    std::string error_;
    // The part now being read. While it is empty, lines that start with a voice's name are
    // refused.
    std::optional<Part> part_;
    std::vector<Part> parts_;
    std::vector<std::pair<std::string, int>> form_;  // part name, line of the form
};

}  // namespace

std::string_view InstrumentName(Instrument instrument) {
    for (const auto& entry : kInstruments) {
        if (entry.instrument == instrument) return entry.name;
    }
    return "?";
}

// Leaves the instrument as it was when the name is not known.
bool InstrumentFromName(std::string_view name, Instrument& instrument) {
    for (const auto& entry : kInstruments) {
        if (entry.name == name) {
            instrument = entry.instrument;
            return true;
        }
    }
    return false;
}

bool IsUnpitched(Instrument instrument) {
    return instrument == Instrument::kSleigh;
}

// Reads a letter, an optional accidental and one octave digit into a note number where C4 is 60.
// "Bb5" gives (5 + 1) * 12 + 11 - 1 = 82. The result is written only on success.
bool ParsePitch(std::string_view text, int& pitch) {
    // Semitones count up from C while the letters start at A, so A and B hold the highest values.
    static constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text.size() > 3 || text[0] < 'A' || text[0] > 'G') return false;
    int semitone = kSemitones[text[0] - 'A'];
    size_t at = 1;
    if (text.size() == 3) {
        if (text[1] == '#') {
            ++semitone;
        } else if (text[1] == 'b') {
            // May step below the C of the octave: "Cb4" is 60 - 1 = 59, the same pitch as B3.
            --semitone;
        } else {
            return false;
        }
        at = 2;
    }
    const char octave = text[at];
    if (octave < '0' || octave > '9') return false;
    const int value = (octave - '0' + 1) * 12 + semitone;
    // The top octave is only partly usable: G9 is 127, while A9 would be 129 and is refused.
    if (value < 0 || value > 127) return false;
    pitch = value;
    return true;
}

// The score is emptied before parsing and again after a failure, so the caller gets either a
// complete piece or a blank one. The error text is set only on failure.
bool ParseScore(std::string_view text, Score& score, std::string& error) {
    score = Score{};
    Parser parser(score);
    if (parser.Parse(text)) return true;
    error = parser.error();
    score = Score{};
    return false;
}

}  // namespace tk::music
