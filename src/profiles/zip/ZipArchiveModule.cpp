// The ZIP archive module: the only part of the program that links libarchive, loaded at the first pack or
// unpack (see ZipArchive.h).
#include "profiles/ZipArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <fmt/format.h>
#include <locale.h>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>

namespace fw {
namespace {

namespace fs = std::filesystem;

using Failure = tl::unexpected<std::string>;
using Item = ZipArchive::Item;

struct ReaderFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterFree {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using Reader = std::unique_ptr<archive, ReaderFree>;
using Writer = std::unique_ptr<archive, WriterFree>;
using Entry = std::unique_ptr<archive_entry, EntryFree>;

std::string archiveError(archive* a) {
    const char* message = archive_error_string(a);
    return message != nullptr ? message : "unknown error";
}

// libarchive converts entry names between the archive's UTF-8 and the character set of the calling thread's
// locale, which in a process started without a language setting is ASCII. File names here are UTF-8 in
// every locale, so the thread uses a UTF-8 locale while it works on an archive (when the system has one).
class ScopedUtf8Locale {
public:
    ScopedUtf8Locale()
        : utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
        if (utf8_ != locale_t{}) {
            previous_ = ::uselocale(utf8_);
        }
    }
    ~ScopedUtf8Locale() {
        if (utf8_ != locale_t{}) {
            ::uselocale(previous_);
            ::freelocale(utf8_);
        }
    }
    ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
    ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

private:
    locale_t utf8_;
    locale_t previous_{};
};

// --- Packing ---

la_ssize_t appendBytes(archive*, void* bytes, const void* buffer, size_t length) {
    static_cast<std::string*>(bytes)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

tl::expected<void, std::string> storeItem(archive* writer, const Item& item) {
    const Entry entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), item.name.c_str());
    archive_entry_set_filetype(entry.get(), S_ISDIR(item.info.st_mode) ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), item.info.st_mode & 0777);
    archive_entry_set_mtime(entry.get(), item.info.st_mtim.tv_sec, item.info.st_mtim.tv_nsec);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.content.size()));
    if (archive_write_header(writer, entry.get()) != ARCHIVE_OK ||
        (!item.content.empty() && archive_write_data(writer, item.content.data(), item.content.size()) !=
                                      static_cast<la_ssize_t>(item.content.size()))) {
        return Failure(fmt::format("cannot store {}: {}", item.name, archiveError(writer)));
    }
    return {};
}

tl::expected<std::string, std::string> zipBytes(const std::vector<Item>& items) {
    std::string bytes;
    const Writer writer(archive_write_new());
    // Names are UTF-8 and flagged so, whatever the process's locale; no padding after the last entry.
    if (archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
        archive_write_zip_set_compression_deflate(writer.get()) != ARCHIVE_OK ||
        archive_write_set_options(writer.get(), "hdrcharset=UTF-8") != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(writer.get(), 1) != ARCHIVE_OK ||
        archive_write_open(writer.get(), &bytes, nullptr, appendBytes, nullptr) != ARCHIVE_OK) {
        return Failure(archiveError(writer.get()));
    }
    for (const Item& item : items) {
        if (auto stored = storeItem(writer.get(), item); !stored) {
            return Failure(stored.error());
        }
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
        return Failure(archiveError(writer.get()));
    }
    return bytes;
}

// --- Unpacking ---

// The entry's name: UTF-8 when the archive says so, else its bytes as they are.
const char* entryName(archive_entry* entry) {
    const char* name = archive_entry_pathname(entry);
    return name != nullptr ? name : archive_entry_pathname_utf8(entry);
}

// The entry's path below the destination with empty and "." components dropped ("./a//b" is "a/b"), or
// nothing for an entry that names the destination itself. Absolute paths and ".." are refused outright
// rather than cleaned: an archive that holds them was not made from a profile folder.
tl::expected<std::optional<std::string>, std::string> relativePath(std::string_view name) {
    if (name.starts_with('/')) {
        return Failure(fmt::format("entry '{}' has an absolute path", name));
    }
    std::string path;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view component = name.substr(start, end - start);
        if (component == "..") {
            return Failure(fmt::format("entry '{}' leaves the folder", name));
        }
        if (!component.empty() && component != ".") {
            path += path.empty() ? "" : "/";
            path += component;
        }
        start = end + 1;
    }
    return path.empty() ? std::nullopt : std::optional(path);
}

// Resource forks and attributes that macOS archivers store beside the files: "__MACOSX/..." and "._name".
bool isMacMetadata(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view last = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    return path.starts_with("__MACOSX/") || path == "__MACOSX" || last.starts_with("._");
}

bool isLinkOrSpecial(archive_entry* entry) {
    const auto type = archive_entry_filetype(entry);
    return archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr ||
           (type != AE_IFREG && type != AE_IFDIR);
}

class Unpacker {
public:
    Unpacker(int archive, const fs::path& into, const ZipArchive::Limits& limits)
        : archive_(archive)
        , into_(into)
        , limits_(limits) {}

    tl::expected<void, std::string> run() {
        if (auto opened = open(); !opened) {
            return opened;
        }
        for (;;) {
            archive_entry* entry = nullptr;
            const int status = archive_read_next_header(reader_.get(), &entry);
            if (status == ARCHIVE_EOF) {
                break;
            }
            // A warning still gives a usable entry (a name not convertible to the locale's character set).
            if (status < ARCHIVE_WARN) {
                return Failure(archiveError(reader_.get()));
            }
            if (auto written = unpackEntry(entry); !written) {
                return written;
            }
        }
        if (archive_write_close(writer_.get()) != ARCHIVE_OK) {
            return Failure(archiveError(writer_.get()));
        }
        return {};
    }

private:
    tl::expected<void, std::string> open() {
        if (!reader_ || !writer_) {
            return Failure("out of memory");
        }
        // No format but ZIP and no compression filter, so nothing else is even looked at.
        archive_read_support_format_zip(reader_.get());
        if (archive_read_open_fd(reader_.get(), archive_, 64 * 1024) != ARCHIVE_OK) {
            return Failure(archiveError(reader_.get()));
        }
        // Ownership, attributes and access lists are never restored; the modes are set per entry.
        archive_write_disk_set_options(writer_.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_NO_OVERWRITE |
                                                          ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                          ARCHIVE_EXTRACT_SECURE_NODOTDOT);
        return {};
    }

    tl::expected<void, std::string> unpackEntry(archive_entry* entry) {
        if (++entries_ > limits_.maxEntries) {
            return Failure(fmt::format("more than {} entries", limits_.maxEntries));
        }
        const char* readName = entryName(entry);
        if (readName == nullptr) {
            return Failure("an entry has no readable name");
        }
        // A copy: the entry's own text goes when the entry is pointed at the destination.
        const std::string name = readName;
        auto path = relativePath(name);
        if (!path) {
            return Failure(path.error());
        }
        if (!*path || isMacMetadata(**path)) {
            return {};
        }
        if (isLinkOrSpecial(entry)) {
            return Failure(fmt::format("entry '{}' is a link or special file", name));
        }
        const bool isFolder = archive_entry_filetype(entry) == AE_IFDIR;
        if (!isFolder && archive_entry_size_is_set(entry) &&
            static_cast<std::uint64_t>(archive_entry_size(entry)) >
                limits_.maxUnpackedBytes - unpackedBytes_) {
            return tooLarge();
        }
        archive_entry_copy_pathname(entry, (into_ / **path).c_str());
        // Readable by the user only; a file keeps only whether its owner may run it (scripts).
        archive_entry_set_perm(entry, isFolder || (archive_entry_perm(entry) & S_IXUSR) != 0 ? 0700 : 0600);
        if (!isFolder && !files_.insert(**path).second) {
            return Failure(fmt::format("entry '{}' appears twice", name));
        }
        if (archive_write_header(writer_.get(), entry) != ARCHIVE_OK) {
            return Failure(fmt::format("entry '{}': {}", name, archiveError(writer_.get())));
        }
        if (!isFolder) {
            if (auto copied = copyData(name); !copied) {
                return copied;
            }
        }
        if (archive_write_finish_entry(writer_.get()) != ARCHIVE_OK) {
            return Failure(fmt::format("entry '{}': {}", name, archiveError(writer_.get())));
        }
        return {};
    }

    // Counts the bytes as they come out of decompression, so a small archive that claims small sizes cannot
    // fill the disk.
    tl::expected<void, std::string> copyData(const std::string& name) {
        for (;;) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int status = archive_read_data_block(reader_.get(), &block, &size, &offset);
            if (status == ARCHIVE_EOF) {
                return {};
            }
            // A warning here is a damaged entry (a wrong checksum): refused like any other damage.
            if (status != ARCHIVE_OK) {
                return Failure(fmt::format("entry '{}': {}", name, archiveError(reader_.get())));
            }
            if (size > limits_.maxUnpackedBytes - unpackedBytes_) {
                return tooLarge();
            }
            unpackedBytes_ += size;
            if (archive_write_data_block(writer_.get(), block, size, offset) != ARCHIVE_OK) {
                return Failure(fmt::format("entry '{}': {}", name, archiveError(writer_.get())));
            }
        }
    }

    Failure tooLarge() const {
        return Failure(fmt::format("unpacks to more than {} bytes", limits_.maxUnpackedBytes));
    }

    const int archive_;
    const fs::path& into_;
    const ZipArchive::Limits& limits_;
    Reader reader_{archive_read_new()};
    Writer writer_{archive_write_disk_new()};
    std::set<std::string> files_;
    std::size_t entries_ = 0;
    std::uint64_t unpackedBytes_ = 0;
};

class Codec final : public ZipArchive::Codec {
public:
    tl::expected<std::string, std::string> zip(const std::vector<Item>& items) const override {
        const ScopedUtf8Locale utf8;
        return zipBytes(items);
    }

    tl::expected<void, std::string> unzip(int archive, const fs::path& into,
                                          const ZipArchive::Limits& limits) const override {
        const ScopedUtf8Locale utf8;
        return Unpacker(archive, into, limits).run();
    }
};

} // namespace
} // namespace fw

extern "C" fw::ZipArchive::Codec* fwZipCodec() {
    static_assert(std::is_same_v<decltype(fwZipCodec), fw::ZipArchive::Entry>);
    return new fw::Codec;
}
