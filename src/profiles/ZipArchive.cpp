#include "profiles/ZipArchive.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "log/LazyModule.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

namespace fw {
namespace {

namespace fs = std::filesystem;

using Failure = tl::unexpected<std::string>;
using OwnedCodec = std::unique_ptr<ZipArchive::Codec>;

constexpr const char* unavailable = "profiles cannot be exported or imported";
constexpr const char* noModule = "Fernwright's archive module cannot be loaded";

LazyModule& installedModule() {
    // Once for the process, as the dynamic loader keeps a library once.
    static LazyModule module(ZipArchive::moduleFile, unavailable);
    return module;
}

OwnedCodec codecOf(LazyModule& module) {
    auto* entry = module.entry<ZipArchive::Entry>(ZipArchive::entryName);
    return OwnedCodec(entry != nullptr ? entry() : nullptr);
}

// One file or folder to store, with where it is.
struct Found {
    ZipArchive::Item item;
    fs::path path;
};

// Everything below folder that can be stored, sorted by name so that one folder always gives one archive.
tl::expected<std::vector<Found>, std::string> collectItems(const fs::path& folder) {
    std::vector<Found> items;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        Found found{{fs::relative(it->path(), folder).generic_string(), {}, {}}, it->path()};
        if (::lstat(found.path.c_str(), &found.item.info) != 0) {
            return Failure(fileFailure("cannot read", found.path, errno));
        }
        if (S_ISDIR(found.item.info.st_mode)) {
            found.item.name += '/';
        } else if (!S_ISREG(found.item.info.st_mode) || isAtomicWriteTemporary(found.path)) {
            continue; // a half-written temporary file is no content
        }
        items.push_back(std::move(found));
    }
    if (error) {
        return Failure(fileFailure("cannot list", folder, error.message()));
    }
    std::sort(items.begin(), items.end(),
              [](const Found& a, const Found& b) { return a.item.name < b.item.name; });
    return items;
}

// The archive's bytes. Profile folders are small, and whole bytes go through the program's one atomic
// file writer.
tl::expected<std::string, std::string> zipBytes(std::vector<Found> found, LazyModule& module) {
    std::vector<ZipArchive::Item> items;
    for (Found& each : found) {
        if (S_ISREG(each.item.info.st_mode)) {
            auto read = readFile(each.path);
            if (!read) {
                return Failure(read.error());
            }
            each.item.content = std::move(*read);
        }
        items.push_back(std::move(each.item));
    }
    const OwnedCodec codec = codecOf(module);
    return codec != nullptr ? codec->zip(items) : Failure(noModule);
}

} // namespace

tl::expected<void, std::string> ZipArchive::pack(const fs::path& folder, const fs::path& destination) {
    return pack(folder, destination, installedModule());
}

tl::expected<void, std::string> ZipArchive::unpack(const fs::path& archive, const fs::path& into,
                                                   const Limits& limits) {
    return unpack(archive, into, limits, installedModule());
}

tl::expected<void, std::string> ZipArchive::pack(const fs::path& folder, const fs::path& destination,
                                                 LazyModule& module) {
    auto items = collectItems(folder);
    if (!items) {
        return Failure(items.error());
    }
    auto bytes = zipBytes(std::move(*items), module);
    if (!bytes) {
        return Failure(fileFailure("cannot write", destination, bytes.error()));
    }
    return writeFileAtomically(destination, *bytes);
}

tl::expected<void, std::string> ZipArchive::unpack(const fs::path& archive, const fs::path& into,
                                                   const Limits& limits, LazyModule& module) {
    // Anyone may leave a pipe named like an archive in a shared folder: opening it must not wait for a
    // writer, and what is opened is what is read.
    const auto opened = openRegularFile(archive);
    if (!opened) {
        return Failure(opened.error());
    }
    const OwnedCodec codec = codecOf(module);
    if (codec == nullptr) {
        return Failure(fileFailure("cannot unpack", archive, noModule));
    }
    if (::mkdir(into.c_str(), 0700) != 0) {
        return Failure(fileFailure("cannot create", into, errno));
    }
    // Entries are refused when a link lies on their way, so the way to the folder itself must have none
    // (the temporary folder may be reached through one).
    std::error_code error;
    const fs::path root = fs::canonical(into, error);
    tl::expected<void, std::string> unpacked =
        error ? Failure(error.message()) : codec->unzip(opened->get(), root, limits);
    if (!unpacked) {
        std::error_code ignored;
        fs::remove_all(into, ignored);
        return Failure(fileFailure("cannot unpack", archive, unpacked.error()));
    }
    return {};
}

} // namespace fw
