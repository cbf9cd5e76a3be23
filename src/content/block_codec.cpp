#include "content/block_codec.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/little_endian.h"

namespace tk {

namespace {

constexpr std::uint8_t kStreamMagic[4] = {'1', 'z', 'l', 'b'};

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

bool ParseBlockStreamHeader(const std::uint8_t* bytes, BlockStreamHeader& header) {
    if (std::memcmp(bytes, kStreamMagic, sizeof kStreamMagic) != 0) return false;
    header.size = LoadLe64(bytes + 8);
    header.blockSize = LoadLe64(bytes + 16);
    return header.blockSize != 0 && header.blockSize <= kMaxBlockSize;
}

void WriteBlockStreamHeader(const BlockStreamHeader& header, std::uint8_t* bytes) {
    std::memcpy(bytes, kStreamMagic, sizeof kStreamMagic);
    std::memset(bytes + 4, 0, 4);
    StoreLe64(header.size, bytes + 8);
    StoreLe64(header.blockSize, bytes + 16);
}

// ---------------------------------------------------------------------------------------------
// Decoding

std::size_t DecodeBlock(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
    if (inSize == 0 || outSize == 0) return 0;
    const std::uint8_t* ip = in;
    const std::uint8_t* const inEnd = in + inSize;
    std::uint8_t* op = out;
    std::uint8_t* const outEnd = out + outSize;

    // The tag sits in the top bits of `tag` with a marker bit below the last unread one, so
    // "no bits left" is `tag == 0x80000000` and needs no separate counter.
    constexpr std::uint32_t kEmpty = 0x80000000u;
    std::uint32_t tag = kEmpty;
    bool damaged = false;
    auto bit = [&]() -> std::uint32_t {
        if (tag == kEmpty) {
            if (inEnd - ip < 2) {
                damaged = true;
                return 0;
            }
            tag = (static_cast<std::uint32_t>(ip[0] | (ip[1] << 8)) << 16) | 0x8000u;
            ip += 2;
        }
        const std::uint32_t b = tag >> 31;
        tag <<= 1;
        return b;
    };
    // A gamma number no larger than `limit`; larger (or cut short) marks the block damaged,
    // which also keeps the doubling from overflowing on a run of set bits.
    auto gamma = [&](std::size_t limit) -> std::size_t {
        std::size_t v = 1;
        do {
            v = 2 * v + bit();
            if (v > limit) {
                damaged = true;
                return 0;
            }
        } while (bit() && !damaged);
        return v;
    };

    *op++ = *ip++;
    while (op < outEnd) {
        if (!bit()) {
            if (damaged || ip == inEnd) return 0;
            *op++ = *ip++;
            continue;
        }
        // A match: length g1 + 2, distance (g2 - 2) * 256 + b + 1.
        const std::size_t room = static_cast<std::size_t>(outEnd - op);
        const std::size_t len = gamma(room) + 2;
        const std::size_t written = static_cast<std::size_t>(op - out);
        const std::size_t high = gamma((written >> 8) + 2);
        if (damaged || len > room || ip == inEnd) return 0;
        const std::size_t distance = ((high - 2) << 8) + *ip++ + 1;
        if (distance > written) return 0;

        const std::uint8_t* from = op - distance;
        if (distance >= 8 && room - len >= 8) {
            // Whole words: each one reads bytes already written, and the last may run past the
            // match (never past the block) into bytes the next step writes anyway.
            std::uint8_t* const end = op + len;
            do {
                std::memcpy(op, from, 8);
                op += 8;
                from += 8;
            } while (op < end);
            op = end;
        } else if (distance == 1) {
            std::memset(op, op[-1], len);
            op += len;
        } else {
            for (std::size_t i = 0; i < len; ++i) op[i] = from[i];
            op += len;
        }
    }
    return static_cast<std::size_t>(ip - in);
}

bool DecodeBlockStream(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
    BlockStreamHeader header;
    if (inSize < kBlockStreamHeaderSize || !ParseBlockStreamHeader(in, header) || header.size != outSize) {
        return false;
    }
    std::size_t pos = kBlockStreamHeaderSize;
    std::size_t done = 0;
    while (done < outSize) {
        const std::size_t share =
            static_cast<std::size_t>(std::min<std::uint64_t>(header.blockSize, outSize - done));
        const std::size_t used = DecodeBlock(in + pos, inSize - pos, out + done, share);
        if (used == 0) return false;
        pos += used;
        done += share;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Encoding

namespace {

constexpr std::uint32_t kNil = 0xFFFFFFFFu;
constexpr int kHashBits = 17;
constexpr std::size_t kMinMatch = 4;
// The last positions of a block are too close to its end for the eight-byte loads of a search.
constexpr std::size_t kSearchMargin = 8;
// Lengths up to this are offered one by one; a longer match is offered at this length and at
// its full length, so a run of a thousand zeros costs a thousand steps, not a million.
constexpr std::size_t kNiceLength = 128;
// How far one search looks, and when a position is searched at all.
struct Effort {
    // How many earlier positions of the same hash one search looks at at most. For the fast
    // level, each step of 8 costs about a tenth more time and saves 0.15 to 0.25% of the output
    // on the test corpus.
    int searchDepth;
    // A position is searched only when the next one costs more than this many bits over it. One
    // bit of slack saves a twentieth of the time for 0.02% of the output; two lose ten times that.
    std::uint32_t pruneSlack;
};

Effort EffortOf(CompressionLevel level) {
    return level == CompressionLevel::kBest ? Effort{2048, 0} : Effort{24, 1};
}

constexpr std::uint32_t kLiteralBits = 9;
// Far above any block's cost.
constexpr std::uint32_t kUnreached = 0x7FFFFFFFu;

// The hash of four bytes, in the top `bits` bits of a multiplication.
std::uint32_t Hash4(const std::uint8_t* p, int bits) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return (v * 2654435761u) >> (32 - bits);
}

// Bits of a gamma number v >= 2: one data and one continuation bit per bit below the top one.
std::uint32_t GammaBits(std::size_t v) {
    return 2 * (std::bit_width(v) - 1);
}

// The flag bit, the high part of the distance as a gamma number and its low byte.
std::uint32_t DistanceBits(std::size_t distance) {
    return 1 + GammaBits(((distance - 1) >> 8) + 2) + 8;
}

std::uint32_t MatchBits(std::size_t len, std::size_t distance) {
    return DistanceBits(distance) + GammaBits(len - 2);
}

// How far a[len..] and b[len..] agree, up to limit (eight bytes at a time on little-endian loads).
[[gnu::always_inline]] inline std::size_t Extend(const std::uint8_t* a, const std::uint8_t* b,
                                                 std::size_t len, std::size_t limit) {
    while (len + 8 <= limit) {
        const std::uint64_t x = Load64(a + len) ^ Load64(b + len);
        if (x != 0) return len + static_cast<std::size_t>(std::countr_zero(x) / 8);
        len += 8;
    }
    while (len < limit && a[len] == b[len]) ++len;
    return len;
}

struct Match {
    std::uint32_t len;
    std::uint32_t distance;
};

class BitWriter {
public:
    explicit BitWriter(std::uint8_t* out) : out_(out) {}
    void Byte(std::uint8_t b) { out_[pos_++] = b; }
    // Tag words are placed where the decoder will look for them: at the first bit they carry.
    void Bit(std::uint32_t b) {
        if (left_ == 0) {
            FlushTag();
            tagPos_ = pos_;
            pos_ += 2;
            left_ = 16;
        }
        tag_ = (tag_ << 1) | b;
        --left_;
    }
    void Gamma(std::size_t v) {
        for (int i = std::bit_width(v) - 2; i >= 0; --i) {
            Bit(static_cast<std::uint32_t>((v >> i) & 1));
            Bit(i > 0 ? 1 : 0);
        }
    }
    std::size_t Finish() {
        if (left_ != 16) {
            tag_ <<= left_;
            FlushTag();
        }
        return pos_;
    }

private:
    void FlushTag() {
        if (tagPos_ == kNoTag) return;
        out_[tagPos_] = static_cast<std::uint8_t>(tag_);
        out_[tagPos_ + 1] = static_cast<std::uint8_t>(tag_ >> 8);
        tag_ = 0;
    }
    static constexpr std::size_t kNoTag = ~std::size_t{0};
    std::uint8_t* out_;
    std::size_t pos_ = 0;
    std::size_t tagPos_ = kNoTag;
    std::uint32_t tag_ = 0;
    int left_ = 0;
};

}  // namespace

struct BlockEncoder::Tables {
    std::vector<std::uint32_t> head;  // the latest position of each hash
    std::vector<std::uint32_t> prev;  // the position before it with the same hash
    std::vector<std::uint32_t> cost;  // bits of the cheapest way found to each position
    std::vector<Match> via;           // the step that arrives there that way (len 1: a literal)
    std::vector<Match> steps;
    std::vector<Match> found;  // what one search finds
    int hashBits = kHashBits;  // fewer for a small block, which would not fill the table
    Effort effort = EffortOf(CompressionLevel::kFast);

    // Puts `pos` at the head of its chain; the result is the position that was there before.
    std::uint32_t Insert(const std::uint8_t* data, std::uint32_t pos) {
        const std::uint32_t h = Hash4(data + pos, hashBits);
        prev[pos] = head[h];
        head[h] = pos;
        return prev[pos];
    }

    // Puts `pos` in its chain and walks the earlier positions of the chain, nearest first. Matches
    // come out with growing lengths (and distances); at most `limit` long.
    std::size_t Search(const std::uint8_t* data, std::uint32_t pos, std::size_t limit, Match* found) {
        std::uint32_t cur = Insert(data, pos);
        const std::uint8_t* const p = data + pos;
        const std::uint32_t first = Load32(p);
        std::size_t best = kMinMatch - 1;
        std::size_t count = 0;
        for (int depth = effort.searchDepth; cur != kNil && depth > 0; --depth, cur = prev[cur]) {
            const std::uint8_t* const q = data + cur;
            // Only a match longer than the best so far is any use: its byte at `best` must agree.
            if (q[best] != p[best] || Load32(q) != first) continue;
            const std::size_t len = Extend(q, p, kMinMatch, limit);
            if (len > best) {
                best = len;
                found[count++] = {static_cast<std::uint32_t>(len), pos - cur};
                if (len >= limit) break;
            }
        }
        return count;
    }

    void Offer(std::uint32_t to, std::uint32_t bits, std::size_t len, std::uint32_t distance) {
        if (bits < cost[to]) {
            cost[to] = bits;
            via[to] = {static_cast<std::uint32_t>(len), distance};
        }
    }
};

BlockEncoder::BlockEncoder() : tables_(std::make_unique<Tables>()) {}
BlockEncoder::~BlockEncoder() = default;

std::size_t BlockEncoder::EncodeBlock(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                                      CompressionLevel level) {
    Tables& t = *tables_;
    t.effort = EffortOf(level);
    t.found.resize(static_cast<std::size_t>(t.effort.searchDepth));
    Match* const found = t.found.data();
    const std::uint32_t n = static_cast<std::uint32_t>(size);
    t.hashBits = std::clamp(static_cast<int>(std::bit_width(n)), 8, kHashBits);
    t.head.assign(std::size_t{1} << t.hashBits, kNil);
    t.prev.resize(std::size_t{n});
    t.cost.assign(std::size_t{n} + 1, kUnreached);
    t.via.resize(std::size_t{n} + 1);
    t.cost[1] = 0;  // the first byte is always a literal and costs nothing to flag
    // Every position is reached before the pass gets to it: from a searched one a literal reaches
    // the next, and a skipped one is skipped only because the next is already reached.

    // Forward pass: from each position worth it, offer a literal and every match length found.
    std::uint32_t runDistance = 0;  // the last match followed past kNiceLength, and its end
    std::uint32_t runEnd = 0;
    if (n >= kSearchMargin) t.Insert(in, 0);
    for (std::uint32_t pos = 1; pos < n; ++pos) {
        const std::uint32_t here = t.cost[pos];
        const std::uint32_t next = t.cost[pos + 1];
        if (n - pos < kSearchMargin) {
            t.Offer(pos + 1, here + kLiteralBits, 1, 0);
            continue;
        }
        // The hash bucket two positions on is rarely in the cache yet.
        __builtin_prefetch(&t.head[Hash4(in + pos + 2, t.hashBits)]);
        if (next <= here + t.effort.pruneSlack) {
            // Every match from here of five bytes or more is, one byte on, a match to the same end
            // for no more bits from a start no dearer than here (give or take the slack), and the
            // search there looks for it. Only a match of exactly four bytes has no such stand-in,
            // so the nearest candidate is checked for one.
            const std::uint32_t cur = t.Insert(in, pos);
            if (cur != kNil && Load32(in + cur) == Load32(in + pos) &&
                in[cur + kMinMatch] != in[pos + kMinMatch]) {
                const std::uint32_t distance = pos - cur;
                t.Offer(pos + kMinMatch, here + MatchBits(kMinMatch, distance), kMinMatch, distance);
            }
            continue;
        }
        t.Offer(pos + 1, here + kLiteralBits, 1, 0);

        const std::size_t count = t.Search(in, pos, std::min<std::size_t>(kNiceLength, n - pos), found);
        std::size_t shorter = kMinMatch - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t distance = found[i].distance;
            const std::uint32_t start = here + DistanceBits(distance);
            const std::size_t longest = found[i].len;
            // The length's bits grow by two at every power of two of len - 2.
            for (std::size_t len = shorter + 1; len <= longest;) {
                const std::size_t classEnd = std::min(longest, (std::bit_floor(len - 2) << 1) + 1);
                const std::uint32_t bits = start + GammaBits(len - 2);
                for (; len <= classEnd; ++len)
                    t.Offer(pos + static_cast<std::uint32_t>(len), bits, len, distance);
            }
            if (longest == kNiceLength) {
                // A long run is found again every kNiceLength bytes; where it ends is known once.
                if (distance != runDistance || pos + longest > runEnd) {
                    runDistance = distance;
                    runEnd = pos + static_cast<std::uint32_t>(
                                       Extend(in + pos - distance, in + pos, longest, n - pos));
                }
                const std::size_t full = runEnd - pos;
                if (full > longest) t.Offer(runEnd, here + MatchBits(full, distance), full, distance);
            }
            shorter = longest;
        }
    }

    // Walk back from the end for the chosen steps, then write them in order.
    t.steps.clear();
    for (std::uint32_t pos = n; pos > 1;) {
        const Match& step = t.via[pos];
        t.steps.push_back(step);
        pos -= step.len;
    }
    BitWriter writer(out);
    writer.Byte(in[0]);
    std::size_t pos = 1;
    for (auto it = t.steps.rbegin(); it != t.steps.rend(); ++it) {
        if (it->len == 1) {
            writer.Bit(0);
            writer.Byte(in[pos]);
        } else {
            writer.Bit(1);
            writer.Gamma(it->len - 2);
            writer.Gamma(((it->distance - 1) >> 8) + 2);
            writer.Byte(static_cast<std::uint8_t>(it->distance - 1));
        }
        pos += it->len;
    }
    return writer.Finish();
}

std::vector<std::uint8_t> EncodeBlockStream(const std::uint8_t* data, std::size_t size, std::size_t blockSize,
                                            int threads, CompressionLevel level) {
    std::vector<BlockEncoder> encoders(static_cast<std::size_t>(std::max(threads, 1)));
    return EncodeBlockStream(data, size, encoders, blockSize, level);
}

std::vector<std::uint8_t> EncodeBlockStream(const std::uint8_t* data, std::size_t size,
                                            std::span<BlockEncoder> encoders, std::size_t blockSize,
                                            CompressionLevel level) {
    if (encoders.empty()) return EncodeBlockStream(data, size, blockSize, 1, level);
    std::vector<std::uint8_t> out(kBlockStreamHeaderSize);
    WriteBlockStreamHeader({size, blockSize}, out.data());
    const std::size_t blockCount = blockSize == 0 ? 0 : (size + blockSize - 1) / blockSize;
    // Blocks are independent, so each worker takes the next block not yet taken.
    std::vector<std::vector<std::uint8_t>> blocks(blockCount);
    std::atomic<std::size_t> nextBlock{0};
    auto work = [&](BlockEncoder& encoder) {
        for (std::size_t i = nextBlock++; i < blockCount; i = nextBlock++) {
            const std::size_t done = i * blockSize;
            const std::size_t share = std::min(blockSize, size - done);
            blocks[i].resize(BlockEncoder::MaxEncodedSize(share));
            blocks[i].resize(encoder.EncodeBlock(data + done, share, blocks[i].data(), level));
        }
    };
    const std::size_t workers = std::min(blockCount, encoders.size());
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < workers; ++i) pool.emplace_back(work, std::ref(encoders[i]));
    work(encoders[0]);
    for (std::thread& worker : pool) worker.join();
    for (const std::vector<std::uint8_t>& block : blocks) out.insert(out.end(), block.begin(), block.end());
    return out;
}

}  // namespace tk
