#pragma once

#include "support/TemporaryFolder.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fw {

// Numbers written as a German desktop writes them ("1,5"), for as long as this lives: a locale with only
// its numbers defined, made with localedef in a private folder (this machine has no such locale
// installed) and set for LC_NUMERIC, as the program's toolkit sets the user's locale at its start. The
// earlier numbers come back at the end.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() {
        const auto source = folder_.put("comma.src", "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                                     "grouping 3;3\nEND LC_NUMERIC\n");
        const std::string make = "localedef -c -i '" + source.string() + "' -f UTF-8 '" +
                                 (folder_ / "comma").string() + "' >/dev/null 2>&1";
        // It warns, and says so in its status, of the categories the locale leaves out.
        [[maybe_unused]] const int status = std::system(make.c_str());
        if (!std::filesystem::exists(folder_ / "comma" / "LC_NUMERIC")) {
            missing_ = "localedef could not make a locale (it comes with the C library's tools)";
            return;
        }
        saved_ = std::setlocale(LC_NUMERIC, nullptr);
        const char* path = std::getenv("LOCPATH");
        const std::string keptPath = path ? path : "";
        ::setenv("LOCPATH", folder_.path().c_str(), 1);
        if (std::setlocale(LC_NUMERIC, "comma") == nullptr) {
            missing_ = "the made locale cannot be set";
        }
        if (path) {
            ::setenv("LOCPATH", keptPath.c_str(), 1);
        } else {
            ::unsetenv("LOCPATH");
        }
    }
    ~CommaDecimalLocale() {
        if (!saved_.empty()) {
            std::setlocale(LC_NUMERIC, saved_.c_str());
        }
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // Why the locale is not in effect; empty while it is.
    const std::string& missing() const { return missing_; }

private:
    TemporaryFolder folder_;
    std::string saved_;
    std::string missing_;
};

} // namespace fw
