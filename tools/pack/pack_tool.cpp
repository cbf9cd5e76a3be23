// tinselkin-pack: writes, lists and unpacks the game's pack archives, on the game's own reader.
//
//   tinselkin-pack create [--layout 1|2] [--best] ARCHIVE INPUT...
//                                                            INPUT is PATH, or NAME=PATH to choose the name
//   tinselkin-pack list ARCHIVE                              name, size, stored size; tab-separated
//   tinselkin-pack extract ARCHIVE NAME [-o FILE]            to standard output unless -o is given;
//                                                            FILE is replaced only by a whole entry
//   tinselkin-pack cardset FOLDER -o FILE                    a folder of photos as one card set file:
//                                                            each face upright, square and scaled

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "content/card_set.h"
#include "content/pack_archive.h"
#include "platform/files.h"
#include "platform/parallel.h"
#include "platform/png_codec.h"
#include "platform/system_paths.h"
#include "platform/text_codec.h"

namespace {

// Runs one command per process: main strips the command name and hands the remaining arguments to
// the matching handler, whose return value becomes the exit status. Each handler checks its
// arguments first, then reads its inputs, and reports trouble through Usage (status 2, wrong call)
// or Failure (status 1, the work did not succeed). Create and MakeCardSet build archives the same
// way: a signature, then encoded entries one after another, through a FileReplacement that takes
// the target's place only at Commit. List and Extract open an existing archive through Open. Names
// and paths are escaped before they reach a message or the listing.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: tinselkin-pack create [--layout 1|2] [--best] ARCHIVE INPUT...\n"
    "       tinselkin-pack list ARCHIVE\n"
    "       tinselkin-pack extract ARCHIVE NAME [-o FILE]\n"
    "       tinselkin-pack cardset FOLDER -o FILE\n"
    "INPUT is a file, stored under its base name, or NAME=PATH to store PATH as NAME.\n"
    "--layout 1 writes the older layout with 24-byte entry headers.\n"
    "--best compresses about 1% smaller, a few dozen times more slowly.\n"
    "cardset makes each JPEG or PNG picture in FOLDER a card face, as the game shows the\n"
    "pictures of a card set folder, and writes them to FILE, which the game reads as a card\n"
    "set (put it in the \"Card sets\" folder beside the preferences); it says what it skipped.\n";

// Prints the problem above the full usage text and returns the status, so a handler can leave with
// a single return statement. Both go to standard error, which keeps them out of an entry or a list
// sent to standard output.
int Usage(const char* problem) {
    std::fprintf(stderr, "tinselkin-pack: %s\n%s", problem, kUsage);
    return kExitUsage;
}

int Failure(const std::string& message) {
    std::fprintf(stderr, "tinselkin-pack: %s\n", message.c_str());
    return kExitFailure;
}

// Names and paths in messages: what is not printable escaped, and a long one cut short.
constexpr std::size_t kLongestQuoted = 200;
std::string Quoted(const std::string& s) {
    return "'" + tk::PrintableText(s, kLongestQuoted) + "'";
}

// One file to pack: the name is what the archive stores, the path is only used to read the bytes.
struct Input {
    std::string name;
    std::string path;
};

// "NAME=PATH" names the entry; a bare path gives its base name. A path with "=" in it needs a name.
Input ParseInput(const std::string& arg) {
    // The split is at the first "=", so a name can't contain one but a path can: "x=art/b=c.png"
    // gives the name "x" and the path "art/b=c.png". Without the "x=" the name would be "art/b"
    // and the path "c.png".
    const std::size_t eq = arg.find('=');
    if (eq != std::string::npos) return {arg.substr(0, eq), arg.substr(eq + 1)};
    // With no slash the whole argument is the name. A path ending in a slash gives an empty name,
    // which Create refuses.
    const std::size_t slash = arg.find_last_of('/');
    return {slash == std::string::npos ? arg : arg.substr(slash + 1), arg};
}

// Sorts the arguments into options and operands, checks all names, and only then starts the new
// archive. Inputs are read and encoded one at a time into reused buffers, so memory follows the
// largest input and not the sum of them.
int Create(const std::vector<std::string>& args) {
    tk::PackLayout layout = tk::PackLayout::kCurrent;
    tk::CompressionLevel level = tk::CompressionLevel::kFast;
    std::vector<std::string> rest;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // After the first "--" each argument is an operand, which allows an archive or input
        // called "--best". Before it, options may stand anywhere among the operands.
        if (options && args[i] == "--") {
            options = false;
        } else if (options && args[i] == "--best") {
            level = tk::CompressionLevel::kBest;
        } else if (options && args[i] == "--layout") {
            if (i + 1 >= args.size()) return Usage("--layout needs 1 or 2");
            // Advancing i here consumes the value, so "1" or "2" isn't taken for an operand as
            // well.
            const std::string& value = args[++i];
            if (value == "1") {
                layout = tk::PackLayout::kOlder;
            } else if (value == "2") {
                layout = tk::PackLayout::kCurrent;
            } else {
                return Usage(("unknown layout " + Quoted(value)).c_str());
            }
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() < 2) return Usage("create needs an archive and at least one file");
    // The first operand is the archive, hence the minus one; the check above has made sure that
    // the subtraction can't wrap.
    if (rest.size() - 1 > tk::kMaxPackEntries)
        return Failure("more than " + std::to_string(tk::kMaxPackEntries) + " files: the game reads no more");
    const std::string archivePath = rest[0];

    std::vector<Input> inputs;
    std::set<std::string> names;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        Input input = ParseInput(rest[i]);
        if (input.name.empty() || input.path.empty())
            return Usage(("no name or no path in " + Quoted(rest[i])).c_str());
        // Two paths from different folders can share a base name: "a/x.png" and "b/x.png" both
        // become "x.png". That is refused here, before anything is written, and NAME=PATH resolves
        // it.
        if (!names.insert(input.name).second) return Failure("two entries named " + Quoted(input.name));
        inputs.push_back(std::move(input));
    }

    // Written beside the archive and renamed over it, so a failed run leaves the old archive whole.
    tk::FileReplacement replacement;
    if (!replacement.Begin(archivePath))
        return Failure("cannot write " + Quoted(archivePath) + ": " + std::strerror(errno));
    const auto write = [&](const std::vector<std::uint8_t>& bytes) {
        return replacement.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    };

    // One encoder per compressing thread, kept from file to file with its tables.
    std::vector<tk::BlockEncoder> encoders(std::max(1u, std::thread::hardware_concurrency()));
    bool written = write(tk::PackSignature(layout));
    std::string data;
    std::vector<std::uint8_t> entry;
    for (const Input& input : inputs) {
        // Inputs may be pipes as well as files, and as large as the disk allows.
        if (!tk::ReadWholeFile(input.path, SIZE_MAX, data, tk::WholeFileSource::kRegularFileOrStream))
            return Failure("cannot read " + Quoted(input.path) + ": " + std::strerror(errno));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
        if (!tk::EncodePackEntry(input.name, bytes, data.size(), layout, entry, encoders, level))
            return Failure("entry name " + Quoted(input.name) + " is too long");
        // Once a write has failed, written stays false: the later entries are not written, and the
        // test after the loop never reaches Commit.
        written = written && write(entry);
    }
    if (!written || !replacement.Commit())
        return Failure("cannot write " + Quoted(archivePath) + ": " + std::strerror(errno));
    return 0;
}

// Fills message only on failure, with the quoted path and the text for archive.error; the caller
// decides how to report it.
bool Open(const std::string& path, tk::PackArchive& archive, std::string& message) {
    if (tk::OpenPackArchive(path, archive)) return true;
    message = Quoted(path) + ": " + tk::PackErrorText(archive.error);
    return false;
}

int List(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage("list needs exactly one archive");
    tk::PackArchive archive;
    std::string message;
    if (!Open(args[0], archive, message)) return Failure(message);
    for (const tk::PackEntry& entry : archive.entries) {
        // A tab or a newline in a name would break the columns, and an escape reach the terminal.
        std::printf("%s\t%llu\t%llu\n", tk::PrintableText(entry.name).c_str(),
                    static_cast<unsigned long long>(entry.size),
                    static_cast<unsigned long long>(entry.storedSize));
    }
    // printf may only have filled a buffer, so a full disk or closed pipe can first show at the
    // flush. Checking it lets a script see the failure in the exit status.
    return std::fflush(stdout) == 0 ? 0 : Failure("cannot write the list");
}

// "-o FILE" anywhere among the arguments, and the others in order; false for a "-o" at the end.
bool SplitOutputOption(const std::vector<std::string>& args, std::vector<std::string>& rest,
                       std::string& outPath) {
    // Appends to rest and leaves outPath alone when there is no "-o", so callers pass both in
    // empty and read an empty outPath as "not given". If "-o" is repeated, the last one wins.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "-o") {
            rest.push_back(args[i]);
        } else if (i + 1 < args.size()) {
            outPath = args[++i];
        } else {
            return false;
        }
    }
    return true;
}

int Extract(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    std::string outPath;
    if (!SplitOutputOption(args, rest, outPath)) return Usage("-o needs a file");
    if (rest.size() != 2) return Usage("extract needs an archive and an entry name");
    const std::string& archivePath = rest[0];
    const std::string& name = rest[1];
    // Checked before the archive is opened, because committing the output would put a single entry
    // where the whole archive was.
    if (!outPath.empty() && tk::IsSameFile(archivePath, outPath))
        return Failure("-o " + Quoted(outPath) + " is the archive being read");
    tk::PackArchive archive;
    std::string message;
    if (!Open(archivePath, archive, message)) return Failure(message);
    // Looking the name up before any output is opened means a mistyped name neither creates nor
    // touches the output file.
    const auto entry = std::find_if(archive.entries.begin(), archive.entries.end(),
                                    [&](const tk::PackEntry& e) { return e.name == name; });
    if (entry == archive.entries.end())
        return Failure("no entry named " + Quoted(name) + " in " + Quoted(archivePath));

    std::FILE* out = stdout;
    tk::FileReplacement replacement;
    // There are three ways out: standard output without -o, a replacement for an ordinary file,
    // and a direct open for a stream path. A stream can't go through the replacement, since
    // renaming over it would put a plain file in its place.
    const bool replacing = !outPath.empty() && !tk::IsStreamPath(outPath);
    if (replacing && !replacement.Begin(outPath))
        return Failure("cannot write " + Quoted(outPath) + ": " + std::strerror(errno));
    if (!outPath.empty() && !replacing) {
        out = tk::OpenFileForWriting(outPath);
        if (out == nullptr) return Failure("cannot write " + Quoted(outPath) + ": " + std::strerror(errno));
    }
    // Kept apart from the result of StreamPackEntry so that a full disk isn't reported as a fault
    // of the archive.
    bool writeFailed = false;
    const bool ok = tk::StreamPackEntry(archive, name, [&](const std::uint8_t* bytes, std::size_t size) {
        writeFailed = replacing
                          ? !replacement.Write(std::string_view(reinterpret_cast<const char*>(bytes), size))
                          : std::fwrite(bytes, 1, size, out) != size;
        return !writeFailed;
    });
    if (replacing) {
        // Only a whole entry takes the file's place; anything less leaves the file as it was.
        if (ok && !writeFailed) writeFailed = !replacement.Commit();
    } else {
        // The flush and the close stand on the left of "||" so that they run even when a write has
        // already failed; the other way round, short-circuiting would skip them and leave the file
        // open. Standard output is flushed but not closed.
        writeFailed = std::fflush(out) != 0 || writeFailed;
        if (out != stdout) writeFailed = std::fclose(out) != 0 || writeFailed;
    }
    if (ok && !writeFailed) return 0;
    // Tested before archive.error, because a callback that gave up on a failed write says nothing
    // about the state of the entry.
    if (writeFailed) return Failure("cannot write " + Quoted(outPath.empty() ? "standard output" : outPath));
    switch (archive.error) {
        case tk::PackError::kNoSuchEntry:
            return Failure("no entry named " + Quoted(name) + " in " + Quoted(archivePath));
        case tk::PackError::kDamagedEntry:
            return Failure("entry " + Quoted(name) + " in " + Quoted(archivePath) + " is damaged");
        default:
            return Failure("entry " + Quoted(name) + " in " + Quoted(archivePath) + ": " +
                           tk::PackErrorText(archive.error));
    }
}

// A face's entry name: the picture's name ending in ".png", with " (2)" and so on after a name
// already taken (b.jpg and b.png).
std::string FaceEntryName(const std::string& picture, std::set<std::string>& taken) {
    // Only the last extension goes: "a.b.jpg" becomes "a.b.png".
    const std::string stem = picture.substr(0, picture.find_last_of('.'));
    std::string name = stem + ".png";
    // The insert in the condition both tests and claims the name. For b.jpg, b.png and b.jpeg in
    // that order, the results are "b.png", "b (2).png" and "b (3).png"; the third finds the first
    // two taken before n reaches 3.
    for (int n = 2; !taken.insert(name).second; ++n) name = stem + " (" + std::to_string(n) + ").png";
    return name;
}

// Works in two passes: the pictures are decoded, squared and encoded in parallel, then the faces
// are written one by one in the order of the listing. A picture that fails is skipped with its
// reason and doesn't stop the rest.
int MakeCardSet(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    std::string outPath;
    if (!SplitOutputOption(args, rest, outPath)) return Usage("-o needs a file");
    if (rest.size() != 1 || outPath.empty()) return Usage("cardset needs a folder and -o FILE");
    std::string folder = rest[0];
    // File names are appended directly to folder below, so it has to end in a slash.
    if (folder.back() != '/') folder += '/';
    const std::vector<std::string> pictures = tk::ListSetPictures(folder);
    if (pictures.empty()) return Failure("no JPEG or PNG pictures in " + Quoted(rest[0]));

    // Each face as the largest card shows it; the game frames it at the size of its cards.
    const int side = tk::PhotoSideInFace(tk::kLargestFaceSide);
    // Both vectors have their full size before the threads start, and job i touches only slot i,
    // so no lock is needed. An empty face marks a picture to skip, with the reason in the same
    // slot of why.
    std::vector<std::vector<std::uint8_t>> faces(pictures.size());
    std::vector<std::string> why(pictures.size());
    tk::RunInParallel(
        pictures.size(),
        [&](std::size_t i) {
            std::string bytes;
            if (!tk::ReadWholeFile(folder + pictures[i], tk::kMaxPhotoBytes, bytes)) {
                why[i] = "cannot be read, or larger than a photo";
                return;
            }
            std::vector<std::uint8_t> picture(bytes.begin(), bytes.end());
            // Swapping with a temporary releases the string's memory, which clear() need not do.
            // Otherwise each thread would hold its photo twice while decoding it.
            std::string().swap(bytes);
            const tk::Image square = tk::MakePhotoSquare(picture, side, why[i]);
            // An empty square leaves the face empty, and why[i] was handed to MakePhotoSquare for
            // the reason. The next line covers the other case, a good square that gave no PNG
            // bytes.
            if (!square.Empty()) faces[i] = tk::EncodePng(square);
            if (!square.Empty() && faces[i].empty()) why[i] = "its face could not be written as PNG";
        },
        tk::kPhotoThreads);

    std::set<std::string> names;
    tk::FileReplacement replacement;
    if (!replacement.Begin(outPath))
        return Failure("cannot write " + Quoted(outPath) + ": " + std::strerror(errno));
    const std::vector<std::uint8_t> signature = tk::PackSignature(tk::PackLayout::kCurrent);
    bool written = replacement.Write(
        std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
    std::size_t kept = 0;
    std::vector<std::uint8_t> entry;
    // Running this part on one thread keeps the entries, the "(2)" suffixes and the skip messages
    // in listing order, whichever photo was finished first.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (faces[i].empty()) {
            std::fprintf(stderr, "tinselkin-pack: skipped %s: %s\n", Quoted(pictures[i]).c_str(),
                         why[i].c_str());
            continue;
        }
        if (!tk::EncodePackEntry(FaceEntryName(pictures[i], names), faces[i].data(), faces[i].size(),
                                 tk::PackLayout::kCurrent, entry)) {
            std::fprintf(stderr, "tinselkin-pack: skipped %s: its name is too long\n",
                         Quoted(pictures[i]).c_str());
            continue;
        }
        written = written && replacement.Write(
                                 std::string_view(reinterpret_cast<const char*>(entry.data()), entry.size()));
        ++kept;
    }
    // Returns before Commit, so an existing card set at outPath isn't replaced by one without
    // faces.
    if (kept == 0) return Failure("no picture in " + Quoted(rest[0]) + " could be made a face");
    if (!written || !replacement.Commit())
        return Failure("cannot write " + Quoted(outPath) + ": " + std::strerror(errno));
    std::printf("%zu faces written to %s, %zu pictures skipped\n", kept, Quoted(outPath).c_str(),
                pictures.size() - kept);
    // A pair on the board needs one face, so the number of pairs is the number of faces needed.
    // Falling short only prints a note: the file is already in place and the status is still 0.
    const int fewest = tk::kBoardShapes[tk::kBoardSmall].Pairs();
    if (static_cast<int>(kept) < fewest)
        std::printf("too few for a game: the smallest board needs %d faces\n", fewest);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args = tk::ProgramArguments(argc, argv);
    if (args.empty()) return Usage("no command");
    const std::string command = args.front();
    args.erase(args.begin());
    // Has to come before any command writes: extract may send raw entry bytes to standard output,
    // and a text-mode stream, as on Windows, would alter the newline bytes among them.
    tk::UseBinaryStandardOutput();
    if (command == "create") return Create(args);
    if (command == "list") return List(args);
    if (command == "extract") return Extract(args);
    if (command == "cardset") return MakeCardSet(args);
    // Help that was asked for goes to standard output with status 0, unlike the same text from
    // Usage, which goes to standard error with status 2.
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return Usage(("unknown command " + Quoted(command)).c_str());
}
