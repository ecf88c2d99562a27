#pragma once

#include <set>
#include <string>
#include <string_view>

namespace fw {

// The file-name stem made from a name the user typed (a grid template's file): the name lower-cased, every
// user-perceived character that is neither a letter nor a number in any script replaced by "-", runs of
// "-" collapsed and none left at either end. "Wide Left & Right!" gives "wide-left-right", "Café Noir"
// gives "café-noir"; a name of blanks and punctuation only gives the empty text.
std::string slugify(std::string_view name);

// A new profile id made from a profile name: its slug, "profile" when that is empty, and while the id is
// taken the first of id + "-2", id + "-3", ... that is free.
std::string uniqueSlug(std::string_view name, const std::set<std::string>& taken);

} // namespace fw
