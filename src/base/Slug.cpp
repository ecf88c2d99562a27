#include "base/Slug.h"

#include "base/UnicodeText.h"

namespace fw {

std::string slugify(std::string_view name) {
    std::string slug;
    bool separatorDue = false;
    for (const std::string& character : graphemes(lowercased(name))) {
        // A character counts as its base: "é" written as "e" and a combining accent is a letter.
        const char32_t base = firstCodePoint(character);
        if (!isLetter(base) && !isNumber(base)) {
            separatorDue = true;
            continue;
        }
        if (separatorDue && !slug.empty()) {
            slug += '-';
        }
        separatorDue = false;
        slug += character;
    }
    return slug;
}

std::string uniqueSlug(std::string_view name, const std::set<std::string>& taken) {
    std::string slug = slugify(name);
    if (slug.empty()) {
        slug = "profile";
    }
    std::string candidate = slug;
    for (int counter = 2; taken.contains(candidate); ++counter) {
        candidate = slug + "-" + std::to_string(counter);
    }
    return candidate;
}

} // namespace fw
