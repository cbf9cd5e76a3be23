// Opening, listing and extracting pack archives, from files and from memory, in both layouts.
#include "content/pack_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/block_codec.h"
#include "pack_test_support.h"

namespace tk {
namespace {

using test::Bytes;
using test::BytesOf;
using test::HandArchive;
using test::HandBlock;
using test::HandEntry;
using test::HandStream;

// Roomier than the tests need: the largest entry they read back is 70,000 + 99,735 = 169,735
// bytes, so kTooLarge comes up only where a test passes a room of its own.
constexpr std::size_t kRoom = 1 << 20;

// Every test runs on the archive as a file and as bytes in memory: the two must behave the same.
class PackArchiveTest : public ::testing::TestWithParam<bool> {
protected:
    // An archive opened from a file goes back to that file for an entry's data, so file_ has to
    // outlive the archive. There is one path per test: a second Open writes over the file of the
    // first, so finish with one archive before opening the next.
    bool Open(const Bytes& bytes, PackArchive& archive) {
        if (!GetParam()) return OpenPackArchiveBytes(bytes, archive);
        EXPECT_TRUE(test::WriteFile(file_.path(), bytes));
        return OpenPackArchive(file_.path(), archive);
    }
    // The content of `name`, or "<failed: N>" with the error's number.
    std::string Extract(PackArchive& archive, const std::string& name, std::size_t room = kRoom) {
        Bytes out;
        // A failed extraction has to leave the output empty. The error is read at once, before
        // another call on the archive can replace it.
        if (!ExtractPackEntry(archive, name, room, out)) {
            EXPECT_TRUE(out.empty());
            return "<failed: " + std::to_string(static_cast<int>(archive.error)) + ">";
        }
        std::string streamed;
        // The same entry is read a second time, piece by piece, so each successful Extract also
        // checks that both ways out agree. The room limits only the first of them.
        const bool ok = StreamPackEntry(archive, name, [&](const std::uint8_t* p, std::size_t n) {
            streamed.append(reinterpret_cast<const char*>(p), n);
            return true;
        });
        EXPECT_TRUE(ok) << name;
        const std::string whole(out.begin(), out.end());
        EXPECT_EQ(streamed, whole) << "streamed and whole extraction differ for " << name;
        return whole;
    }
    // Spelled exactly as Extract spells a failure, so one string comparison checks both that an
    // entry failed and why.
    static std::string Failed(PackError e) { return "<failed: " + std::to_string(static_cast<int>(e)) + ">"; }

    test::TempFile file_{"archive.tkn"};
};

// A text longer than blockSize becomes several blocks, the last one holding whatever is left over.
Bytes Compressed(const std::string& text, std::size_t blockSize = kDefaultBlockSize) {
    return EncodeBlockStream(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), blockSize);
}

// The repeated phrase gives the encoder a long match, enough to win back the 24 bytes of the
// stream's header.
const std::string kCarol =
    "Deck the halls with tinsel and kin, deck the halls with tinsel and kin, fa la la.";

TEST_P(PackArchiveTest, BothLayoutsListAndExtract) {
    for (PackLayout layout : {PackLayout::kCurrent, PackLayout::kOlder}) {
        const Bytes packed = Compressed(kCarol);
        // Different sizes are what mark an entry as a stream. Were the two equal here, the
        // stream's bytes would come back undecoded.
        ASSERT_LT(packed.size(), kCarol.size());
        const Bytes bytes = HandArchive(
            layout,
            {{"music.ogg", 5, BytesOf("OggS!")}, {"card01.png", kCarol.size(), packed}, {"empty", 0, {}}});
        PackArchive archive;
        ASSERT_TRUE(Open(bytes, archive));
        EXPECT_EQ(archive.layout, layout);
        ASSERT_EQ(archive.entries.size(), 3u);
        // Two 8-byte sizes and a 2-byte name length make 18; the older layout has 6 bytes more.
        // After the 4-byte signature and the 9 letters of "music.ogg", the first data starts at 31
        // or at 37.
        const std::size_t header = layout == PackLayout::kOlder ? 24 : 18;
        EXPECT_EQ(archive.entries[0].name, "music.ogg");
        EXPECT_EQ(archive.entries[0].offset, 4 + header + 9);
        EXPECT_EQ(archive.entries[1].size, kCarol.size());
        EXPECT_EQ(archive.entries[1].storedSize, packed.size());
        EXPECT_EQ(Extract(archive, "music.ogg"), "OggS!");
        EXPECT_EQ(Extract(archive, "card01.png"), kCarol);
        EXPECT_EQ(Extract(archive, "empty"), "");
        ClosePackArchive(archive);
        EXPECT_TRUE(archive.entries.empty());
    }
}

// A hundred thousand empty entries with a few larger ones among them, some longer than any read
// ahead: every header is found where it is and every entry reads back, the first of a name.
TEST_P(PackArchiveTest, ThousandsOfEmptyEntriesListAndTheOthersExtract) {
    for (PackLayout layout : {PackLayout::kCurrent, PackLayout::kOlder}) {
        const std::size_t header = layout == PackLayout::kOlder ? 24 : 18;
        std::vector<HandEntry> entries;
        std::vector<std::uint64_t> offsets;
        // Keeps pace with the archive being built, starting after the signature. In the current
        // layout entries 0 to 4 take 18 bytes each, so entry 5 starts at 94 and its data at 94 +
        // 18 + 6 = 118.
        std::uint64_t end = 4;
        for (int i = 0; i < 100'000; ++i) {
            HandEntry entry{"", 0, {}};
            // Picks 11 entries: 5, 9978, 19951 and so on to 99735. Their numbers are odd and even
            // by turns, so long and short ones alternate: 70,005 bytes for entry 5, then 10,978
            // for entry 9978.
            if (i % 9'973 == 5) {
                entry.name = "entry" + std::to_string(i);
                entry.data.assign(i % 2 ? 70'000 + i : 1'000 + i, static_cast<std::uint8_t>(i));
                entry.size = entry.data.size();
            }
            end += header + entry.name.size();
            offsets.push_back(end);
            end += entry.data.size();
            entries.push_back(std::move(entry));
        }
        entries.push_back({"music.ogg", kCarol.size(), Compressed(kCarol)});
        // Choosing this one by mistake would show at once: it claims 3 bytes but stores 20, too
        // few even for a stream header.
        entries.push_back({"entry5", 3, BytesOf("not the first entry5")});  // shadowed by the first
        PackArchive archive;
        ASSERT_TRUE(Open(HandArchive(layout, entries), archive));
        ASSERT_EQ(archive.entries.size(), entries.size());
        // Only the entries of the loop have an expected offset; the two added after it are covered
        // by the count and by name.
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            ASSERT_EQ(archive.entries[i].offset, offsets[i]) << i;
            ASSERT_EQ(archive.entries[i].name, entries[i].name) << i;
        }
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            const HandEntry& entry = entries[i];
            // The unnamed entries all share the name "", and a lookup finds just the first of
            // them, so one check after the loop does for them all.
            if (entry.name.empty()) continue;
            EXPECT_EQ(Extract(archive, entry.name), std::string(entry.data.begin(), entry.data.end()))
                << entry.name;
        }
        EXPECT_EQ(Extract(archive, "music.ogg"), kCarol);
        // Here "" is a name the archive really has, so this succeeds with no content; it is not a
        // failed lookup.
        EXPECT_EQ(Extract(archive, ""), "");
    }
}

// Millions of empty entries would cost hundreds of megabytes to list: an archive may have at most
// kMaxPackEntries, and one more fails to open with nothing listed.
TEST_P(PackArchiveTest, MoreEntriesThanTheLimitFailToOpen) {
    // The limit itself must still open, so a check that is off by one fails on one side or the
    // other.
    for (const std::size_t count : {kMaxPackEntries, kMaxPackEntries + 1}) {
        std::vector<HandEntry> entries(count, HandEntry{"", 0, {}});
        // One entry with content shows that an archive filled to the limit can be read as well as
        // listed.
        entries.front() = {"music.ogg", 5, BytesOf("OggS!")};
        PackArchive archive;
        const bool opened = Open(HandArchive(PackLayout::kCurrent, entries), archive);
        if (count == kMaxPackEntries) {
            ASSERT_TRUE(opened);
            EXPECT_EQ(archive.entries.size(), count);
            EXPECT_EQ(Extract(archive, "music.ogg"), "OggS!");
        } else {
            EXPECT_FALSE(opened);
            // Has to come before the Extract below, whose own failure replaces this error with
            // kNoSuchEntry.
            EXPECT_EQ(archive.error, PackError::kTooManyEntries);
            EXPECT_TRUE(archive.entries.empty());
            EXPECT_EQ(Extract(archive, "music.ogg"), Failed(PackError::kNoSuchEntry));
        }
    }
}

TEST_P(PackArchiveTest, StoredEntryIsReturnedAsIsEvenWhenItLooksLikeAStream) {
    // A 24-byte header and a one-byte block, 25 bytes in all. The entry gives 25 for both of its
    // sizes, and that equality decides, not the signature at the start of the data.
    const Bytes looksPacked = HandStream(3, 4, {HandBlock('a').Finish()});
    PackArchive archive;
    ASSERT_TRUE(
        Open(HandArchive(PackLayout::kCurrent, {{"raw.bin", looksPacked.size(), looksPacked}}), archive));
    EXPECT_EQ(Extract(archive, "raw.bin"), std::string(looksPacked.begin(), looksPacked.end()));
}

TEST_P(PackArchiveTest, SeveralBlocksWithAShortLastOne) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "card " + std::to_string(i) + " of the winter deck; ";
    for (std::size_t blockSize : {std::size_t{64}, std::size_t{100}, std::size_t{1000}}) {
        // Guards the point of the test should the text change. It is 1,110 bytes long, so the last
        // blocks hold 22, 10 and 110 bytes.
        ASSERT_NE(text.size() % blockSize, 0u);
        PackArchive archive;
        ASSERT_TRUE(
            Open(HandArchive(PackLayout::kCurrent, {{"deck", text.size(), Compressed(text, blockSize)}}),
                 archive));
        EXPECT_EQ(Extract(archive, "deck"), text) << "blocks of " << blockSize;
    }
}

TEST_P(PackArchiveTest, NamesCompareByteForByte) {
    PackArchive archive;
    ASSERT_TRUE(Open(HandArchive(PackLayout::kCurrent, {{"Back.png", 1, BytesOf("B")},
                                                        {"back.png", 1, BytesOf("b")},
                                                        {"logo tk.png", 1, BytesOf("L")},
                                                        {"art/snow.png", 1, BytesOf("S")},
                                                        {"back.png", 1, BytesOf("2")}}),
                     archive));
    EXPECT_EQ(Extract(archive, "back.png"), "b");  // the first of two with that name
    EXPECT_EQ(Extract(archive, "Back.png"), "B");
    EXPECT_EQ(Extract(archive, "logo tk.png"), "L");
    EXPECT_EQ(Extract(archive, "art/snow.png"), "S");
    // Each differs from a real name in one way: case, a space at the end, the folder left off, an
    // underscore for the space. The empty name is not in this archive, so it is missing too.
    for (const char* missing : {"BACK.PNG", "back.png ", "snow.png", "logo_tk.png", ""}) {
        EXPECT_EQ(Extract(archive, missing), Failed(PackError::kNoSuchEntry)) << missing;
    }
}

TEST_P(PackArchiveTest, EntryLargerThanTheRoomGivenFails) {
    PackArchive archive;
    ASSERT_TRUE(Open(HandArchive(PackLayout::kCurrent, {{"back.png", 6, BytesOf("sixsix")},
                                                        {"huge", std::uint64_t{1} << 63, Compressed("x")}}),
                     archive));
    // A room of exactly the entry's size is enough; one byte less is not.
    EXPECT_EQ(Extract(archive, "back.png", 6), "sixsix");
    EXPECT_EQ(Extract(archive, "back.png", 5), Failed(PackError::kTooLarge));
    // With a 64-bit size_t this room is 2^63 - 1, one byte less than the entry claims. The answer
    // must be kTooLarge, from the claim alone, and not an attempt to make room for it.
    EXPECT_EQ(Extract(archive, "huge", ~std::size_t{0} >> 1), Failed(PackError::kTooLarge));
    // Piece by piece there is no room to check: the claim meets a stream that says otherwise.
    EXPECT_FALSE(StreamPackEntry(archive, "huge", [](const std::uint8_t*, std::size_t) { return true; }));
    EXPECT_EQ(archive.error, PackError::kDamagedEntry);
}

TEST_P(PackArchiveTest, HeaderCutShortEndsTheWalk) {
    const Bytes whole = HandArchive(PackLayout::kCurrent, {{"a", 1, BytesOf("A")}, {"bb", 2, BytesOf("BB")}});
    // The signature, then the first entry's header, its one-letter name and its one byte of data:
    // the second header starts at 24, and the whole archive is 46 bytes long.
    const std::size_t secondHeader = 4 + 18 + 1 + 1;
    struct Case {
        std::size_t cut;
        std::size_t entries;
    };
    // An entry is listed once its header and name are complete, whether or not its data is there.
    const Case cases[] = {
        {secondHeader, 1},       // nothing after the first entry
        {secondHeader + 1, 1},   // one byte of a header
        {secondHeader + 17, 1},  // one byte short of a header
        {secondHeader + 19, 1},  // the name cut short
        {secondHeader + 20, 2},  // the name complete, the data missing: listed, but fails
        {whole.size(), 2},
    };
    for (const Case& c : cases) {
        PackArchive archive;
        // A cut is no reason to refuse the archive: the entries before it stay usable.
        ASSERT_TRUE(Open(Bytes(whole.begin(), whole.begin() + c.cut), archive)) << c.cut;
        EXPECT_EQ(archive.entries.size(), c.entries) << c.cut;
        EXPECT_EQ(Extract(archive, "a"), "A");
        if (c.entries == 2) {
            EXPECT_EQ(Extract(archive, "bb"),
                      c.cut == whole.size() ? "BB" : Failed(PackError::kDamagedEntry));
        }
    }
}

TEST_P(PackArchiveTest, DamagedArchivesFailToOpen) {
    struct Case {
        const char* what;
        Bytes bytes;
        PackError error;
    };
    // The name length is stored in two bytes, so -2 is written as FE FF. It has to be refused as
    // negative, not taken as 65,534, which would look like a name cut short and merely end the
    // walk.
    const Case cases[] = {
        {"empty file", {}, PackError::kNotAnArchive},
        {"three bytes", BytesOf("2zl"), PackError::kNotAnArchive},
        {"bad signature", BytesOf("3zlp"), PackError::kNotAnArchive},
        {"a zip file", BytesOf("PK\x03\x04 and more"), PackError::kNotAnArchive},
        {"negative name length",
         HandArchive(PackLayout::kCurrent, {{"x", 1, BytesOf("X"), std::nullopt, -2}}),
         PackError::kDamagedArchive},
    };
    for (const Case& c : cases) {
        PackArchive archive;
        EXPECT_FALSE(Open(c.bytes, archive)) << c.what;
        EXPECT_EQ(archive.error, c.error) << c.what;
        EXPECT_TRUE(archive.entries.empty()) << c.what;
    }
}

TEST_P(PackArchiveTest, DamagedEntriesFailToExtract) {
    const Bytes hello = HandBlock('h').Literal('e').Literal('l').Literal('l').Literal('o').Finish();
    // The base for the damage below: a 24-byte header and a 7-byte block (the first letter, a
    // two-byte tag and four literals), 31 bytes that decode to "hello".
    const Bytes good = HandStream(5, kDefaultBlockSize, {hello});
    struct Case {
        const char* what;
        HandEntry entry;
    };
    // Near 2^64 a bounds check that adds would wrap: the data starts at 23, and 23 + 2^64 - 2
    // comes to 21, inside the 26-byte file. In the offset case a match reaches 2 back with 1 byte
    // written. The block past its share makes 2 + 4 = 6 bytes where 4 are allowed, and the last
    // case has one block of 5 for a size of 10.
    const Case cases[] = {
        {"stored size past the end of the file", {"e", 4, BytesOf("abc"), 4}},
        {"compressed size past the end of the file", {"e", 5, good, good.size() + 1}},
        {"stored size near 2^64", {"e", 4, BytesOf("abc"), ~std::uint64_t{0} - 1}},
        {"shorter than a stream header", {"e", 5, Bytes(good.begin(), good.begin() + 23)}},
        {"wrong block magic", {"e", 5, HandStream(5, kDefaultBlockSize, {hello}, "2zlb")}},
        {"stream size differs from the entry's", {"e", 5, HandStream(6, kDefaultBlockSize, {hello})}},
        {"zero block size", {"e", 5, HandStream(5, 0, {hello})}},
        {"offset reaching before the start of the output",
         {"e", 5, HandStream(5, kDefaultBlockSize, {HandBlock('h').Match(4, 2).Finish()})}},
        {"stream ending too soon", {"e", 5, Bytes(good.begin(), good.end() - 1)}},
        {"block decoding past its share",
         {"e", 10, HandStream(10, 4, {HandBlock('h').Literal('e').Match(4, 1).Finish(), hello})}},
        {"a block's share not covered", {"e", 10, HandStream(10, 5, {hello})}},
    };
    for (const Case& c : cases) {
        PackArchive archive;
        // Opening walks the headers without judging the data, so the damage shows only on
        // extraction.
        ASSERT_TRUE(Open(HandArchive(PackLayout::kCurrent, {c.entry}), archive)) << c.what;
        ASSERT_EQ(archive.entries.size(), 1u) << c.what;
        EXPECT_EQ(Extract(archive, "e"), Failed(PackError::kDamagedEntry)) << c.what;
        EXPECT_FALSE(StreamPackEntry(archive, "e", [](const std::uint8_t*, std::size_t) { return true; }))
            << c.what;
    }
}

TEST_P(PackArchiveTest, WrittenEntriesReadBack) {
    std::string repetitive;
    for (int i = 0; i < 2000; ++i) repetitive += "snowflake " + std::to_string(i % 17) + "\n";
    const std::string tiny = "abc";
    for (PackLayout layout : {PackLayout::kCurrent, PackLayout::kOlder}) {
        Bytes bytes = PackSignature(layout);
        Bytes entry;
        for (const auto& [name, text] : {std::pair<std::string, std::string>{"logo tk.png", repetitive},
                                         std::pair<std::string, std::string>{"tiny", tiny}}) {
            // The entry buffer is used again for the second file, so the call must replace its
            // content. Were it to append, the archive would end up with three entries.
            ASSERT_TRUE(EncodePackEntry(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                        layout, entry));
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        }
        PackArchive archive;
        ASSERT_TRUE(Open(bytes, archive));
        ASSERT_EQ(archive.entries.size(), 2u);
        EXPECT_LT(archive.entries[0].storedSize, repetitive.size() / 10);
        EXPECT_EQ(archive.entries[1].storedSize, tiny.size());  // a stream would not be smaller
        EXPECT_EQ(Extract(archive, "logo tk.png"), repetitive);
        EXPECT_EQ(Extract(archive, "tiny"), tiny);
    }
    Bytes entry;
    // A length of 40,000 does not fit the signed two-byte field and would read back as -25,536.
    // The data is empty, so the name alone is at fault.
    EXPECT_FALSE(EncodePackEntry(std::string(40000, 'n'), nullptr, 0, PackLayout::kCurrent, entry));
}

// The suffix in a test's name tells which way failed; true must stay the file, as Open reads it.
INSTANTIATE_TEST_SUITE_P(FileAndMemory, PackArchiveTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "File" : "Memory";
                         });

TEST(PackArchiveFile, MissingOrUnreadableFileFailsToOpen) {
    PackArchive archive;
    EXPECT_FALSE(OpenPackArchive("/nonexistent/TinselkinData.tkn", archive));
    EXPECT_EQ(archive.error, PackError::kUnreadableFile);
}

TEST(PackArchiveFile, FileShrunkAfterOpeningFailsToExtract) {
    test::TempFile file("shrinking.tkn");
    const Bytes bytes = HandArchive(PackLayout::kCurrent, {{"a", 3, BytesOf("abc")}});
    ASSERT_TRUE(test::WriteFile(file.path(), bytes));
    PackArchive archive;
    ASSERT_TRUE(OpenPackArchive(file.path(), archive));
    // Rewrites the same file in place, one byte shorter, after the entry was listed with all its
    // data present.
    ASSERT_TRUE(test::WriteFile(file.path(), Bytes(bytes.begin(), bytes.end() - 1)));
    Bytes out;
    EXPECT_FALSE(ExtractPackEntry(archive, "a", 3, out));
    // The entry fitted when the archive was opened, so this counts as a file that cannot be read,
    // not as a damaged entry.
    EXPECT_EQ(archive.error, PackError::kUnreadableFile);
}

}  // namespace
}  // namespace tk
