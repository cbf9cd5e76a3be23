// The zip reading under the language pack: names, bounds, damaged archives, and the writer the
// language-pack tool uses.
#include "platform/zip_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/crc32.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Packs the inputs with our own writer and opens the result, so a test starts from a ready
// archive. The checks are EXPECT because ASSERT returns without a value, which a function
// returning an archive cannot do.
ZipArchive Zip(const std::vector<ZipInput>& inputs) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(WriteZipBytes(inputs, bytes));
    ZipArchive zip;
    EXPECT_TRUE(OpenZipBytes(bytes, zip));
    return zip;
}

std::uint32_t Crc32(const std::string& data) {
    return testing::Crc32(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

// Zip numbers are little-endian, so the low byte goes first: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped.
void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
// The low half goes first as well, so 0x04034B50 comes out as 50 4B 03 04, the "PK" mark of a
// local header.
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A zip archive of stored entries laid out by hand, byte by byte, so the reader is also checked
// against an archive our own writer did not make.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& files,
                      std::uint32_t crcFlip = 0) {
    // Two strings grow side by side: `out` takes each local header with its data, `directory` the
    // matching central record. The directory can only be appended after the loop, since it stands
    // behind all the data.
    std::string out, directory;
    for (const auto& [name, data] : files) {
        // Taken before this entry adds anything to `out`, so it points at the entry's local
        // header, which is what the central record must hold.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        // With crcFlip 0 the checksum is right. Any other value spoils it in both headers alike,
        // so the two still agree with each other and only the content contradicts them.
        const std::uint32_t crc = Crc32(data) ^ crcFlip;
        // The fields from the version needed to the extra length stand in the same order in the
        // local header and in the central record, so they are built once and used in both.
        std::string common;
        Put16(common, 10);                          // version needed
        Put16(common, 0);                           // flags
        Put16(common, 0);                           // stored
        Put16(common, 0);                           // time
        // A zip date packs the years since 1980 above four bits of month and five of day, hence 37
        // for 2017.
        Put16(common, (37 << 9) | (12 << 5) | 24);  // 2017-12-24
        Put32(common, crc);
        // Compressed size, then uncompressed size. They are equal because the data is stored as it
        // is.
        Put32(common, static_cast<std::uint32_t>(data.size()));
        Put32(common, static_cast<std::uint32_t>(data.size()));
        Put16(common, static_cast<std::uint32_t>(name.size()));
        Put16(common, 0);  // extra length
        Put32(out, 0x04034B50);
        out += common + name + data;
        Put32(directory, 0x02014B50);
        // The central record has this one field ahead of the shared ones, so it must go in before
        // `common`.
        Put16(directory, 20);  // made by
        directory += common;
        Put16(directory, 0);  // comment length
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory += name;
    }
    // Must be read before the directory is appended, or the end record would point behind the
    // directory instead of at its start.
    const std::uint32_t directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    Put32(out, 0x06054B50);
    // Two disk numbers, both 0 for an archive in one piece. The entry count then also appears
    // twice, for this disk and for the whole archive.
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(files.size()));
    Put16(out, static_cast<std::uint32_t>(files.size()));
    Put32(out, static_cast<std::uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

// Two dots are refused only as a whole path component, so "a..b.language" and "..." pass while
// "a/.." fails. Backslashes separate components just as slashes do, and absolute paths, drive
// letters and the empty name are refused too.
TEST(ZipReaderTest, SafeNames) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"en_GB.language", true},
        {"sub/en_GB.language", true},
        {"a..b.language", true},
        {"...", true},
        {"..", false},
        {"../en_GB.language", false},
        {"a/../../b", false},
        {"a/..", false},
        {"..\\b", false},
        {"a\\..\\b", false},
        {"/etc/passwd", false},
        {"\\share\\x", false},
        {"C:/x.language", false},
        {"c:x", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeZipEntryName(c.name), c.safe) << c.name;
}

TEST(ZipReaderTest, ListsAndReadsWhatWasWritten) {
    const std::string big(70000, 'q');
    // The name "b.language" is written twice on purpose: the listing must show both entries, while
    // a lookup by name must give the first.
    const ZipArchive zip = Zip({{"b.language", Bytes("second"), false},
                                {"folder/", {}, true},
                                {"folder/a.txt", Bytes("inside"), false},
                                {"big.bin", Bytes(big), false},
                                {"empty", {}, false},
                                {"b.language", Bytes("duplicate"), false}});
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ListZipEntries(zip, entries));
    // ASSERT, because the loop below indexes the six expected rows by the number of entries found.
    ASSERT_EQ(entries.size(), 6u);
    const struct {
        const char* name;
        std::uint64_t size;
        bool isDirectory;
    } listed[] = {{"b.language", 6, false},  {"folder/", 0, true}, {"folder/a.txt", 6, false},
                  {"big.bin", 70000, false}, {"empty", 0, false},  {"b.language", 9, false}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, listed[i].name);
        EXPECT_EQ(entries[i].size, listed[i].size) << listed[i].name;
        EXPECT_EQ(entries[i].isDirectory, listed[i].isDirectory) << listed[i].name;
    }

    // The capacity is an inclusive limit: the six bytes of "inside" fit in 6 and fail at 5. Names
    // must match exactly, in case and with their folder.
    const struct {
        const char* name;
        std::size_t capacity;
        bool ok;
        std::string content;
    } reads[] = {
        {"b.language", 100, true, "second"},  // the first of two with the same name
        {"folder/a.txt", 6, true, "inside"},  // exactly at the capacity
        {"folder/a.txt", 5, false, ""},       // one byte over
        {"big.bin", 70000, true, big},       {"big.bin", 69999, false, ""}, {"empty", 0, true, ""},
        {"folder/", 100, false, ""},  // a folder has no content
        {"FOLDER/A.TXT", 100, false, ""},    {"a.txt", 100, false, ""},     {"missing", 100, false, ""},
    };
    for (const auto& c : reads) {
        // Filled beforehand to show both outcomes: a successful read replaces what was there, even
        // with nothing for "empty", and a failed one leaves it alone.
        std::vector<std::uint8_t> out = Bytes("untouched");
        EXPECT_EQ(ReadZipEntry(zip, c.name, c.capacity, out), c.ok) << c.name << " " << c.capacity;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.ok ? c.content : "untouched") << c.name;
    }
}

// One walk over thousands of entries meets them in the listing's order and reads each one where
// it stands; a damaged entry fails alone, and the visitor can stop the walk.
// "<N>" and "eN.language", built by appending (GCC 12 warns wrongly about "x" + std::string).
std::string Marked(int i) {
    // The brackets keep one mark from being found inside another: "<123>" does not occur in
    // "<1234>". The search for the damaged entry's content depends on that.
    std::string text = "<";
    text += std::to_string(i);
    return text + ">";
}
std::string EntryName(int i) {
    std::string name = "e";
    name += std::to_string(i);
    return name + ".language";
}

TEST(ZipReaderTest, OneWalkReadsThousandsOfEntriesInOrder) {
    constexpr int kCount = 3000;
    constexpr int kDamaged = 1234;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < kCount; ++i) files.emplace_back(EntryName(i), Marked(i));
    // One name the reader must leave out and one that repeats an earlier entry. Of the 3002
    // entries in the archive, 3001 are therefore listed.
    files.emplace_back("../out.language", "climbs out");
    files.emplace_back("e7.language", "a second e7");
    std::string bytes = StoredZip(files);
    // The damaged entry's content no longer matches its checksum.
    bytes[bytes.find(Marked(kDamaged)) + 1] = 'X';
    ZipArchive zip;
    ASSERT_TRUE(OpenZipBytes(Bytes(bytes), zip));
    std::vector<ZipEntry> listed;
    ASSERT_TRUE(ListZipEntries(zip, listed));
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(kCount + 1));

    std::size_t visited = 0;
    ASSERT_TRUE(WalkZipEntries(zip, [&](const ZipEntry& entry, ZipEntryContent& content) {
        EXPECT_EQ(entry.name, listed[visited].name);
        // After the 3000 numbered entries comes the second e7. A lookup by its name would give
        // "<7>", so getting "a second e7" proves that the walk reads the entry it stands on.
        const int i = visited < kCount ? static_cast<int>(visited) : 7;
        const std::string expected = visited < kCount ? Marked(i) : "a second e7";
        std::vector<std::uint8_t> out;
        EXPECT_EQ(content.Read(100, out), i != kDamaged) << entry.name;
        if (i != kDamaged) {
            EXPECT_EQ(std::string(out.begin(), out.end()), expected) << entry.name;
        }
        // An entry's content can be read once per visit. The second try must fail for whole and
        // damaged entries alike.
        EXPECT_FALSE(content.Read(100, out)) << "read twice: " << entry.name;
        ++visited;
        return true;
    }));
    EXPECT_EQ(visited, listed.size());

    std::vector<std::string> seen;
    // The visitor returns false at its third entry, which ends the walk. Stopping early is not an
    // error, so the walk still returns true.
    EXPECT_TRUE(WalkZipEntries(zip, [&](const ZipEntry& entry, ZipEntryContent&) {
        seen.push_back(entry.name);
        return seen.size() < 3;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"e0.language", "e1.language", "e2.language"}));
    EXPECT_FALSE(WalkZipEntries(ZipArchive{Bytes("not a zip")}, [](const ZipEntry&, ZipEntryContent&) {
        ADD_FAILURE() << "no entry in what is no zip";
        return true;
    }));
}

// Archives (found by fuzzing) whose damaged data throws the library's reader off course once it
// has been read: it breaks off, or finds an entry no listing has. The walk still meets exactly the
// listed entries, and reads each one as a lookup by its name does.
TEST(ZipReaderTest, DamagedDataDoesNotChangeTheWalk) {
    for (const char* seed : {"data_breaks_off.zip", "data_finds_more_entries.zip",
                             "damaged_entry_then_one_only_a_reader_of_it_finds.zip"}) {
        // If a seed file cannot be read, `bytes` stays empty and the open below fails, so a
        // missing file cannot pass unnoticed.
        std::ifstream in(std::string(TK_FUZZ_CORPUS) + "/language/" + seed, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        ZipArchive zip;
        ASSERT_TRUE(OpenZipBytes(bytes, zip)) << seed;
        std::vector<ZipEntry> listed;
        ASSERT_TRUE(ListZipEntries(zip, listed)) << seed;
        std::size_t visited = 0;
        ASSERT_TRUE(WalkZipEntries(zip, [&](const ZipEntry& entry, ZipEntryContent& content) {
            // Checked before `listed` is indexed, since an extra entry would otherwise read past
            // its end. Returning false ends the walk there.
            if (visited >= listed.size()) {
                ADD_FAILURE() << seed << ": an entry no listing has: " << entry.name;
                return false;
            }
            EXPECT_EQ(entry.name, listed[visited++].name) << seed;
            std::vector<std::uint8_t> walked, looked;
            const bool read = content.Read(1000, walked);
            // The outcome itself is not fixed here, because an entry may be damaged. What counts
            // is that walk and lookup agree on success and on the bytes.
            EXPECT_EQ(read, ReadZipEntry(zip, entry.name, 1000, looked)) << seed << " " << entry.name;
            EXPECT_EQ(walked, looked) << seed << " " << entry.name;
            return true;
        })) << seed;
        // Catches a walk that ends too soon, which the checks inside the visitor cannot see.
        EXPECT_EQ(visited, listed.size()) << seed;
    }
}

TEST(ZipReaderTest, NamesThatClimbOutAreNeitherListedNorRead) {
    // The writer takes these names without complaint, so leaving them out is the reader's work.
    const ZipArchive zip = Zip({{"../up.language", Bytes("up"), false},
                                {"sub/../../up2.language", Bytes("up2"), false},
                                {"/abs.language", Bytes("abs"), false},
                                {"ok.language", Bytes("ok"), false}});
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ListZipEntries(zip, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "ok.language");
    std::vector<std::uint8_t> out;
    // Asking for the exact stored name must not help either: a lookup obeys the same rule as the
    // listing.
    for (const char* name : {"../up.language", "sub/../../up2.language", "/abs.language"})
        EXPECT_FALSE(ReadZipEntry(zip, name, 100, out)) << name;
}

TEST(ZipReaderTest, ReadsAnArchiveLaidOutByHand) {
    const std::string bytes = StoredZip({{"en_GB.language", "[Menu]\ntMenuOK = OK\n"}, {"x/y.txt", "why"}});
    ZipArchive zip;
    ASSERT_TRUE(OpenZipBytes(Bytes(bytes), zip));
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ListZipEntries(zip, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "x/y.txt");
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(ReadZipEntry(zip, "en_GB.language", 1000, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "[Menu]\ntMenuOK = OK\n");

    // Content that does not match its checksum is damaged.
    ZipArchive damaged;
    // The archive still opens, since its structure is sound. The wrong checksum shows only when
    // the entry is read.
    ASSERT_TRUE(OpenZipBytes(Bytes(StoredZip({{"en_GB.language", "text"}}, 1)), damaged));
    EXPECT_FALSE(ReadZipEntry(damaged, "en_GB.language", 1000, out));
}

TEST(ZipReaderTest, WhatIsNoZipIsRefused) {
    std::string noise;
    // A fixed start value makes the noise the same on every run, so a failure can be repeated.
    std::uint32_t state = 99;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1664525u + 1013904223u;
        noise += static_cast<char>(state >> 24);
    }
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(WriteZipBytes({{"a.language", Bytes(std::string(500, 'a')), false}}, whole));
    // The last case is a real archive cut short. One entry named "a.language" needs 118 bytes for
    // its headers and end record alone, so 50 bytes cannot reach the end record.
    const std::string cases[] = {"", "PK", "not a zip at all", noise,
                                 std::string(whole.begin(), whole.begin() + 50)};
    for (const std::string& bytes : cases) {
        ZipArchive zip;
        EXPECT_FALSE(OpenZipBytes(Bytes(bytes), zip)) << bytes.size();
        std::vector<ZipEntry> entries;
        // Building the archive straight from bytes skips OpenZipBytes, so listing and reading must
        // refuse bad data on their own.
        EXPECT_FALSE(ListZipEntries(ZipArchive{Bytes(bytes)}, entries)) << bytes.size();
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(ReadZipEntry(ZipArchive{Bytes(bytes)}, "a.language", 1000, out)) << bytes.size();
    }
}

TEST(ZipReaderTest, FilesThatCannotBeOpened) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("tk-zip-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "empty.zip").close();
    std::ofstream(dir / "huge.zip").close();
    // One byte over the limit, the smallest size that must be refused.
    fs::resize_file(dir / "huge.zip", kMaxZipFileSize + 1);  // sparse: costs no disk
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(WriteZipBytes({{"a.language", Bytes("a"), false}}, bytes));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened below.
    std::ofstream(dir / "good.zip", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ZipArchive zip;
    for (const char* name : {"missing.zip", "empty.zip", "huge.zip", "folder"})
        EXPECT_FALSE(OpenZipFile((dir / name).string(), zip)) << name;
    ASSERT_TRUE(OpenZipFile((dir / "good.zip").string(), zip));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(ReadZipEntry(zip, "a.language", 10, out));
    EXPECT_EQ(out, Bytes("a"));
    fs::remove_all(dir);
}

TEST(ZipReaderTest, TheSameInputsGiveTheSameBytes) {
    const std::vector<ZipInput> inputs = {{"de_DE.language", Bytes("Deutsch"), false},
                                          {"en_GB.language", Bytes("English"), false}};
    std::vector<std::uint8_t> first, second, changed;
    ASSERT_TRUE(WriteZipBytes(inputs, first));
    ASSERT_TRUE(WriteZipBytes(inputs, second));
    EXPECT_EQ(first, second);
    std::vector<ZipInput> other = inputs;
    // Guards against the first check passing for the wrong reason: output that ignored the content
    // would also be the same every time.
    other[1].data = Bytes("Englisch");
    ASSERT_TRUE(WriteZipBytes(other, changed));
    EXPECT_NE(first, changed);
}

}  // namespace
}  // namespace tk
