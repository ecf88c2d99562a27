/*
 * Resolves paths that come from a profile against its folder and copies scripts into the folder's
 * "scripts" subfolder. pathInsideFolder first checks the joined path lexically, then resolves
 * links in what exists of its parent folder and checks that result again. bundleScript picks a
 * free name or one holding the same bytes, and passes that name through pathInsideFolder before it
 * copies anything.
 */
#include "editor/model/ProfilePaths.h"

#include "base/FileIo.h"
#include "base/Slug.h"

#include <system_error>

namespace fw {
namespace fs = std::filesystem;

namespace {

// Whether `path` is `folder` or lies below it, compared component by component.
bool isWithin(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        // A folder written with a trailing separator ends in an empty element; reaching it means
        // every named component before it matched, so folder "/p/" contains path "/p/x".
        if (f->empty() && std::next(f) == folder.end()) {
            return true; // a trailing separator
        }
        if (p == path.end() || *p != *f) {
            return false;
        }
    }
    // Every folder component matched, so the path is the folder itself or continues below it.
    return true;
}

// When either read yields nothing the files count as different, so an unreadable file already in
// place is skipped, never reused.
bool sameBytes(const fs::path& a, const fs::path& b) {
    const auto first = readFile(a);
    const auto second = readFile(b);
    return first && second && *first == *second;
}

} // namespace

std::optional<fs::path> pathInsideFolder(const fs::path& folder, std::string_view relative) {
    const fs::path given(relative);
    // These are refused before joining, because an absolute path would replace the folder under
    // operator/.
    if (relative.empty() || given.is_absolute() || relative.starts_with('~')) {
        return std::nullopt;
    }
    const fs::path root = folder.lexically_normal();
    const fs::path joined = (root / given).lexically_normal();
    // Lexical check: "../x" normalises above the root and is refused, and so is a path equal to
    // the root itself.
    if (!isWithin(joined, root) || joined == root) {
        return std::nullopt;
    }
    // A linked folder on the way may lead elsewhere; what exists of the path must resolve inside too.
    std::error_code error;
    const fs::path realRoot = fs::weakly_canonical(root, error);
    if (error) {
        return std::nullopt;
    }
    // Only the parent is resolved, because the final component may not exist yet; weakly_canonical
    // resolves the leading part that exists and appends the rest lexically.
    const fs::path realPath = fs::weakly_canonical(joined.parent_path(), error);
    if (error || !isWithin(realPath, realRoot)) {
        return std::nullopt;
    }
    // The lexical path is returned, not the resolved one.
    return joined;
}

std::string sequenceFileSlug(std::string_view name) {
    std::string slug = slugify(name);
    return slug.empty() ? "sequence" : slug;
}

std::optional<std::string> bundleScript(const fs::path& source, const fs::path& profileDir) {
    std::error_code error;
    if (!fs::is_regular_file(source, error)) {
        return std::nullopt;
    }
    const fs::path scripts = profileDir / "scripts";
    fs::create_directories(scripts, error);
    const std::string stem = source.stem().string();
    const std::string extension = source.extension().string(); // with its dot, or empty
    std::string name = source.filename().string();
    // The loop stops at the first name that is free or holds the source's bytes, so bundling the
    // same script twice gives the same name. With a different "run.sh" and "run-2.sh" already
    // there, "run.sh" becomes "run-3.sh".
    for (int n = 2; fs::exists(scripts / name, error) && !sameBytes(scripts / name, source); ++n) {
        name = stem + "-" + std::to_string(n) + extension;
    }
    const auto inside = pathInsideFolder(profileDir, "scripts/" + name);
    if (!inside) {
        return std::nullopt; // a "scripts" link that leads out of the profile
    }
    const fs::path& target = *inside;
    // An existing target is the identical file the loop stopped at, so only a missing target is
    // copied.
    if (!fs::exists(target, error) && !fs::copy_file(source, target, error)) {
        return std::nullopt;
    }
    // The reused file is made executable as well; a failure here is ignored and the name is still
    // returned.
    fs::permissions(target, fs::perms(0755), fs::perm_options::replace, error);
    return "scripts/" + name;
}

} // namespace fw
