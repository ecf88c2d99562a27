#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

class LazyModule;

// The ZIP archives that carry profiles between machines, made and unpacked in-process.
//
// An archive holds the contents of one folder at its top level, without the folder itself. Unpacking is
// written for files that arrive from anywhere: it takes only plain files and folders that stay inside the
// destination, within fixed limits, and refuses the whole archive otherwise. Archives made by other tools
// unpack alike: entries under one top folder, sizes given after the data (data descriptors), and the
// "__MACOSX/" and "._" metadata entries of macOS archivers, which are passed over.
//
// The archives are read and written by libarchive, which with what it loads would cost every start
// milliseconds: only a module of the program's own links it (libfernwright-zip-archive.so, built from zip/),
// loaded at the first pack or unpack. Without it every pack and unpack fails saying so, and the activity log
// says why once.
class ZipArchive {
public:
    struct Limits {
        std::uint64_t maxUnpackedBytes = 64 * 1024 * 1024;
        std::size_t maxEntries = 10'000;
    };

    // One file or folder to store, named by its path below the packed folder ("scripts/run.sh", "scripts/"),
    // with its content.
    struct Item {
        std::string name;
        struct stat info {};
        std::string content;
    };

    // What the module does: the archive's bytes from the items, in that order; the archive read from the
    // descriptor unpacked into the existing folder into, which has no link on its way.
    class Codec {
    public:
        virtual ~Codec() = default;
        virtual tl::expected<std::string, std::string> zip(const std::vector<Item>& items) const = 0;
        virtual tl::expected<void, std::string> unzip(int archive, const std::filesystem::path& into,
                                                      const Limits& limits) const = 0;
    };

    static constexpr const char* moduleFile = "libfernwright-zip-archive.so";
    // The module's one entry, with C linkage so it is found by this name: a new codec.
    static constexpr const char* entryName = "fwZipCodec";
    using Entry = Codec*();

    // Writes a ZIP archive of folder's contents to destination, atomically. Plain files and folders are
    // stored, hidden ones included; symbolic links and special files are left out, as unpacking refuses
    // them, and so are the temporary files of interrupted atomic writes. The message says what failed and
    // where.
    static tl::expected<void, std::string> pack(const std::filesystem::path& folder,
                                                const std::filesystem::path& destination);

    // Unpacks the archive into the folder into, which must not exist yet and is made readable by the user
    // only. Refused, with into removed again: anything that is not a ZIP archive or cannot be read, an entry
    // with an absolute path or a ".." component, a link or special file, two entries for one path, and more
    // entries or more unpacked bytes than limits allow. An archive that is no regular file (a pipe, a
    // device) is refused at once, without waiting on it and before into is made.
    static tl::expected<void, std::string> unpack(const std::filesystem::path& archive,
                                                  const std::filesystem::path& into, const Limits& limits);
    static tl::expected<void, std::string> unpack(const std::filesystem::path& archive,
                                                  const std::filesystem::path& into) {
        return unpack(archive, into, Limits{});
    }

    // Through the module that module loads (the tests'), rather than the installed one.
    static tl::expected<void, std::string> pack(const std::filesystem::path& folder,
                                                const std::filesystem::path& destination, LazyModule& module);
    static tl::expected<void, std::string> unpack(const std::filesystem::path& archive,
                                                  const std::filesystem::path& into, const Limits& limits,
                                                  LazyModule& module);
};

} // namespace fw
