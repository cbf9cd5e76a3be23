/*
 * Turns a KeptGame record into text, one "key = value" line for each field, and back again; it
 * works on memory only. The writer closes the text with a hash of everything above it. The reader
 * verifies that hash first, then the opening comment, the version and each field, and ends with
 * PlausibleKeptGame, which checks the fields against one another. RestoreGame calls that same
 * check. A refusal stops at the first problem and leaves a short reason in `why`. Writer and
 * reader must change together, since each helper that writes a form has a strict counterpart that
 * reads it.
 */
#include "app/kept_game_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>

#include "core/computer_player.h"
#include "core/sprite_slot.h"
#include "platform/key_value_file.h"

namespace tk {

namespace {

// Compared byte for byte when read, line ending included, so changing it makes files already
// written unreadable.
constexpr std::string_view kComment = "; Tinselkin game in progress\r\n";
constexpr std::string_view kGroup = "Game";
constexpr std::string_view kCheckKey = "Check = ";
// A name's position is its index in kBoardShapes, so both tables must keep the same order. The
// names themselves stand in saved files.
constexpr const char* kBoardNames[kBoardSizes] = {"4x3", "6x4", "8x6"};
// A name's position is the opponent level held in the record, so inserting or reordering names
// changes what saved files mean.
constexpr const char* kOpponentNames[kOpponentLevels] = {"none", "easy", "medium", "hard"};
// More moves than anyone makes on a board; a larger count is no game of ours.
constexpr std::int64_t kMostMoves = 1'000'000;

// A check of the bytes above it, so that a file damaged anywhere reads as none.
std::uint32_t Fnv1a(std::string_view bytes) {
    // 32-bit FNV-1a; the multiplication is meant to wrap. Without the cast to an unsigned byte,
    // characters past ASCII would be sign-extended where char is signed, and the hash would differ
    // between platforms.
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return hash;
}

std::string Hex(std::uint32_t value) {
    // Eight digits and the terminator. Leading zeros are kept, so 255 gives "000000ff"; the reader
    // compares this text, not the number.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Names go into one line each, "/" between them, and the file stays plain ASCII whatever bytes a
// name has: blanks, controls, "%", "/" and every byte past ASCII are written as "%" and two hex
// digits, everything else as it is.
std::string Escaped(std::string_view name) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        // Unsigned, so that bytes past ASCII meet the 0x7F test and the shift gives an index
        // within kDigits. "Snow 1/2" becomes "Snow%201%2F2".
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '%' || c == '/') {
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Accepts upper case only, as Escaped writes it; "%2f" is refused.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescaped(std::string_view text, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        // Bytes that Escaped never writes bare mean that the text did not come from it.
        if (byte <= 0x20 || byte >= 0x7F || text[i] == '/') return false;
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        // Both digits must be there: in "a%2" the "%" is at 1, and 1 + 2 reaches the size of 3, so
        // it fails.
        if (i + 2 >= text.size()) return false;
        const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Pieces of a value between single separators; an empty value has none.
std::vector<std::string_view> Split(std::string_view value, char separator) {
    std::vector<std::string_view> pieces;
    if (value.empty()) return pieces;
    // Doubled or trailing separators give empty pieces: "3  5" split at blanks gives "3", "" and
    // "5", and Number then refuses the empty one. The pieces are views into the caller's text and
    // must not outlive it.
    for (std::size_t start = 0;;) {
        const std::size_t end = value.find(separator, start);
        pieces.push_back(
            value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return pieces;
}

// Digits only, from 0 to `most`.
bool Number(std::string_view text, std::int64_t most, std::int32_t& out) {
    // Ten digits cannot overflow 64 bits, so from_chars needs no check of its result. 2147483648
    // is parsed in full and then refused by `most`, which must itself fit in 32 bits for the cast
    // below to hold.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > most) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// An empty text is a valid empty list; whether the count is right is left to PlausibleKeptGame.
bool Numbers(std::string_view text, std::int64_t most, std::vector<std::int32_t>& out) {
    out.clear();
    for (const std::string_view piece : Split(text, ' ')) {
        std::int32_t value = 0;
        if (!Number(piece, most, value)) return false;
        out.push_back(value);
    }
    return true;
}

int ChoiceOf(std::string_view text, const char* const* choices, int count) {
    for (int i = 0; i < count; ++i)
        if (text == choices[i]) return i;
    return -1;
}

// Writes the single blanks that Numbers splits at; an empty list gives an empty value and reads
// back as an empty list.
template <class T>
std::string Joined(const std::vector<T>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ' ';
        out += std::to_string(values[i]);
    }
    return out;
}

// Returns false every time, so that a check can set its reason and leave in one statement.
bool Fail(std::string& why, const char* what) {
    why = what;
    return false;
}

}  // namespace

std::string FormatKeptGame(const KeptGame& game) {
    std::string text(kComment);
    const auto line = [&](std::string_view key, const std::string& value) {
        text.append(key).append(" = ").append(value).append("\r\n");
    };
    text += "[Game]\r\n";
    line("Version", std::to_string(kKeptGameVersion));
    // A shape outside the table is written as "?", which the reader refuses as an unknown board.
    const int size = BoardSizeOf(game.shape);
    line("Board", size >= 0 ? kBoardNames[size] : "?");
    line("CardSet", Escaped(game.cardSet));
    std::string pictures;
    for (std::size_t i = 0; i < game.pictures.size(); ++i) {
        if (i) pictures += '/';
        pictures += Escaped(game.pictures[i]);
    }
    line("Pictures", pictures);
    line("Faces", Joined(game.faces));
    std::string gone;
    // One character for each place, in the same order as the faces.
    for (const bool g : game.gone) gone += g ? '1' : '0';
    line("Gone", gone);
    line("Players", std::to_string(game.people));
    line("Opponent",
         game.opponent >= 0 && game.opponent < kOpponentLevels ? kOpponentNames[game.opponent] : "?");
    line("Turn", std::to_string(game.turn));
    line("Pairs", Joined(game.pairs));
    line("Moves", std::to_string(game.moves));
    line("Time", std::to_string(game.playFrames));
    std::string remembered;
    for (std::size_t i = 0; i < game.remembered.size(); ++i) {
        const RememberedCard& card = game.remembered[i];
        if (i) remembered += ' ';
        remembered.append(std::to_string(card.place.column)).append(",");
        remembered.append(std::to_string(card.place.row)).append(",").append(std::to_string(card.face));
    }
    line("Remembered", remembered);
    // Taken once every other line is in place, since it covers all the bytes so far, line endings
    // too. A new field has to be added above this point.
    const std::string check = Hex(Fnv1a(text));
    text.append(kCheckKey).append(check).append("\r\n");
    return text;
}

// The order of the checks matters: list sizes and ranges are settled before anything is indexed
// with them.
bool PlausibleKeptGame(const KeptGame& game, std::string& why) {
    if (BoardSizeOf(game.shape) < 0) return Fail(why, "a board the game has not");
    const int cards = game.shape.Cards(), pairs = game.shape.Pairs();
    if (static_cast<int>(game.faces.size()) != cards || static_cast<int>(game.gone.size()) != cards)
        return Fail(why, "not a face for every place");
    // The game's own faces, or one picture of the set for each pair.
    const int faceCount = game.cardSet.empty() ? CardFaces{}.count : pairs;
    if (game.cardSet.empty() && !game.pictures.empty()) return Fail(why, "pictures without a card set");
    if (!game.cardSet.empty()) {
        if (static_cast<int>(game.pictures.size()) != pairs) return Fail(why, "not a picture for every pair");
        const std::set<std::string> distinct(game.pictures.begin(), game.pictures.end());
        if (distinct.size() != game.pictures.size() || distinct.count("") != 0)
            return Fail(why, "a picture named twice, or not named");
    }
    std::vector<int> seen(static_cast<std::size_t>(faceCount), 0),
        goneOf(static_cast<std::size_t>(faceCount), 0);
    // The range test must come before the counting, as the face is the index into both tallies.
    for (int i = 0; i < cards; ++i) {
        const int face = game.faces[i];
        if (face < 0 || face >= faceCount) return Fail(why, "a face the board does not deal");
        ++seen[face];
        goneOf[face] += game.gone[i] ? 1 : 0;
    }
    int dealt = 0, pairsGone = 0;
    for (int face = 0; face < faceCount; ++face) {
        // None is allowed because the game's own faces may outnumber the pairs on the board. With
        // a card set there are exactly as many faces as pairs, so the count of dealt faces below
        // requires each one.
        if (seen[face] != 0 && seen[face] != 2) return Fail(why, "a face on other than two places");
        if (goneOf[face] == 1) return Fail(why, "a card gone without its pair");
        dealt += seen[face] == 2 ? 1 : 0;
        pairsGone += goneOf[face] == 2 ? 1 : 0;
    }
    if (dealt != pairs) return Fail(why, "not as many faces as pairs");
    if (pairsGone == pairs) return Fail(why, "a game already won");
    if (game.people < 1 || game.people > kMostPeople) return Fail(why, "no one, or too many, at the table");
    if (game.opponent < kNoOpponent || game.opponent >= kOpponentLevels)
        return Fail(why, "an unknown computer");
    // The computer counts as one more player: two people and a computer make three, so the turn
    // runs from 0 to 2 and three pair counts are needed.
    const int players = game.people + (game.opponent != kNoOpponent ? 1 : 0);
    if (game.turn < 0 || game.turn >= players) return Fail(why, "the turn of no one at the table");
    if (static_cast<int>(game.pairs.size()) != players) return Fail(why, "not the pairs of every player");
    // Summed in 64 bits, so large counts cannot overflow. SnapshotGame records a fading pair as
    // gone, so match.pairs must already include that pair by then, or the kept game is refused
    // here.
    std::int64_t found = 0;
    for (const std::int32_t p : game.pairs) {
        if (p < 0) return Fail(why, "a player's pairs below none");
        found += p;
    }
    if (found != pairsGone) return Fail(why, "pairs counted that have not gone, or gone uncounted");
    // Each pair found took a move, so there can't be fewer moves than pairs.
    if (game.moves < found || game.moves > kMostMoves || game.playFrames < 0)
        return Fail(why, "fewer moves than pairs found");
    if (game.opponent == kNoOpponent && !game.remembered.empty())
        return Fail(why, "memories without a computer");
    if (game.opponent != kNoOpponent &&
        static_cast<int>(game.remembered.size()) > kComputerMemory[game.opponent])
        return Fail(why, "more remembered than the computer's level does");
    std::set<int> places;
    for (const RememberedCard& card : game.remembered) {
        if (card.place.column < 0 || card.place.column >= game.shape.columns || card.place.row < 0 ||
            card.place.row >= game.shape.rows)
            return Fail(why, "a card remembered off the board");
        // Column by column: with three rows, column 2, row 1 is 2 * 3 + 1 = 7. This must match the
        // order of board.cells, from which SnapshotGame fills the faces.
        const int index = card.place.column * game.shape.rows + card.place.row;
        if (!places.insert(index).second) return Fail(why, "a place remembered twice");
        // Only the face has to agree; a remembered card may already have gone.
        if (game.faces[index] != card.face) return Fail(why, "a face remembered where it is not");
    }
    return true;
}

bool ParseKeptGame(std::string_view bytes, KeptGame& game, std::string& why) {
    game = {};
    if (bytes.size() > kMaxKeptGameBytes) return Fail(why, "larger than a kept game");
    // The check is the last line, over every byte above it.
    const std::size_t check = bytes.rfind(kCheckKey);
    // The key must start a line, so the same characters inside another line do not pass for it.
    if (check == std::string_view::npos || (check != 0 && bytes[check - 1] != '\n'))
        return Fail(why, "no check line");
    const std::string_view body = bytes.substr(0, check);
    // The whole tail is compared, so bytes added after the check line are refused as well.
    if (bytes.substr(check) != std::string(kCheckKey) + Hex(Fnv1a(body)) + "\r\n")
        return Fail(why, "damaged: its check does not hold");
    if (body.substr(0, kComment.size()) != kComment) return Fail(why, "not a kept game of ours");

    const KeyValueFile file(body);
    const auto lines = file.Group(kGroup);
    if (!lines) return Fail(why, "no game in it");
    // A key with nothing after its "=" still counts as present: a game with the built-in faces has
    // an empty CardSet and Pictures, and Remembered may be empty too.
    const auto value = [&](std::string_view key, std::string_view& out) {
        const KeyValueLine* line = FindKey(*lines, key);
        if (line == nullptr || !line->hasEquals) return false;
        out = line->value;
        return true;
    };
    std::string_view v;
    std::int32_t version = 0;
    if (!value("Version", v) || !Number(v, 1'000'000, version)) return Fail(why, "no version");
    // Tested ahead of the other fields, so that a file of another version is reported as that and
    // not as one with a field missing.
    if (version != kKeptGameVersion) return Fail(why, "of another version");
    if (!value("Board", v)) return Fail(why, "no board");
    const int size = ChoiceOf(v, kBoardNames, kBoardSizes);
    if (size < 0) return Fail(why, "a board the game has not");
    game.shape = kBoardShapes[size];
    if (!value("CardSet", v) || !Unescaped(v, game.cardSet)) return Fail(why, "no card set");
    if (!value("Pictures", v)) return Fail(why, "no pictures");
    // Split before unescaping: a "/" within a name is still "%2F" here and cannot cut the name in
    // two.
    for (const std::string_view piece : Split(v, '/')) {
        std::string name;
        if (!Unescaped(piece, name)) return Fail(why, "a picture's name damaged");
        game.pictures.push_back(std::move(name));
    }
    // The limit of 1000 is only a coarse one; the exact range depends on the board and the faces,
    // and is checked at the end.
    if (!value("Faces", v) || !Numbers(v, 1'000, game.faces)) return Fail(why, "no faces");
    // An empty value passes here and is refused later, when the count is compared with the number
    // of cards.
    if (!value("Gone", v) || !std::all_of(v.begin(), v.end(), [](char c) { return c == '0' || c == '1'; }))
        return Fail(why, "no cards gone");
    for (const char c : v) game.gone.push_back(c == '1');
    if (!value("Players", v) || !Number(v, kMostPeople, game.people)) return Fail(why, "no players");
    if (!value("Opponent", v)) return Fail(why, "no opponent");
    game.opponent = ChoiceOf(v, kOpponentNames, kOpponentLevels);
    if (game.opponent < 0) return Fail(why, "an unknown computer");
    // Turns count from 0, so kMostPeople is itself a possible turn: that of the computer's extra
    // place at a full table.
    if (!value("Turn", v) || !Number(v, kMostPeople, game.turn)) return Fail(why, "no turn");
    if (!value("Pairs", v) || !Numbers(v, 1'000, game.pairs)) return Fail(why, "no pairs");
    if (!value("Moves", v) || !Number(v, kMostMoves, game.moves)) return Fail(why, "no moves");
    if (!value("Time", v) || !Number(v, 0x7FFFFFFF, game.playFrames)) return Fail(why, "no time");
    if (!value("Remembered", v)) return Fail(why, "no memory");
    // Each entry is column, row and face, as in "2,1,4", with blanks between entries.
    for (const std::string_view piece : Split(v, ' ')) {
        const std::vector<std::string_view> parts = Split(piece, ',');
        RememberedCard card;
        if (parts.size() != 3 || !Number(parts[0], 1'000, card.place.column) ||
            !Number(parts[1], 1'000, card.place.row) || !Number(parts[2], 1'000, card.face))
            return Fail(why, "a memory damaged");
        game.remembered.push_back(card);
    }
    // Until this holds, the fields are only well formed one by one. After a false return the
    // record may be partly filled and is not to be used.
    return PlausibleKeptGame(game, why);
}

}  // namespace tk
