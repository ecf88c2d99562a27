// Writes the generated mixed profile into a folder, for the benchmarks that run the built program; each
// further argument is one binding, as JSON, added after the generated ones.
//
//     fw_mixed_profile DIR [BINDING_JSON...]
#include "base/JsonText.h"
#include "generated/MixedProfile.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [BINDING_JSON...]\n", argv[0]);
        return 2;
    }
    fw::Json extra = fw::Json::array();
    for (int i = 2; i < argc; ++i) {
        auto binding = fw::parseJson(argv[i]);
        if (!binding) {
            std::fprintf(stderr, "not a binding: %s\n", argv[i]);
            return 2;
        }
        extra.push_back(*binding);
    }
    fw::writeMixedProfile(argv[1], 0, extra);
    return 0;
}
