/*
 * Stores named grid templates as one JSON file each in a single folder. list reads every file that
 * decodes into a grid and sorts the results by name, while save slugifies the name and writes the
 * file atomically.
 */
#include "profiles/GridTemplateStore.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "base/JsonText.h"
#include "base/Slug.h"
#include "base/UnicodeText.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

namespace fw {
namespace {

namespace fs = std::filesystem;

// Every failure (unreadable file, bad JSON, or no grid in it) becomes nothing, so list can pass
// the file over.
std::optional<GridSpec> readGrid(const fs::path& file) {
    const auto text = readFile(file);
    if (!text) {
        return std::nullopt;
    }
    const auto json = parseJson(*text);
    if (!json) {
        return std::nullopt;
    }
    auto grid = readJsonValue<GridSpec>(*json, JsonPath());
    return grid ? std::optional(std::move(*grid)) : std::nullopt;
}

} // namespace

GridTemplateStore::GridTemplateStore(fs::path dir)
    : dir_(std::move(dir)) {}

GridTemplateStore GridTemplateStore::inConfigFolder(const fs::path& configDir) {
    return GridTemplateStore(configDir / "grids");
}

std::vector<GridTemplate> GridTemplateStore::list() const {
    std::vector<GridTemplate> templates;
    std::error_code error;
    // The error_code forms never throw. A missing folder sets the error at once and lists nothing,
    // and an error partway through ends the loop with the templates found so far.
    for (fs::directory_iterator it(dir_, error), end; !error && it != end; it.increment(error)) {
        const fs::path& file = it->path();
        if (file.extension() != ".json") {
            continue;
        }
        if (auto grid = readGrid(file)) {
            templates.push_back({file.stem().string(), std::move(*grid)});
        }
    }
    // A stable sort keeps folder order for names that compare equal ignoring case.
    std::stable_sort(templates.begin(), templates.end(), [](const GridTemplate& a, const GridTemplate& b) {
        return localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return templates;
}

bool GridTemplateStore::save(const GridSpec& grid, std::string_view name) const {
    const std::string slug = slugify(name);
    if (slug.empty()) {
        return false;
    }
    std::error_code ignored;
    // Errors here are ignored: if the folder cannot be made, the write below fails and save
    // returns false.
    fs::create_directories(dir_, ignored);
    return writeFileAtomically(dir_ / (slug + ".json"), writePrettyJson(grid.toJson())).has_value();
}

} // namespace fw
