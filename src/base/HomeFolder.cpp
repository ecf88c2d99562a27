/*
 * Finds home folders and expands a leading tilde. homeFolder prefers a non-empty $HOME and
 * otherwise asks the user database by user id. expandingTilde uses homeFolder for a bare tilde and
 * the database by user name for "~name". Both database lookups go through databaseHome, which
 * sizes a buffer and treats a failed call, a missing entry or an empty home folder as unknown.
 */
#include "base/HomeFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace fw {
namespace {

// The user database entry's home folder; getpwnam_r and getpwuid_r keep their answer in our buffer, so
// any thread may ask.
template <class Lookup> std::optional<std::string> databaseHome(Lookup lookup) {
    // A non-positive answer means the system suggests no size, so 16384 bytes are used instead.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (lookup(&entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        !*found->pw_dir) {
        return std::nullopt;
    }
    return std::string(found->pw_dir);
}

} // namespace

std::optional<std::filesystem::path> homeFolder() {
    // An empty $HOME counts as unset, and the database is asked instead.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home);
    }
    const auto home = databaseHome([](passwd* entry, char* buffer, std::size_t size, passwd** found) {
        return getpwuid_r(getuid(), entry, buffer, size, found);
    });
    if (!home) {
        return std::nullopt;
    }
    return std::filesystem::path(*home);
}

std::string expandingTilde(std::string_view path) {
    if (!path.starts_with('~')) {
        return std::string(path);
    }
    // Example: "~bob/notes" has its slash at 4, so user is "bob" and rest is "/notes"; "~" alone
    // gives an empty user and an empty rest.
    const auto slash = path.find('/');
    const std::string user(
        path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1));
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    std::optional<std::string> home;
    // The bare tilde goes through homeFolder, so it honours $HOME just as homeFolder does.
    if (user.empty()) {
        const auto own = homeFolder();
        home = own ? std::optional(own->string()) : std::nullopt;
    } else {
        home = databaseHome([&user](passwd* entry, char* buffer, std::size_t size, passwd** found) {
            return getpwnam_r(user.c_str(), entry, buffer, size, found);
        });
    }
    // An unknown user or home leaves the text as written, tilde included.
    if (!home) {
        return std::string(path);
    }
    // A home folder of "/" must not turn "~/x" into "//x".
    if (home->ends_with('/') && rest.starts_with('/')) {
        home->pop_back();
    }
    // Example: home "/home/bob" and rest "/notes" give "/home/bob/notes".
    return *home + std::string(rest);
}

} // namespace fw
