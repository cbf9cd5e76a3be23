// Compresses arbitrary bytes and decodes them again: the stream must come back byte for byte,
// every block must fit the size the encoder promises, and the threads must not change the result.
// The first two bytes choose the level (the top bit) and the block size, small enough that most
// inputs span several blocks. The encoders are kept from input to input, as the pack tool keeps
// them from file to file, so what one stream leaves in the tables must not change the next.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "content/block_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const tk::CompressionLevel level =
        (data[0] & 0x80) != 0 ? tk::CompressionLevel::kBest : tk::CompressionLevel::kFast;
    const std::size_t blockSize = 1 + ((std::size_t{data[0] & 0x7Fu} << 8 | data[1]) % 4096);
    data += 2;
    size -= 2;
    static tk::BlockEncoder encoders[2];
    const std::vector<std::uint8_t> stream =
        tk::EncodeBlockStream(data, size, std::span<tk::BlockEncoder>(encoders, 1), blockSize, level);
    const std::size_t blocks = (size + blockSize - 1) / blockSize;
    if (stream.size() > tk::kBlockStreamHeaderSize + size + blocks * (blockSize / 8 + 8)) std::abort();
    std::vector<std::uint8_t> back(size);
    if (!tk::DecodeBlockStream(stream.data(), stream.size(), back.data(), back.size())) std::abort();
    if (size > 0 && std::vector<std::uint8_t>(data, data + size) != back) std::abort();
    if (blocks > 1 && tk::EncodeBlockStream(data, size, encoders, blockSize, level) != stream) std::abort();
    return 0;
}
