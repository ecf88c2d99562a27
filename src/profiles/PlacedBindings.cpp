#include "profiles/PlacedBindings.h"

#include "base/JoinedPath.h"

#include <string>

namespace fw {
namespace {

// An empty path names no file. Placed inside the folder it would name the folder itself, and a script action
// would try to run the folder where its executor says that no file was chosen.
bool isRelative(const std::string& file) {
    return !file.empty() && !file.starts_with('/') && !file.starts_with('~');
}

// Calls visit with each file path of the binding that the merge places inside the profile's folder.
template <class Binding, class Visit> void visitFiles(Binding& binding, Visit visit) {
    if (auto* sequence = std::get_if<KeySequenceTrigger>(&binding.trigger.kind)) {
        visit(sequence->file);
    }
    if (auto* shell = std::get_if<ShellFileAction>(&binding.action.kind)) {
        visit(shell->file);
    } else if (auto* script = std::get_if<AppleScriptFileAction>(&binding.action.kind)) {
        visit(script->file);
    }
}

} // namespace

ProfileBinding absolutized(ProfileBinding binding, const std::filesystem::path& dir) {
    visitFiles(binding, [&](std::string& file) {
        if (isRelative(file)) {
            file = joinedPath(dir, file);
        }
    });
    return binding;
}

PlacedBindings placedBindings(const std::shared_ptr<const ParsedFileCache<Profile>::Parsed>& file,
                              const std::filesystem::path& dir) {
    auto placed = std::make_shared<std::vector<MergedBindings::Record>>();
    placed->reserve((*file)->bindings.size());
    for (const ProfileBinding& binding : (*file)->bindings) {
        bool relative = false;
        visitFiles(binding, [&](const std::string& path) { relative = relative || isRelative(path); });
        if (relative) {
            placed->push_back(std::make_shared<const ProfileBinding>(absolutized(binding, dir)));
        } else {
            placed->push_back(MergedBindings::Record(file, &binding));
        }
    }
    return placed;
}

} // namespace fw
