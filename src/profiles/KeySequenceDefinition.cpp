/*
 * Reads and writes key-sequence files. load reads a file's text and hands it to decode, which
 * parses it through fromText and turns any parse failure into one line naming the file. save
 * creates the file's folder before writing the text atomically. fromJson reads the record as
 * declared, then fills autoNamed from the name's pattern when the file leaves that member out.
 */
#include "profiles/KeySequenceDefinition.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"

#include <algorithm>
#include <system_error>

namespace fw {
namespace {

// ASCII lowercase letters and digits only, so "A" or "_" fails.
bool isLowerAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

// "sequence-a1b2c3" passes: the rest, "a1b2c3", is six lowercase letters and digits.
// "sequence-A1B2C3" and "sequence-a1b2c3d" fail.
bool KeySequenceDefinition::isAutomaticName(std::string_view name) {
    constexpr std::string_view prefix = "sequence-";
    if (!name.starts_with(prefix)) {
        return false;
    }
    const auto rest = name.substr(prefix.size());
    return rest.size() == 6 && std::all_of(rest.begin(), rest.end(), isLowerAlphanumeric);
}

JsonResult<KeySequenceDefinition> KeySequenceDefinition::fromJson(const Json& j, const JsonPath& at) {
    auto definition = readRecord<KeySequenceDefinition>(j, at);
    // Runs only after a successful read, and only when the member is absent. An explicit
    // "autoNamed", even false, is kept whatever the name looks like.
    if (definition && !JsonObjectReader(j, at).has("autoNamed")) {
        definition->autoNamed = isAutomaticName(definition->name);
    }
    return definition;
}

tl::expected<KeySequenceDefinition, std::string>
KeySequenceDefinition::load(const std::filesystem::path& path) {
    return readFile(path).and_then([&](const std::string& text) { return decode(text, path); });
}

tl::expected<KeySequenceDefinition, std::string>
KeySequenceDefinition::decode(std::string_view text, const std::filesystem::path& path) {
    auto definition = fromText(text);
    if (!definition) {
        return tl::unexpected(fileFailure("cannot read", path, definition.error().describe()));
    }
    return std::move(*definition);
}

tl::expected<void, std::string> KeySequenceDefinition::save(const std::filesystem::path& path) const {
    // A bare file name has no parent, so nothing is created. An existing folder is no error, and
    // with the error_code overload a failure comes back as a message instead of throwing.
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return tl::unexpected(fileFailure("cannot write", path, error.message()));
        }
    }
    return writeFileAtomically(path, toText());
}

} // namespace fw
