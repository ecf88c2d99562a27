#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace fw {

// One profile as the store lists it.
struct ProfileInfo {
    std::string id;   // the name of its folder under profiles/
    std::string name; // the name in its profile.json, else the id
    bool enabled = true;
    std::int64_t position = 0; // 0 is the highest priority
    std::filesystem::path dir; // baseDir/profiles/<id>/
    bool operator==(const ProfileInfo&) const = default;
};

} // namespace fw
