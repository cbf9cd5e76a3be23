// The block stream inside a compressed pack entry: a 24-byte header ("1zlb", 4 ignored bytes,
// the uncompressed size, the block size), then blocks back to back. Each block decodes on its own
// to exactly its share of the output and carries no length: it ends at the last byte its decoding
// read. Inside a block, a 16-bit tag word supplies flag and length bits (most significant first)
// and is read only when a bit is needed, so tag words sit between the literal and offset bytes.
//
// The decoder checks every read and write against its buffers. The encoder picks the parse of
// fewest bits over the matches it finds: every literal and match has a fixed price in bits here,
// so a parse's cost is known exactly while parsing. Matches come from hash chains, and a position
// is searched only when the cheapest way to it is cheaper than the way to the next position;
// otherwise whatever a match from it could reach, a match from the next position reaches too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tk {

inline constexpr std::size_t kBlockStreamHeaderSize = 24;
inline constexpr std::uint64_t kDefaultBlockSize = 262144;
// Writers use 256 KiB; a block size beyond this is taken for a damaged header rather than
// letting a reader hold a block buffer that large.
inline constexpr std::uint64_t kMaxBlockSize = std::uint64_t{1} << 26;

struct BlockStreamHeader {
    std::uint64_t size = 0;       // uncompressed
    std::uint64_t blockSize = 0;  // every block but the last decodes to this many bytes
};

// Reads the 24 header bytes; false for the wrong magic, or a block size of 0 or beyond kMaxBlockSize.
bool ParseBlockStreamHeader(const std::uint8_t* bytes, BlockStreamHeader& header);
void WriteBlockStreamHeader(const BlockStreamHeader& header, std::uint8_t* bytes);

// Decodes one block to exactly `outSize` bytes (at least 1). The result is how many input bytes
// the block took, or 0 when the block is damaged: it needs bytes past `inSize`, refers back
// before `out`, or would produce more than `outSize` bytes.
std::size_t DecodeBlock(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize);

// The most input bytes a well-formed block of `share` output bytes can take (block sizes up to
// kMaxBlockSize): every literal and every match costs at most two bytes per byte it produces.
inline std::uint64_t MaxBlockInput(std::uint64_t share) {
    return 2 * share + 16;
}

// Decodes a whole stream, header included, into exactly `outSize` bytes.
bool DecodeBlockStream(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize);

// How hard the encoder looks for matches. kFast is the everyday choice; kBest looks about a
// hundred times further and gives about 1% less output, for archives made once and read often.
enum class CompressionLevel { kFast, kBest };

// The encoder keeps its working tables between blocks and between streams: whoever compresses
// many files keeps one per compressing thread, rather than touch fresh pages for each file. One
// thread uses an encoder at a time.
class BlockEncoder {
public:
    BlockEncoder();
    ~BlockEncoder();
    BlockEncoder(const BlockEncoder&) = delete;
    BlockEncoder& operator=(const BlockEncoder&) = delete;

    // The most bytes EncodeBlock writes for `size` input bytes.
    static std::size_t MaxEncodedSize(std::size_t size) { return size + size / 8 + 8; }
    // Codes `size` bytes (1 to kMaxBlockSize) as one block into `out`; the result is its length.
    std::size_t EncodeBlock(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                            CompressionLevel level = CompressionLevel::kFast);

private:
    struct Tables;
    std::unique_ptr<Tables> tables_;
};

// A whole stream, header included, in blocks of `blockSize` bytes (1 to kMaxBlockSize), coded
// by up to one thread per encoder at once, the calling thread with the first; the result is the
// same for any number of encoders (none is taken as one made for this stream).
std::vector<std::uint8_t> EncodeBlockStream(const std::uint8_t* data, std::size_t size,
                                            std::span<BlockEncoder> encoders,
                                            std::size_t blockSize = kDefaultBlockSize,
                                            CompressionLevel level = CompressionLevel::kFast);
// The same with `threads` encoders made for this stream only, for a caller with one file.
std::vector<std::uint8_t> EncodeBlockStream(const std::uint8_t* data, std::size_t size,
                                            std::size_t blockSize = kDefaultBlockSize, int threads = 1,
                                            CompressionLevel level = CompressionLevel::kFast);

}  // namespace tk
