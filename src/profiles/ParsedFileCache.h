#pragma once

#include "base/FileIo.h"
#include "base/FileStamp.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace fw {

// Files as parsed, each parsed again only once it has changed: when its stamp (size, modification time,
// inode) differs from the one it was parsed at. File systems stamp modification times coarsely (a few
// milliseconds, up to seconds), so a rewrite in place that keeps the size soon after the parse can keep the
// stamp too: for a file modified that recently before it was parsed, its bytes are compared as well, until a
// read long enough after its modification vouches for the stamp alone. A file that cannot be read is not
// remembered; one that does not parse is, with its reason, so an unchanged broken file is not parsed again.
// Safe to use from several threads at once; parsing happens outside the lock.
template <class T> class ParsedFileCache {
public:
    using Parsed = tl::expected<T, std::string>;
    // The text of a file, and the file for a reason that names it.
    using Parser = std::function<Parsed(std::string_view text, const std::filesystem::path& file)>;

    explicit ParsedFileCache(Parser parse)
        : parse_(std::move(parse)) {}
    ParsedFileCache(const ParsedFileCache&) = delete;
    ParsedFileCache& operator=(const ParsedFileCache&) = delete;

    // The file as parsed, or why it cannot be read or parsed.
    std::shared_ptr<const Parsed> read(const std::filesystem::path& file) {
        const auto stamp = fileStamp(file);
        std::optional<Entry> known;
        if (stamp) {
            const std::lock_guard guard(lock_);
            if (const auto found = entries_.find(file);
                found != entries_.end() && found->second.stamp == *stamp) {
                found->second.readSinceSweep = true;
                if (!found->second.text) {
                    return found->second.parsed;
                }
                known = found->second;
            }
        }
        const auto checkedAt = std::chrono::system_clock::now();
        auto read = readStampedFile(file);
        if (!read) {
            forget(file);
            return std::make_shared<const Parsed>(tl::unexpected(std::move(read.error())));
        }
        const bool recent = isRecent(read->stamp, checkedAt);
        if (known && known->stamp == read->stamp && *known->text == read->text) {
            if (!recent) {
                remember(file, {known->stamp, known->parsed, nullptr});
            }
            return known->parsed;
        }
        auto parsed = std::make_shared<const Parsed>(parse_(read->text, file));
        ++parses_;
        remember(file, {read->stamp, parsed,
                        recent ? std::make_shared<const std::string>(std::move(read->text)) : nullptr});
        return parsed;
    }

    // Forgets every file but these.
    void keepOnly(const std::set<std::filesystem::path>& files) {
        const std::lock_guard guard(lock_);
        std::erase_if(entries_, [&](const auto& entry) { return !files.contains(entry.first); });
    }

    // Forgets every file not read since the previous call: one that nobody asks for any more (deleted,
    // renamed, no longer named) does not stay for the life of the process.
    void forgetUnread() {
        const std::lock_guard guard(lock_);
        std::erase_if(entries_, [](const auto& entry) { return !entry.second.readSinceSweep; });
        for (auto& [file, entry] : entries_) {
            entry.readSinceSweep = false;
        }
    }

    // How many times a file has been parsed since the cache was made.
    std::uint64_t parses() const { return parses_; }

private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const Parsed> parsed;
        std::shared_ptr<const std::string> text; // kept while the stamp alone cannot vouch for the content
        bool readSinceSweep = true;
    };

    // Within this of the moment of reading, a later rewrite may still get the same modification time.
    static bool isRecent(const FileStamp& stamp, std::chrono::system_clock::time_point readAt) {
        constexpr std::chrono::seconds coarsestStamp{2};
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::nanoseconds(stamp.modifiedNs)));
        return modified > readAt - coarsestStamp;
    }

    void remember(const std::filesystem::path& file, Entry entry) {
        const std::lock_guard guard(lock_);
        entries_.insert_or_assign(file, std::move(entry));
    }

    void forget(const std::filesystem::path& file) {
        const std::lock_guard guard(lock_);
        entries_.erase(file);
    }

    const Parser parse_;
    std::mutex lock_; // guards entries_
    std::map<std::filesystem::path, Entry> entries_;
    std::atomic<std::uint64_t> parses_{0};
};

} // namespace fw
