#include "content/block_codec.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <thread>

namespace tk {

namespace {

constexpr std::uint8_t kStreamMagic[4] = {'1', 'z', 'l', 'b'};

std::uint64_t ReadU64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void WriteU64(std::uint64_t v, std::uint8_t* p) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

bool ParseBlockStreamHeader(const std::uint8_t* bytes, BlockStreamHeader& header) {
    if (std::memcmp(bytes, kStreamMagic, sizeof kStreamMagic) != 0) return false;
    header.size = ReadU64(bytes + 8);
    header.blockSize = ReadU64(bytes + 16);
    return header.blockSize != 0 && header.blockSize <= kMaxBlockSize;
}

void WriteBlockStreamHeader(const BlockStreamHeader& header, std::uint8_t* bytes) {
    std::memcpy(bytes, kStreamMagic, sizeof kStreamMagic);
    std::memset(bytes + 4, 0, 4);
    WriteU64(header.size, bytes + 8);
    WriteU64(header.blockSize, bytes + 16);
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
// A match this long is taken outright and the positions it covers are not searched, only put
// in the tree. Shorter limits lose more than they save: on the JSON tables, taking 64-byte
// matches outright costs over 1% of the output.
constexpr std::size_t kNiceLength = 128;
// How many tree nodes one search visits at most: 12 keeps within 0.7% of a 32-node search
// at a third more speed.
constexpr int kSearchDepth = 12;
// Every length up to this is offered from each match; beyond it only the match's longest, since
// ending a long match early to start another rarely pays and offering each length is most of the
// parse's work on repetitive data.
constexpr std::size_t kAllLengthsUpTo = 8;
constexpr std::uint32_t kLiteralBits = 9;

std::uint32_t Hash4(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return (v * 2654435761u) >> (32 - kHashBits);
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

// The cheapest way found to reach a position: the step that arrives there (len 1: a literal).
struct Arrival {
    std::uint32_t bits;
    std::uint32_t len;
    std::uint32_t distance;
};

void Offer(Arrival& a, std::uint32_t bits, std::size_t len, std::uint32_t distance) {
    if (bits < a.bits) a = {bits, static_cast<std::uint32_t>(len), distance};
}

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
    std::vector<std::uint32_t> head;
    std::vector<std::uint32_t> tree;  // two children per position: smaller, larger
    std::vector<Arrival> arrivals;
    std::vector<Match> steps;

    // Searches the binary tree of earlier positions for matches at `pos` and puts `pos` in as the
    // new root. Matches come out with growing lengths (and distances); at most `limit` long.
    template <bool kReport>
    std::size_t Search(const std::uint8_t* data, std::uint32_t pos, std::size_t limit, int depth,
                       Match* found) {
        const std::uint32_t h = Hash4(data + pos);
        std::uint32_t cur = head[h];
        head[h] = pos;
        std::uint32_t* smaller = &tree[2 * pos];
        std::uint32_t* larger = &tree[2 * pos + 1];
        std::size_t smallerLen = 0;
        std::size_t largerLen = 0;
        std::size_t best = kMinMatch - 1;
        std::size_t count = 0;
        const std::uint8_t* const p = data + pos;
        for (; cur != kNil && depth > 0; --depth) {
            const std::uint8_t* const q = data + cur;
            std::size_t len = std::min(smallerLen, largerLen);
            if (q[len] == p[len]) {
                len = Extend(q, p, len + 1, limit);
                if (kReport && len > best) {
                    best = len;
                    found[count++] = {static_cast<std::uint32_t>(len), pos - cur};
                }
                if (len >= limit) {
                    // The same string as far as we look: the old node's subtrees become ours.
                    *smaller = tree[2 * cur];
                    *larger = tree[2 * cur + 1];
                    return count;
                }
            }
            // Which way to go is a coin toss to the branch predictor, so it is picked without branches.
            const bool less = q[len] < p[len];
            *(less ? smaller : larger) = cur;
            std::uint32_t* const child = &tree[2 * cur + (less ? 1 : 0)];
            smaller = less ? child : smaller;
            larger = less ? larger : child;
            smallerLen = less ? len : smallerLen;
            largerLen = less ? largerLen : len;
            cur = *child;
        }
        *smaller = kNil;
        *larger = kNil;
        return count;
    }
};

BlockEncoder::BlockEncoder() : tables_(std::make_unique<Tables>()) {}
BlockEncoder::~BlockEncoder() = default;

std::size_t BlockEncoder::EncodeBlock(const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
    Tables& t = *tables_;
    const std::uint32_t n = static_cast<std::uint32_t>(size);
    t.head.assign(std::size_t{1} << kHashBits, kNil);
    t.tree.resize(2 * std::size_t{n});
    t.arrivals.assign(std::size_t{n} + 1, Arrival{0xFFFFFFFFu, 0, 0});
    t.arrivals[1].bits = 0;

    // Forward pass: from each reachable position, offer a literal and every match length.
    Match found[kSearchDepth + 1];
    std::uint32_t skipUntil = 0;
    if (n >= kMinMatch) t.Search<false>(in, 0, std::min<std::size_t>(kNiceLength, n), kSearchDepth, found);
    for (std::uint32_t pos = 1; pos < n; ++pos) {
        const std::size_t limit = std::min<std::size_t>(kNiceLength, n - pos);
        if (pos < skipUntil) {
            if (limit >= kMinMatch) t.Search<false>(in, pos, limit, kSearchDepth, found);
            continue;
        }
        // The next search starts at a bucket of the hash table that is rarely in the cache yet.
        if (limit > kMinMatch) __builtin_prefetch(&t.head[Hash4(in + pos + 1)]);
        const std::uint32_t here = t.arrivals[pos].bits;
        Arrival& next = t.arrivals[pos + 1];
        if (here + kLiteralBits < next.bits) next = {here + kLiteralBits, 1, 0};
        if (limit < kMinMatch) continue;

        const std::size_t count = t.Search<true>(in, pos, limit, kSearchDepth, found);
        std::size_t shorter = kMinMatch - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t distance = found[i].distance;
            std::size_t longest = found[i].len;
            if (longest >= kNiceLength) {
                // Long enough to take as it is: offer its full length, then skip over it.
                const std::size_t full = Extend(in + pos - distance, in + pos, longest, n - pos);
                skipUntil = pos + static_cast<std::uint32_t>(full);
                Offer(t.arrivals[skipUntil], here + MatchBits(full, distance), full, distance);
                longest = kNiceLength - 1;
            }
            const std::uint32_t distanceBits = DistanceBits(distance);
            const std::size_t upTo = std::min(longest, kAllLengthsUpTo);
            for (std::size_t len = shorter + 1; len <= upTo; ++len) {
                Offer(t.arrivals[pos + len], here + distanceBits + GammaBits(len - 2), len, distance);
            }
            if (longest > std::max(upTo, shorter)) {
                Offer(t.arrivals[pos + longest], here + distanceBits + GammaBits(longest - 2), longest,
                      distance);
            }
            shorter = longest;
        }
    }

    // Walk back from the end for the chosen steps, then write them in order.
    t.steps.clear();
    for (std::uint32_t pos = n; pos > 1;) {
        const Arrival& a = t.arrivals[pos];
        t.steps.push_back({a.len, a.distance});
        pos -= a.len;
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
                                            int threads) {
    std::vector<std::uint8_t> out(kBlockStreamHeaderSize);
    WriteBlockStreamHeader({size, blockSize}, out.data());
    const std::size_t blockCount = blockSize == 0 ? 0 : (size + blockSize - 1) / blockSize;
    // Blocks are independent, so each worker takes the next block not yet taken.
    std::vector<std::vector<std::uint8_t>> blocks(blockCount);
    std::atomic<std::size_t> nextBlock{0};
    auto work = [&]() {
        BlockEncoder encoder;
        for (std::size_t i = nextBlock++; i < blockCount; i = nextBlock++) {
            const std::size_t done = i * blockSize;
            const std::size_t share = std::min(blockSize, size - done);
            blocks[i].resize(BlockEncoder::MaxEncodedSize(share));
            blocks[i].resize(encoder.EncodeBlock(data + done, share, blocks[i].data()));
        }
    };
    const std::size_t workers = std::min<std::size_t>(blockCount, std::max(threads, 1));
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < workers; ++i) pool.emplace_back(work);
    work();
    for (std::thread& worker : pool) worker.join();
    for (const std::vector<std::uint8_t>& block : blocks) out.insert(out.end(), block.begin(), block.end());
    return out;
}

}  // namespace tk
