/*
 * Lists, extracts and encodes the entries of a pack archive. Opening walks the headers from front
 * to back into a list, then hashes the names into a table; extracting looks a name up there and
 * decodes the data piece by piece into the caller's buffer or a sink. The archive record carries
 * the path, size, list and table between calls but no open file, so each extraction makes its own
 * reader. Encoding needs no archive record and builds the bytes of one entry.
 */
#include "content/pack_archive.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "content/block_codec.h"
#include "platform/files.h"
#include "platform/little_endian.h"

namespace tk {

namespace {

constexpr std::uint8_t kSignatureCurrent[4] = {'2', 'z', 'l', 'p'};
constexpr std::uint8_t kSignatureOlder[4] = {'1', 'z', 'l', 'p'};
constexpr std::uint64_t kSignatureSize = 4;
// Two 8-byte sizes and a 2-byte name length: 8 + 8 + 2 = 18. The older header has six more bytes
// after these, read along with the rest but not interpreted, and written as zeros.
constexpr std::size_t kHeaderSizeCurrent = 18;
constexpr std::size_t kHeaderSizeOlder = 24;
// Stored data is copied through in pieces of this size.
constexpr std::size_t kStoredChunk = std::size_t{1} << 20;

std::size_t HeaderSize(PackLayout layout) {
    return layout == PackLayout::kOlder ? kHeaderSizeOlder : kHeaderSizeCurrent;
}

// Ranges of the archive, read from its file or from the bytes it was opened from. Small reads are
// served from a buffer filled a large piece at a time, and the file is only sought when a read
// does not start where the last one ended: walking headers and names back to back costs no
// system call per entry.
class ArchiveReader {
public:
    explicit ArchiveReader(const PackArchive& archive) : archive_(archive) {
        if (archive.inMemory) return;
        file_ = OpenRegularFile(archive.path, &fileSize_);
        // The buffer below does the buffering.
        if (file_ != nullptr) std::setvbuf(file_, nullptr, _IONBF, 0);
    }
    ~ArchiveReader() {
        if (file_ != nullptr) std::fclose(file_);
    }
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    bool ok() const { return archive_.inMemory || file_ != nullptr; }

    // The file's length when it was opened.
    std::uint64_t Size() const { return archive_.inMemory ? archive_.bytes.size() : fileSize_; }

    // Exactly `n` bytes from `offset`, or false.
    bool Read(std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
        if (archive_.inMemory) {
            const std::uint64_t size = archive_.bytes.size();
            // Compared by subtraction, since offset + n could wrap round for a huge offset.
            if (offset > size || n > size - offset) return false;
            if (n != 0) std::memcpy(dst, archive_.bytes.data() + offset, n);
            return true;
        }
        // The offset is compared with the buffer's start first, so that the subtractions cannot
        // wrap. With 65536 bytes buffered from offset 4, an 18-byte read at 65530 starts 65526
        // bytes in and finds only 10 left, so the buffer is filled again from 65530.
        if (offset < bufferStart_ || offset - bufferStart_ > buffered_ ||
            n > buffered_ - (offset - bufferStart_)) {
            if (n >= kBufferSize) return ReadFile(offset, dst, n);
            buffer_.resize(kBufferSize);
            bufferStart_ = offset;
            // Emptied before the read, so that after a failed seek no old bytes pass for those at
            // the new offset.
            buffered_ = 0;
            if (!ReadFile(offset, buffer_.data(), kBufferSize, &buffered_) || buffered_ < n) return false;
        }
        if (n != 0) std::memcpy(dst, buffer_.data() + (offset - bufferStart_), n);
        return true;
    }

private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 16;
    static constexpr std::uint64_t kUnknownPosition = UINT64_MAX;

    // `n` bytes from the file at `offset`; with `got`, as many as there are up to `n`.
    bool ReadFile(std::uint64_t offset, std::uint8_t* dst, std::size_t n, std::size_t* got = nullptr) {
        if (offset != position_) {
            // fseek takes a long. Where that has 32 bits, places beyond it are reached only by
            // reading on from the last position.
            if (offset > static_cast<std::uint64_t>(LONG_MAX)) return false;
            // Stays unknown if the seek fails, which makes the next read seek again instead of
            // going on from an uncertain place.
            position_ = kUnknownPosition;
            if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
            position_ = offset;
        }
        const std::size_t read = std::fread(dst, 1, n, file_);
        position_ = std::ferror(file_) ? kUnknownPosition : position_ + read;
        if (got != nullptr) {
            *got = read;
            return !std::ferror(file_);
        }
        return read == n;
    }

    const PackArchive& archive_;
    std::FILE* file_ = nullptr;
    std::uint64_t fileSize_ = 0;
    std::uint64_t position_ = 0;  // where the next read without seeking starts
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferStart_ = 0;
    std::size_t buffered_ = 0;
};

bool Fail(PackArchive& archive, PackError error) {
    archive.error = error;
    return false;
}

// Fills the name table: at most half full, the first entry of a name taking its slot.
void IndexEntries(PackArchive& archive) {
    std::vector<std::size_t>& table = archive.firstEntry;
    // The count stays a power of two so that a mask can stand in for the remainder, and at least
    // half the slots stay free so that every probe ends. 24 entries give 64 slots, as the halves
    // of 16 and 32 are below 24.
    std::size_t slots = 16;
    while (slots / 2 < archive.entries.size()) slots *= 2;
    table.assign(slots, 0);
    for (std::size_t i = 0; i < archive.entries.size(); ++i) {
        const std::string& name = archive.entries[i].name;
        std::size_t slot = std::hash<std::string_view>{}(name) & (slots - 1);
        while (table[slot] != 0 && archive.entries[table[slot] - 1].name != name)
            slot = (slot + 1) & (slots - 1);
        // A later entry of the same name stops at the first one's slot and leaves it, so it stays
        // in the list but a lookup does not find it.
        if (table[slot] == 0) table[slot] = i + 1;
    }
}

// Walks the file header by header and lists the entries.
bool WalkEntries(PackArchive& archive) {
    archive.entries.clear();
    archive.fileSize = 0;
    ArchiveReader reader(archive);
    if (!reader.ok()) return Fail(archive, PackError::kUnreadableFile);
    archive.fileSize = reader.Size();
    const std::uint64_t fileSize = archive.fileSize;
    std::uint8_t signature[kSignatureSize];
    if (fileSize < kSignatureSize) return Fail(archive, PackError::kNotAnArchive);
    if (!reader.Read(0, signature, kSignatureSize)) return Fail(archive, PackError::kUnreadableFile);
    if (std::memcmp(signature, kSignatureCurrent, kSignatureSize) == 0) {
        archive.layout = PackLayout::kCurrent;
    } else if (std::memcmp(signature, kSignatureOlder, kSignatureSize) == 0) {
        archive.layout = PackLayout::kOlder;
    } else {
        return Fail(archive, PackError::kNotAnArchive);
    }

    const std::size_t headerSize = HeaderSize(archive.layout);
    std::uint8_t header[kHeaderSizeOlder];
    // From here on pos never passes fileSize: each step forward is first checked against what is
    // left, so fileSize - pos cannot wrap.
    std::uint64_t pos = kSignatureSize;
    // The walk ends at the first header (or name) that the end of the file cuts short.
    while (fileSize - pos >= headerSize) {
        if (!reader.Read(pos, header, headerSize)) return Fail(archive, PackError::kUnreadableFile);
        PackEntry entry;
        entry.size = LoadLe64(header);
        entry.storedSize = LoadLe64(header + 8);
        // The length is signed: 0xFFFF reads as -1 and is refused, while 0 is an entry with an
        // empty name.
        const auto nameLength = static_cast<std::int16_t>(LoadLe16(header + 16));
        if (nameLength < 0) return Fail(archive, PackError::kDamagedArchive);
        pos += headerSize;
        if (fileSize - pos < static_cast<std::uint64_t>(nameLength)) break;
        entry.name.resize(static_cast<std::size_t>(nameLength));
        if (!reader.Read(pos, reinterpret_cast<std::uint8_t*>(entry.name.data()), entry.name.size())) {
            return Fail(archive, PackError::kUnreadableFile);
        }
        pos += static_cast<std::uint64_t>(nameLength);
        entry.offset = pos;
        const std::uint64_t stored = entry.storedSize;
        // Checked before adding: 131072 entries pass, and one more empties the list and fails the
        // open.
        if (archive.entries.size() == kMaxPackEntries) {
            archive.entries.clear();
            archive.entries.shrink_to_fit();
            return Fail(archive, PackError::kTooManyEntries);
        }
        archive.entries.push_back(std::move(entry));
        // Data running past the end leaves nothing after it; that entry fails when extracted.
        if (stored > fileSize - pos) break;
        pos += stored;
    }
    archive.error = PackError::kNone;
    return true;
}

// The entries the walk got to, with their name table, even when it failed on the way.
bool ListEntries(PackArchive& archive) {
    const bool ok = WalkEntries(archive);
    // Needed after a failed walk too: a table left from an earlier open would hold positions that
    // no longer match the list.
    IndexEntries(archive);
    return ok;
}

// Probes from the name's slot as IndexEntries did and gives up at the first free one. The pointer
// returned points into the entry list, so it holds only until that list changes.
const PackEntry* FindEntry(const PackArchive& archive, const std::string& name) {
    const std::vector<std::size_t>& table = archive.firstEntry;
    if (table.empty()) return nullptr;
    for (std::size_t slot = std::hash<std::string_view>{}(name) & (table.size() - 1); table[slot] != 0;
         slot = (slot + 1) & (table.size() - 1)) {
        const PackEntry& entry = archive.entries[table[slot] - 1];
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// Decodes one entry block by block. `dest.Block(done, share)` says where the next `share` bytes
// go and `dest.Done(block, share)` takes them once they are there.
template <class Dest>
PackError DecodeEntry(ArchiveReader& reader, std::uint64_t fileSize, const PackEntry& entry, Dest& dest) {
    // The walk also lists an entry whose data runs past the end, so the range is checked here,
    // again by subtraction to avoid wrapping.
    if (entry.offset > fileSize || entry.storedSize > fileSize - entry.offset)
        return PackError::kDamagedEntry;

    // Equal sizes are the only mark of data stored as is. An empty entry with both sizes 0 comes
    // this way too and succeeds without a single block.
    if (entry.storedSize == entry.size) {
        for (std::uint64_t done = 0; done < entry.size;) {
            const auto share =
                static_cast<std::size_t>(std::min<std::uint64_t>(kStoredChunk, entry.size - done));
            std::uint8_t* block = dest.Block(done, share);
            if (!reader.Read(entry.offset + done, block, share)) return PackError::kUnreadableFile;
            // A destination that refuses a piece ends the extraction with the same error as a
            // failed read.
            if (!dest.Done(block, share)) return PackError::kUnreadableFile;
            done += share;
        }
        return PackError::kNone;
    }

    std::uint8_t rawHeader[kBlockStreamHeaderSize];
    BlockStreamHeader header;
    if (entry.storedSize < kBlockStreamHeaderSize) return PackError::kDamagedEntry;
    if (!reader.Read(entry.offset, rawHeader, sizeof rawHeader)) return PackError::kUnreadableFile;
    if (!ParseBlockStreamHeader(rawHeader, header) || header.size != entry.size)
        return PackError::kDamagedEntry;

    // A window on the compressed bytes: every block is decoded from memory, and the window holds
    // no more than the most a sound block of that share can take.
    std::vector<std::uint8_t> window;
    std::size_t begin = 0;  // first unused byte in the window
    std::size_t end = 0;    // end of the bytes read into it
    std::uint64_t next = entry.offset + kBlockStreamHeaderSize;
    std::uint64_t unread = entry.storedSize - kBlockStreamHeaderSize;
    for (std::uint64_t done = 0; done < entry.size;) {
        const auto share = static_cast<std::size_t>(std::min(header.blockSize, entry.size - done));
        const std::size_t have = end - begin;
        // The most this block can need, cut to what the entry still has. If the bound is 100, with
        // 30 bytes left in the window and 500 unread, the 30 move to the front, 70 are read in
        // behind them and 430 stay unread.
        const auto want = static_cast<std::size_t>(std::min(MaxBlockInput(share), have + unread));
        if (have < want) {
            if (have != 0) std::memmove(window.data(), window.data() + begin, have);
            if (window.size() < want) window.resize(want);
            if (!reader.Read(next, window.data() + have, want - have)) return PackError::kUnreadableFile;
            next += want - have;
            unread -= want - have;
            begin = 0;
            end = want;
        }
        std::uint8_t* block = dest.Block(done, share);
        // Given only the bytes up to `end`, because the window can be longer and hold leftovers of
        // earlier blocks past it. The result is how much input the block took, and so where the
        // next one starts.
        const std::size_t used = DecodeBlock(window.data() + begin, end - begin, block, share);
        if (used == 0) return PackError::kDamagedEntry;
        begin += used;
        if (!dest.Done(block, share)) return PackError::kUnreadableFile;
        done += share;
    }
    return PackError::kNone;
}

// Straight into the caller's buffer, already of the entry's size.
struct BufferDest {
    std::vector<std::uint8_t>& out;
    std::uint8_t* Block(std::uint64_t done, std::size_t) { return out.data() + done; }
    bool Done(const std::uint8_t*, std::size_t) { return true; }
};

// Through one block-sized buffer to a sink.
struct SinkDest {
    const std::function<bool(const std::uint8_t*, std::size_t)>& sink;
    std::vector<std::uint8_t> buffer;
    // The same buffer serves the next block, so the sink must be finished with the bytes, or have
    // copied them, when it returns.
    std::uint8_t* Block(std::uint64_t, std::size_t share) {
        if (buffer.size() < share) buffer.resize(share);
        return buffer.data();
    }
    bool Done(const std::uint8_t* block, std::size_t share) { return sink(block, share); }
};

// Opens the archive anew for this one entry and decodes it against the size recorded at opening.
// If the file has become shorter since, reads past its new end fail.
template <class Dest>
bool Extract(PackArchive& archive, const PackEntry& entry, Dest& dest) {
    ArchiveReader reader(archive);
    if (!reader.ok()) return Fail(archive, PackError::kUnreadableFile);
    archive.error = DecodeEntry(reader, archive.fileSize, entry, dest);
    return archive.error == PackError::kNone;
}

}  // namespace

bool OpenPackArchive(const std::string& path, PackArchive& archive) {
    archive.path = path;
    archive.bytes.clear();
    archive.inMemory = false;
    return ListEntries(archive);
}

bool OpenPackArchiveBytes(std::vector<std::uint8_t> bytes, PackArchive& archive) {
    archive.path.clear();
    archive.bytes = std::move(bytes);
    archive.inMemory = true;
    return ListEntries(archive);
}

bool ExtractPackEntry(PackArchive& archive, const std::string& name, std::size_t capacity,
                      std::vector<std::uint8_t>& out) {
    out.clear();
    const PackEntry* entry = FindEntry(archive, name);
    if (entry == nullptr) return Fail(archive, PackError::kNoSuchEntry);
    // Checked before the resize, so a size claimed by the file cannot make this allocate more than
    // the capacity; a size that passes also fits size_t.
    if (entry->size > capacity) return Fail(archive, PackError::kTooLarge);
    out.resize(static_cast<std::size_t>(entry->size));
    BufferDest dest{out};
    if (Extract(archive, *entry, dest)) return true;
    out.clear();
    return false;
}

// Pieces reach the sink before later ones are decoded, so after a failure it may already have had
// the start of the entry, and the caller must discard that.
bool StreamPackEntry(PackArchive& archive, const std::string& name,
                     const std::function<bool(const std::uint8_t*, std::size_t)>& sink) {
    const PackEntry* entry = FindEntry(archive, name);
    if (entry == nullptr) return Fail(archive, PackError::kNoSuchEntry);
    SinkDest dest{sink, {}};
    return Extract(archive, *entry, dest);
}

void ClosePackArchive(PackArchive& archive) {
    archive.entries.clear();
    // Goes with the list it points into: with an empty table every lookup ends in kNoSuchEntry.
    archive.firstEntry.clear();
    archive.firstEntry.shrink_to_fit();
    archive.bytes.clear();
    archive.bytes.shrink_to_fit();
    archive.fileSize = 0;
    archive.inMemory = false;
}

const char* PackErrorText(PackError error) {
    switch (error) {
        case PackError::kNone:
            return "no error";
        case PackError::kUnreadableFile:
            return "cannot read the file";
        case PackError::kNotAnArchive:
            return "not a pack archive";
        case PackError::kDamagedArchive:
            return "the archive is damaged";
        case PackError::kNoSuchEntry:
            return "no such entry";
        case PackError::kTooLarge:
            return "the entry is larger than the room given for it";
        case PackError::kDamagedEntry:
            return "the entry is damaged";
        case PackError::kTooManyEntries:
            return "more entries than an archive of the game may have";
    }
    return "unknown failure";
}

std::vector<std::uint8_t> PackSignature(PackLayout layout) {
    const std::uint8_t* s = layout == PackLayout::kOlder ? kSignatureOlder : kSignatureCurrent;
    return {s, s + kSignatureSize};
}

bool EncodePackEntry(const std::string& name, const std::uint8_t* data, std::size_t size, PackLayout layout,
                     std::vector<std::uint8_t>& out, int threads, CompressionLevel level) {
    // Zero or a negative count still gives one encoder.
    std::vector<BlockEncoder> encoders(static_cast<std::size_t>(std::max(threads, 1)));
    return EncodePackEntry(name, data, size, layout, out, encoders, level);
}

bool EncodePackEntry(const std::string& name, const std::uint8_t* data, std::size_t size, PackLayout layout,
                     std::vector<std::uint8_t>& out, std::span<BlockEncoder> encoders,
                     CompressionLevel level) {
    out.clear();
    // The length is read back as signed 16 bits: 32767 is the longest name, and 32768 would come
    // back as -32768 and fail the open.
    if (name.size() > static_cast<std::size_t>(INT16_MAX)) return false;
    std::vector<std::uint8_t> stream = EncodeBlockStream(data, size, encoders, kDefaultBlockSize, level);
    // Must be strictly smaller, since the reader takes equal sizes for data stored as is. 1000
    // bytes with a stream of 999 are written compressed; with a stream of 1000 the content itself
    // is written.
    const bool compressed = stream.size() < size;
    const std::uint64_t stored = compressed ? stream.size() : size;

    // Filled with zeros, which also settles the last six bytes of the older header.
    out.resize(HeaderSize(layout), 0);
    StoreLe64(size, out.data());
    StoreLe64(stored, out.data() + 8);
    StoreLe16(static_cast<std::uint16_t>(name.size()), out.data() + 16);
    out.insert(out.end(), name.begin(), name.end());
    if (compressed) {
        out.insert(out.end(), stream.begin(), stream.end());
    } else if (size != 0) {
        out.insert(out.end(), data, data + size);
    }
    return true;
}

}  // namespace tk
