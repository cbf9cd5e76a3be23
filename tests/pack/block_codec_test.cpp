// The block decoder on hand-made blocks and streams, and the encoder through it.
#include "content/block_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pack_test_support.h"

namespace tk {
namespace {

using test::Bytes;
using test::BytesOf;
using test::HandBlock;
using test::HandStream;

// Built from the iterator range, so zero bytes are kept and compared like the others.
std::string AsText(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Decodes `block` to `outSize` bytes; the decoded text, or "<damaged>".
std::string Decode(const Bytes& block, std::size_t outSize, std::size_t* used = nullptr) {
    // The output has exactly the block's share, since that size tells the decoder where the block
    // ends: a block of one byte is whole at outSize 1 and damaged at outSize 2.
    Bytes out(outSize);
    const std::size_t n = DecodeBlock(block.data(), block.size(), out.data(), out.size());
    if (used != nullptr) *used = n;
    // 0 can stand for failure because a good block uses up at least its first byte.
    return n == 0 ? "<damaged>" : AsText(out);
}

struct BlockCase {
    const char* what;
    Bytes block;
    std::size_t outSize;
    std::string expected;
};

TEST(DecodeBlock, HandMadeBlocksDecodeAndTakeExactlyTheirBytes) {
    // outSize counts the first byte, the literals and the match lengths: 'x' and a match of 11
    // make 12; ten digits, a match of 10 and eight letters make 28. A match may be longer than its
    // distance, as when 6 bytes from 2 back turn "ab" into "abababab", so the copy must read bytes
    // it has just written.
    const BlockCase cases[] = {
        {"one byte, no tag word", HandBlock('A').Finish(), 1, "A"},
        {"literals", HandBlock('a').Literal('b').Literal('c').Finish(), 3, "abc"},
        {"run of one byte (distance 1 overlaps its own output)", HandBlock('x').Match(11, 1).Finish(), 12,
         std::string(12, 'x')},
        {"distance 2 overlapping", HandBlock('a').Literal('b').Match(6, 2).Finish(), 8, "abababab"},
        {"distance 3 then literal",
         HandBlock('a').Literal('b').Literal('c').Match(4, 3).Literal('!').Finish(), 8, "abcabca!"},
        {"copy from farther than 8 back",
         HandBlock('0')
             .Literal('1')
             .Literal('2')
             .Literal('3')
             .Literal('4')
             .Literal('5')
             .Literal('6')
             .Literal('7')
             .Literal('8')
             .Literal('9')
             .Match(10, 10)
             .Literal('a')
             .Literal('b')
             .Literal('c')
             .Literal('d')
             .Literal('e')
             .Literal('f')
             .Literal('g')
             .Literal('h')
             .Finish(),
         28, "01234567890123456789abcdefgh"},
        {"more than 16 bits: a second tag word between literals",
         [] {
             // Twenty letters follow the first byte and each takes at least one tag bit, so the 16
             // bits of one word cannot cover them.
             HandBlock b('x');
             for (char c : std::string("abcdefghijklmnopqrst")) b.Literal(static_cast<std::uint8_t>(c));
             return b.Finish();
         }(),
         21, "xabcdefghijklmnopqrst"},
    };
    for (const BlockCase& c : cases) {
        std::size_t used = 0;
        EXPECT_EQ(Decode(c.block, c.outSize, &used), c.expected) << c.what;
        // The text can be right while the count of input bytes is wrong, so the count is checked
        // on its own.
        EXPECT_EQ(used, c.block.size()) << c.what;
    }
}

TEST(DecodeBlock, DistanceOfMoreThan256UsesTheHighPart) {
    // 300 distinct-ish literals, then a 4-byte copy from 300 back: g2 = 3, low byte 43.
    HandBlock b(0);
    std::string expected(1, '\0');
    for (int i = 1; i < 300; ++i) {
        // The value wraps at 256, so i = 37 gives 259, stored as 3; block and expected text take
        // the same cast and cannot drift apart.
        b.Literal(static_cast<std::uint8_t>(i * 7));
        expected.push_back(static_cast<char>(static_cast<std::uint8_t>(i * 7)));
    }
    // The high part 3 gives 256, the low byte 43, and 1 more makes 300; the first argument, 2,
    // stands for a length of 4. The copy begins at output position 300 and so reads positions 0 to
    // 3.
    b.RawMatch(2, 3, 43);
    expected += expected.substr(0, 4);
    EXPECT_EQ(Decode(b.Finish(), expected.size()), expected);
}

TEST(DecodeBlock, DamagedBlocksFailWithoutOverreading) {
    // One plain byte, then 40 tag words with every bit set: the length never reaches its end, and
    // the decoder has to give up by itself.
    Bytes neverEndingGamma = {'a'};
    for (int i = 0; i < 40; ++i) neverEndingGamma.insert(neverEndingGamma.end(), {0xFF, 0xFF});
    // Where a reference is bad or a byte is missing, outSize is what the whole block would fill (1
    // + 4 = 5, or 1 + 1 + 4 = 6), so a wrong share is not what makes it fail. The match of 11 is
    // the reverse: its block is good for 12 bytes, and only the share of 5 makes it damaged.
    const BlockCase cases[] = {
        {"empty input", {}, 1, "<damaged>"},
        {"reference before the start of the output", HandBlock('a').Match(4, 2).Finish(), 5, "<damaged>"},
        {"distance high part past the start", HandBlock('a').RawMatch(2, 3, 0).Finish(), 5, "<damaged>"},
        {"match longer than the block's share", HandBlock('x').Match(11, 1).Finish(), 5, "<damaged>"},
        {"literal byte missing at the end",
         [] {
             Bytes b = HandBlock('a').Literal('b').Finish();
             b.pop_back();
             return b;
         }(),
         2, "<damaged>"},
        {"tag word missing", HandBlock('a').Finish(), 2, "<damaged>"},
        {"tag word cut in half", Bytes{'a', 0x00}, 2, "<damaged>"},
        {"offset byte missing",
         [] {
             // The offset byte comes last, so dropping it leaves a match whose length can be read
             // but whose distance cannot.
             Bytes b = HandBlock('a').Literal('b').Match(4, 1).Finish();
             b.pop_back();
             return b;
         }(),
         6, "<damaged>"},
        {"length gamma that never ends", neverEndingGamma, 1000, "<damaged>"},
        {"stream ends before the share is produced", HandBlock('a').Literal('b').Finish(), 4, "<damaged>"},
    };
    for (const BlockCase& c : cases) {
        // Exactly sized copies, so the address sanitizer sees any read past the input.
        EXPECT_EQ(Decode(c.block, c.outSize), c.expected) << c.what;
    }
}

TEST(BlockStream, HeaderIsCheckedBeforeAnyBlock) {
    const Bytes block = HandBlock('a').Literal('b').Finish();
    struct Case {
        const char* what;
        Bytes stream;
        bool ok;
    };
    // The bad rows that carry a block carry the good one, so only the header can make them fail.
    // The output holds 2 bytes, which is why a stated size of 3 is refused. A block size with all
    // 64 bits set would wrap in a rounded-up block count: 2 + (2^64 - 1) - 1 comes to 0.
    const Case cases[] = {
        {"good", HandStream(2, kDefaultBlockSize, {block}), true},
        {"wrong magic", HandStream(2, kDefaultBlockSize, {block}, "1zlB"), false},
        {"zero block size", HandStream(2, 0, {block}), false},
        {"absurd block size", HandStream(2, kMaxBlockSize + 1, {block}), false},
        {"block size beyond 64 bits of sense", HandStream(2, ~std::uint64_t{0}, {block}), false},
        {"size differs from the expected", HandStream(3, kDefaultBlockSize, {block}), false},
        {"header cut short",
         [] {
             Bytes header = HandStream(2, kDefaultBlockSize, {});
             header.resize(20);
             return header;
         }(),
         false},
    };
    for (const Case& c : cases) {
        Bytes out(2);
        EXPECT_EQ(DecodeBlockStream(c.stream.data(), c.stream.size(), out.data(), out.size()), c.ok)
            << c.what;
    }
}

TEST(BlockStream, HandMadeBlocksOfFiveBytesWithAShortLastOne) {
    // Block size 5: "hello" "hello" "he". A block may not reach into the one before it.
    const Bytes hello = HandBlock('h').Literal('e').Literal('l').Literal('l').Literal('o').Finish();
    const Bytes he = HandBlock('h').Literal('e').Finish();
    const Bytes stream = HandStream(12, 5, {hello, hello, he});
    Bytes out(12);
    ASSERT_TRUE(DecodeBlockStream(stream.data(), stream.size(), out.data(), out.size()));
    EXPECT_EQ(AsText(out), "hellohellohe");

    // The same text with the second block copying from the first: damaged.
    const Bytes copies = HandBlock('h').Match(4, 5).Finish();
    // The match starts at output position 6, and 5 back is position 1, the "ello" of the first
    // block. Distances checked against the whole output would let this through with the right
    // text; inside its own block only one byte comes before the match.
    const Bytes bad = HandStream(12, 5, {hello, copies, he});
    EXPECT_FALSE(DecodeBlockStream(bad.data(), bad.size(), out.data(), out.size()));

    // A first block that decodes past its share (6 bytes into a 5-byte block): damaged.
    const Bytes tooLong = HandBlock('h').Literal('e').Literal('l').Literal('l').Match(4, 1).Finish();
    const Bytes overrun = HandStream(12, 5, {tooLong, hello, he});
    EXPECT_FALSE(DecodeBlockStream(overrun.data(), overrun.size(), out.data(), out.size()));

    // The stream ends before the last block.
    const Bytes early = HandStream(12, 5, {hello, hello});
    // Twelve bytes need three blocks (5 + 5 + 2), so ten decoded bytes count as failure, not as a
    // short success.
    EXPECT_FALSE(DecodeBlockStream(early.data(), early.size(), out.data(), out.size()));
}

// Encodes and decodes again into a buffer of the original size. A failed decode returns a marker
// that differs from the callers' data, the empty case included, so their comparison fails.
Bytes RoundTrip(const Bytes& data, std::size_t blockSize = kDefaultBlockSize, int threads = 1) {
    const Bytes stream = EncodeBlockStream(data.data(), data.size(), blockSize, threads);
    Bytes back(data.size());
    if (!DecodeBlockStream(stream.data(), stream.size(), back.data(), back.size()))
        return BytesOf("<damaged>");
    return back;
}

// alphabet is the number of byte values used, from 1 to 256; a smaller one gives more chance
// repeats to match. The standard fixes the output of mt19937 for a seed, and the plain remainder
// keeps the bytes the same under every standard library, which a distribution would not.
Bytes Random(std::size_t size, std::uint32_t seed, int alphabet) {
    std::mt19937 rng(seed);
    Bytes b(size);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng() % alphabet);
    return b;
}

TEST(BlockEncoder, RoundTripsGeneratedData) {
    // Words from a small vocabulary: long and short matches at all distances.
    std::mt19937 rng(7);
    const char* words[] = {"tinsel ", "snow ", "card ", "pair ", "holly ", "kin ", "\n", "{\"name\": "};
    Bytes prose;
    while (prose.size() < 700000) {
        // The 8 has to follow the number of entries in words.
        const std::string w = words[rng() % 8];
        prose.insert(prose.end(), w.begin(), w.end());
    }
    // A nine-byte pattern with every 5000th byte changed: runs far longer than any one search
    // looks, each ending where the next begins.
    Bytes pattern(600000);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint8_t>("abcabcabd"[i % 9]);
    // 'x' is not in the pattern, so each one breaks the run. There are 120, the last at 599999,
    // the final byte.
    for (std::size_t i = 4999; i < pattern.size(); i += 5000) pattern[i] = 'x';
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"four bytes", BytesOf("abab")},
        {"one block exactly", Random(kDefaultBlockSize, 1, 4)},
        {"one block and one byte", Random(kDefaultBlockSize + 1, 2, 16)},
        {"random bytes (incompressible)", Random(300000, 3, 256)},
        {"a megabyte of zeros", Bytes(1 << 20, 0)},
        {"prose of repeated words", prose},
        {"long runs of a pattern", pattern},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundTrip(c.data), c.data) << c.what;
        // Small blocks add many block borders and short last blocks: the megabyte of zeros becomes
        // 1049 blocks, the last of 576 bytes.
        EXPECT_EQ(RoundTrip(c.data, 1000), c.data) << c.what << " in blocks of 1000";
    }
}

TEST(BlockEncoder, CompressesWhatRepeatsAndStaysWithinItsBound) {
    const Bytes zeros(1 << 20, 0);
    // The limit covers the whole stream, header included, and asks for better than 5000 to 1.
    EXPECT_LT(EncodeBlockStream(zeros.data(), zeros.size()).size(), 200u);
    // Random bytes cannot shrink; the block must still fit the size the encoder promises.
    const Bytes noise = Random(kDefaultBlockSize, 4, 256);
    // Sized by the promise alone, with no slack, so the address sanitizer can see a write beyond
    // it.
    Bytes out(BlockEncoder::MaxEncodedSize(noise.size()));
    BlockEncoder encoder;
    const std::size_t n = encoder.EncodeBlock(noise.data(), noise.size(), out.data());
    EXPECT_LE(n, out.size());
    EXPECT_GE(n, noise.size());
}

TEST(BlockEncoder, TheBestLevelRoundTripsAndIsSmaller) {
    // Words from a vocabulary large enough that the fast level's short searches miss matches.
    std::mt19937 rng(11);
    std::vector<std::string> words;
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        // The bound is drawn afresh on every turn, so words have 3 to 8 letters with the long ones
        // rare. Drawing it once before the loop would change the lengths and all the text after
        // them.
        for (int k = 0; k < 3 + static_cast<int>(rng() % 6); ++k) w += static_cast<char>('a' + rng() % 6);
        words.push_back(w + " ");
    }
    Bytes text;
    // The extra 999 bytes leave a partial block after two full ones.
    while (text.size() < 2 * kDefaultBlockSize + 999) {
        const std::string& w = words[rng() % words.size()];
        text.insert(text.end(), w.begin(), w.end());
    }
    const Bytes fast = EncodeBlockStream(text.data(), text.size(), kDefaultBlockSize, 2);
    const Bytes best =
        EncodeBlockStream(text.data(), text.size(), kDefaultBlockSize, 2, CompressionLevel::kBest);
    Bytes back(text.size());
    ASSERT_TRUE(DecodeBlockStream(best.data(), best.size(), back.data(), back.size()));
    EXPECT_TRUE(back == text);
    EXPECT_LT(best.size(), fast.size());
}

TEST(BlockEncoder, ThreadsDoNotChangeTheStream) {
    // Three full blocks and one of 77 bytes, so the blocks do not divide evenly among three
    // threads.
    const Bytes data = Random(3 * kDefaultBlockSize + 77, 5, 6);
    EXPECT_EQ(EncodeBlockStream(data.data(), data.size(), kDefaultBlockSize, 1),
              EncodeBlockStream(data.data(), data.size(), kDefaultBlockSize, 3));
}

// The pack tool keeps its encoders from file to file: what one file leaves in the tables (larger
// or smaller, other level) must not change the next file's stream.
TEST(BlockEncoder, KeptEncodersGiveTheStreamsFreshOnesGive) {
    struct Step {
        Bytes data;
        std::size_t blockSize;
        CompressionLevel level;
    };
    const Step steps[] = {
        {Random(2 * kDefaultBlockSize + 5, 6, 6), kDefaultBlockSize, CompressionLevel::kFast},
        {Random(3000, 7, 3), 1000, CompressionLevel::kFast},
        {Random(kDefaultBlockSize + 9, 8, 40), kDefaultBlockSize, CompressionLevel::kBest},
        {Bytes(70000, 0), 4096, CompressionLevel::kFast},
        {Random(2 * kDefaultBlockSize + 5, 9, 5), kDefaultBlockSize, CompressionLevel::kFast},
    };
    // Declared outside the loop so that each step meets what the last one left behind. The order
    // of steps matters: large, small, the other level, all zeros, then large again.
    std::vector<BlockEncoder> kept(2);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        const Bytes fresh = EncodeBlockStream(s.data.data(), s.data.size(), s.blockSize, 1, s.level);
        EXPECT_EQ(EncodeBlockStream(s.data.data(), s.data.size(), kept, s.blockSize, s.level), fresh)
            << "step " << i;
        // The first encoder now holds traces of this very data from the call above, and it must
        // handle all the blocks alone; the stream still has to match the fresh one.
        EXPECT_EQ(
            EncodeBlockStream(s.data.data(), s.data.size(), std::span(kept).first(1), s.blockSize, s.level),
            fresh)
            << "step " << i << " on one encoder";
    }
    // No encoders at all: one is made for the stream.
    const Bytes data = Random(5000, 10, 4);
    EXPECT_EQ(EncodeBlockStream(data.data(), data.size(), std::span<BlockEncoder>(), 1000),
              EncodeBlockStream(data.data(), data.size(), 1000));
}

TEST(BlockEncoder, RoundTripsRealFiles) {
    for (const std::string& path : test::RealDataFiles()) {
        Bytes data;
        ASSERT_TRUE(test::ReadFile(path, data)) << path;
        const Bytes stream = EncodeBlockStream(data.data(), data.size(), kDefaultBlockSize, 2);
        Bytes back(data.size());
        // A failed assertion ends the test at that file, while a mere difference in the bytes
        // below lets the remaining files run.
        ASSERT_TRUE(DecodeBlockStream(stream.data(), stream.size(), back.data(), back.size())) << path;
        EXPECT_TRUE(back == data) << path;
    }
}

}  // namespace
}  // namespace tk
