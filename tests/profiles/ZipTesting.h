#pragma once

#include "base/FileIo.h"

#include <archive.h>
#include <archive_entry.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw::testing {

// One entry of a hand-made ZIP archive: a name ending in "/" is a folder; a link target makes a symbolic
// link; mode, when set, replaces the file type and permissions the central directory records, for the
// kinds of entry no ZIP writer makes on purpose (devices).
struct ZipEntry {
    std::string name;
    std::string content;
    std::string linkTarget;
    std::uint32_t mode = 0;

    ZipEntry(std::string name, std::string content = "")
        : name(std::move(name))
        , content(std::move(content)) {}
    static ZipEntry link(std::string name, std::string target) {
        ZipEntry entry(std::move(name));
        entry.linkTarget = std::move(target);
        return entry;
    }
    static ZipEntry special(std::string name, std::uint32_t mode) {
        ZipEntry entry(std::move(name));
        entry.mode = mode;
        return entry;
    }
};

struct ZipOptions {
    // As macOS archivers stream: no sizes before the data, a data descriptor after it.
    bool sizesAfterData = false;
};

inline std::string zipBytes(const std::vector<ZipEntry>& entries, ZipOptions options = {}) {
    std::string bytes;
    const auto append = [](archive*, void* out, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
        return static_cast<la_ssize_t>(length);
    };
    const std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                         archive_write_free);
    archive_write_set_format_zip(writer.get());
    archive_write_set_options(writer.get(), "hdrcharset=UTF-8");
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    archive_write_open(writer.get(), &bytes, nullptr, append, nullptr);
    for (const ZipEntry& e : entries) {
        const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                                  archive_entry_free);
        archive_entry_set_pathname_utf8(entry.get(), e.name.c_str());
        const bool folder = e.name.ends_with('/');
        if (!e.linkTarget.empty()) {
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink_utf8(entry.get(), e.linkTarget.c_str());
        } else {
            archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
        }
        archive_entry_set_perm(entry.get(), folder ? 0755 : 0644);
        if (options.sizesAfterData && !folder) {
            archive_entry_unset_size(entry.get());
        } else {
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(e.content.size()));
        }
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) {
            throw std::runtime_error(archive_error_string(writer.get()));
        }
        archive_write_data(writer.get(), e.content.data(), e.content.size());
    }
    archive_write_close(writer.get());
    // The central directory keeps each entry's Unix mode in the upper half of its external attributes.
    for (const ZipEntry& e : entries) {
        if (e.mode == 0) {
            continue;
        }
        const std::string header = std::string("PK\x01\x02", 4);
        for (std::size_t at = bytes.find(header); at != std::string::npos; at = bytes.find(header, at + 1)) {
            const auto nameLength =
                static_cast<std::uint8_t>(bytes[at + 28]) | static_cast<std::uint8_t>(bytes[at + 29]) << 8;
            if (std::string_view(bytes).substr(at + 46, nameLength) == e.name) {
                for (int i = 0; i < 4; ++i) {
                    bytes[at + 38 + i] = static_cast<char>(((e.mode << 16) >> (8 * i)) & 0xff);
                }
            }
        }
    }
    return bytes;
}

// Every file and folder below root with its content: folders named with a trailing "/", anything else
// that is no regular file with a trailing "@", both with "" for content.
inline std::map<std::string, std::string> tree(const std::filesystem::path& root) {
    std::map<std::string, std::string> found;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = std::filesystem::relative(item.path(), root).generic_string();
        if (item.is_symlink() || !item.is_regular_file()) {
            found[name + (item.is_directory() ? "/" : "@")] = "";
        } else {
            found[name] = readFile(item.path()).value_or("(unreadable)");
        }
    }
    return found;
}

inline std::filesystem::path writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries,
                                      ZipOptions options = {}) {
    const std::string bytes = zipBytes(entries, options);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

} // namespace fw::testing
