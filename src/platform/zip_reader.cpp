#include "platform/zip_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>

#include "platform/files.h"

namespace tk {

namespace {

// A broken archive could otherwise keep the header loop busy for a long time; no pack of ours comes
// anywhere near this.
constexpr int kMaxEntries = 100'000;

// 2017-12-24 00:00:00 UTC: every entry the tool writes carries this time, so packs built from the
// same files are identical.
constexpr std::int64_t kFixedEntryTime = 1'514'073'600;

// Owns one libarchive reader over the archive's bytes.
class ZipWalk {
public:
    explicit ZipWalk(const ZipArchive& zip) : archive_(archive_read_new()) {
        if (archive_ == nullptr || zip.bytes.empty()) return;
        archive_read_support_format_zip(archive_);
        open_ = archive_read_open_memory(archive_, zip.bytes.data(), zip.bytes.size()) == ARCHIVE_OK;
    }
    ~ZipWalk() {
        if (archive_ != nullptr) archive_read_free(archive_);
    }
    ZipWalk(const ZipWalk&) = delete;
    ZipWalk& operator=(const ZipWalk&) = delete;

    enum class Step { kEntry, kEnd, kBroken };

    // Moves to the next entry that has a name; entries the library cannot describe are passed over.
    Step Next(archive_entry*& entry, std::string& name) {
        if (!open_) return Step::kBroken;
        while (seen_ < kMaxEntries) {
            ++seen_;
            const int result = archive_read_next_header(archive_, &entry);
            if (result == ARCHIVE_EOF) return Step::kEnd;
            if (result == ARCHIVE_FAILED) continue;
            if (result != ARCHIVE_OK && result != ARCHIVE_WARN) return Step::kBroken;
            const char* text = archive_entry_pathname_utf8(entry);
            if (text == nullptr) text = archive_entry_pathname(entry);
            if (text == nullptr) continue;
            name = text;
            return Step::kEntry;
        }
        return Step::kBroken;
    }

    // Headers stepped over so far, named or not.
    int seen() const { return seen_; }

    // The current entry's content, refused as soon as it passes the capacity.
    bool ReadData(std::size_t capacity, std::vector<std::uint8_t>& out) {
        std::vector<std::uint8_t> data;
        std::uint8_t chunk[16384];
        for (;;) {
            const la_ssize_t got = archive_read_data(archive_, chunk, sizeof(chunk));
            if (got == 0) break;
            if (got < 0) return false;
            if (static_cast<std::size_t>(got) > capacity - data.size()) return false;
            data.insert(data.end(), chunk, chunk + got);
        }
        out = std::move(data);
        return true;
    }

private:
    archive* archive_;
    bool open_ = false;
    int seen_ = 0;
};

bool IsDirectoryEntry(archive_entry* entry, const std::string& name) {
    return archive_entry_filetype(entry) == AE_IFDIR || (!name.empty() && name.back() == '/');
}

// The reader that reads content during a walk. The walk itself only steps over headers, so it
// meets the entries exactly as a listing does; this reader follows it header by header. Damaged
// data can throw the library's reader off course once it has been read (it breaks off, or finds
// entries no listing has), so a reader that no longer stands where the walk stands is dropped, and
// a fresh one is stepped there only when content is asked for again.
class ContentReader {
public:
    explicit ContentReader(const ZipArchive& zip) : zip_(zip) {}

    // The walk has moved on to the entry named `name`, `seen` headers in.
    void Follow(int seen, const std::string& name) {
        if (!walk_) return;
        std::string own;
        if (walk_->Next(entry_, own) != ZipWalk::Step::kEntry || walk_->seen() != seen || own != name)
            walk_.reset();
    }

    // The entry `seen` headers in, as this reader stands on it; false when no reader gets there.
    bool ReadAt(int seen, std::size_t capacity, std::vector<std::uint8_t>& out) {
        if (walk_) {
            if (walk_->ReadData(capacity, out)) return true;
            // Data this reader read earlier can leave it unable to read an entry that a reader
            // stepping over headers alone reads well, as a lookup by name does: one more try.
            walk_.reset();
        }
        walk_ = std::make_unique<ZipWalk>(zip_);
        std::string name;
        while (walk_->seen() < seen && walk_->Next(entry_, name) == ZipWalk::Step::kEntry) {
        }
        if (walk_->seen() != seen) {
            walk_.reset();
            return false;
        }
        // A read that failed can leave the library's reader where one stepping over headers
        // would not stand, reading later entries that a lookup by name cannot: it is dropped.
        const bool read = walk_->ReadData(capacity, out);
        if (!read) walk_.reset();
        return read;
    }

private:
    const ZipArchive& zip_;
    std::unique_ptr<ZipWalk> walk_;
    archive_entry* entry_ = nullptr;
};

// The content of the entry the walk stands on; the walk moves on only after the visit has returned.
class WalkContent final : public ZipEntryContent {
public:
    WalkContent(ContentReader& reader, int seen, archive_entry* entry, bool isDirectory)
        : reader_(reader), seen_(seen), entry_(entry), isDirectory_(isDirectory) {}

    bool Read(std::size_t capacity, std::vector<std::uint8_t>& out) override {
        if (isDirectory_ || read_) return false;
        read_ = true;
        if (archive_entry_is_encrypted(entry_)) return false;
        if (archive_entry_size_is_set(entry_) && archive_entry_size(entry_) > 0 &&
            static_cast<std::uint64_t>(archive_entry_size(entry_)) > capacity) {
            return false;
        }
        return reader_.ReadAt(seen_, capacity, out);
    }

private:
    ContentReader& reader_;
    int seen_;
    archive_entry* entry_;
    bool isDirectory_;
    bool read_ = false;
};

la_ssize_t AppendToVector(archive*, void* clientData, const void* buffer, size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(clientData);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    out->insert(out->end(), bytes, bytes + length);
    return static_cast<la_ssize_t>(length);
}

bool WriteOneEntry(archive* writer, const ZipInput& input) {
    archive_entry* entry = archive_entry_new();
    if (entry == nullptr) return false;
    archive_entry_set_pathname_utf8(entry, input.name.c_str());
    archive_entry_set_filetype(entry, input.isDirectory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, input.isDirectory ? 0755 : 0644);
    archive_entry_set_size(entry, input.isDirectory ? 0 : static_cast<la_int64_t>(input.data.size()));
    archive_entry_set_mtime(entry, kFixedEntryTime, 0);
    archive_entry_set_uid(entry, 0);
    archive_entry_set_gid(entry, 0);
    bool ok = archive_write_header(writer, entry) == ARCHIVE_OK;
    std::size_t written = 0;
    while (ok && !input.isDirectory && written < input.data.size()) {
        const la_ssize_t put =
            archive_write_data(writer, input.data.data() + written, input.data.size() - written);
        if (put <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(put);
    }
    if (ok) ok = archive_write_finish_entry(writer) == ARCHIVE_OK;
    archive_entry_free(entry);
    return ok;
}

}  // namespace

bool IsSafeZipEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool OpenZipFile(const std::string& path, ZipArchive& zip) {
    std::uint64_t size = 0;
    std::FILE* file = OpenRegularFile(path, &size);
    if (file == nullptr) return false;
    std::vector<std::uint8_t> bytes;
    if (size > 0 && size <= kMaxZipFileSize) {
        bytes.resize(static_cast<std::size_t>(size));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    }
    std::fclose(file);
    if (bytes.empty()) return false;
    return OpenZipBytes(std::move(bytes), zip);
}

bool OpenZipBytes(std::vector<std::uint8_t> bytes, ZipArchive& zip) {
    ZipArchive candidate;
    candidate.bytes = std::move(bytes);
    std::vector<ZipEntry> entries;
    if (!ListZipEntries(candidate, entries)) return false;
    zip = std::move(candidate);
    return true;
}

bool WalkZipEntries(const ZipArchive& zip,
                    const std::function<bool(const ZipEntry&, ZipEntryContent&)>& visit) {
    ZipWalk walk(zip);
    ContentReader reader(zip);
    archive_entry* entry = nullptr;
    std::string name;
    for (;;) {
        switch (walk.Next(entry, name)) {
            case ZipWalk::Step::kEnd:
                return true;
            case ZipWalk::Step::kBroken:
                return false;
            case ZipWalk::Step::kEntry:
                break;
        }
        reader.Follow(walk.seen(), name);
        if (!IsSafeZipEntryName(name)) continue;
        ZipEntry listed;
        listed.name = name;
        listed.isDirectory = IsDirectoryEntry(entry, name);
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
            listed.size = static_cast<std::uint64_t>(archive_entry_size(entry));
        }
        WalkContent content(reader, walk.seen(), entry, listed.isDirectory);
        if (!visit(listed, content)) return true;
    }
}

bool ListZipEntries(const ZipArchive& zip, std::vector<ZipEntry>& entries) {
    entries.clear();
    const bool ok = WalkZipEntries(zip, [&](const ZipEntry& entry, ZipEntryContent&) {
        entries.push_back(entry);
        return true;
    });
    if (!ok) entries.clear();
    return ok;
}

bool ReadZipEntry(const ZipArchive& zip, const std::string& name, std::size_t capacity,
                  std::vector<std::uint8_t>& out) {
    if (!IsSafeZipEntryName(name)) return false;
    bool read = false;
    WalkZipEntries(zip, [&](const ZipEntry& entry, ZipEntryContent& content) {
        if (entry.isDirectory || entry.name != name) return true;
        read = content.Read(capacity, out);
        return false;  // only the first of that name counts
    });
    return read;
}

bool WriteZipBytes(const std::vector<ZipInput>& inputs, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> bytes;
    archive* writer = archive_write_new();
    if (writer == nullptr) return false;
    bool ok = archive_write_set_format_zip(writer) == ARCHIVE_OK &&
              archive_write_zip_set_compression_deflate(writer) == ARCHIVE_OK &&
              archive_write_set_options(writer, "zip:hdrcharset=UTF-8") == ARCHIVE_OK &&
              archive_write_set_bytes_per_block(writer, 0) == ARCHIVE_OK &&
              archive_write_open(writer, &bytes, nullptr, AppendToVector, nullptr) == ARCHIVE_OK;
    for (const ZipInput& input : inputs) {
        if (!ok) break;
        ok = WriteOneEntry(writer, input);
    }
    if (archive_write_close(writer) != ARCHIVE_OK) ok = false;
    archive_write_free(writer);
    if (ok) out = std::move(bytes);
    return ok;
}

}  // namespace tk
