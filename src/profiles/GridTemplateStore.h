#pragma once

#include "profiles/GridSpec.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// A grid the user saved under a name, shared by all profiles. Its identity is its name.
struct GridTemplate {
    std::string name;
    GridSpec grid;

    const std::string& id() const { return name; }
    bool operator==(const GridTemplate&) const = default;
};

// The user's grid templates: one file per template, "<slug>.json", whose whole content is the grid's JSON
// object. A listed template's name is its file name without ".json", so a template saved as "My Grid"
// lists as "my-grid". Main thread only.
class GridTemplateStore {
public:
    // Keeps the templates in dir (created by the first save).
    explicit GridTemplateStore(std::filesystem::path dir);
    // The user's templates: the folder "grids" of the configuration folder configDir.
    static GridTemplateStore inConfigFolder(const std::filesystem::path& configDir);

    // Every readable template, sorted by name as people expect (ignoring case), names that compare equal
    // in the order of the folder listing. Files that are not "*.json", cannot be read or do not hold a grid
    // in strict JSON are passed over and left in place; a missing folder lists nothing.
    std::vector<GridTemplate> list() const;

    // Writes grid under the slug of name, atomically, replacing a template of the same slug. False, and
    // nothing written, for a name without a letter or a digit, or when the file cannot be written.
    bool save(const GridSpec& grid, std::string_view name) const;

private:
    std::filesystem::path dir_;
};

} // namespace fw
