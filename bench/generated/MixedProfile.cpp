/*
 * Writes a generated profile folder: profile.json holding mixedBindingCount bindings plus any
 * extra ones, and one file under sequences/ for each key-sequence binding. writeMixedProfile
 * builds the list through mixedBinding, which writes sequence files as a side effect.
 */
#include "generated/MixedProfile.h"

#include "base/AtomicFile.h"
#include "base/JsonText.h"

#include <string>

namespace fw {

namespace {

namespace fs = std::filesystem;

Json mixedBinding(int i, int variant, const fs::path& dir) {
    // Twenty-slot cycle: 0–8 key press, 9–12 gesture, 13–16 mouse button, 17–19 key sequence.
    const int slot = i % 20;
    // Each variant shifts key codes by a whole count, so variants never share one; i=3, variant 1
    // gives 1003.
    const int code = i + variant * mixedBindingCount;
    Json trigger;
    if (slot < 9) {
        trigger = {{"type", "keyPress"}, {"keyCode", code}, {"modifiers", {"control", "option"}}};
        // Only slots 0 and 1 are scoped to the application.
        if (slot < 2) {
            trigger["app"] = "org.example.editor";
        }
    } else if (slot < 13) {
        trigger = {{"type", "gesture"},
                   {"device", "trackpad"},
                   {"fingers", 2 + i % 4},
                   {"direction", slot % 2 == 0 ? "up" : "left"}};
    } else if (slot < 17) {
        trigger = {{"type", "mouseButton"}, {"button", 3 + i % 5}, {"clicks", 1 + i % 3}};
    } else {
        const std::string file = "sequences/s" + std::to_string(i) + ".json";
        const Json keys = {{{"keyCode", code}, {"modifiers", {"control"}}, {"downAt", 0}},
                           {{"keyCode", 1}, {"downAt", 0.1}}};
        writeFileAtomically(dir / file, writePrettyJson({{"name", file}, {"keystrokes", keys}}));
        trigger = {{"type", "keySequence"}, {"file", file}};
    }
    return {{"trigger", trigger},
            {"action", {{"type", "shellFile"}, {"file", "scripts/run.sh"}, {"args", std::to_string(i)}}},
            {"hud", {{"title", "Binding " + std::to_string(i)}, {"duration", 1.5}}},
            {"name", "Binding " + std::to_string(i)}};
}

} // namespace

void writeMixedProfile(const fs::path& dir, int variant, const Json& extra) {
    // Must exist before mixedBinding writes sequence files into it.
    fs::create_directories(dir / "sequences");
    Json bindings = Json::array();
    for (int i = 0; i < mixedBindingCount; ++i) {
        bindings.push_back(mixedBinding(i, variant, dir));
    }
    // Extra bindings are appended unchecked, after the generated ones.
    for (const Json& binding : extra) {
        bindings.push_back(binding);
    }
    writeFileAtomically(dir / "profile.json", writePrettyJson({{"name", "Mixed"}, {"bindings", bindings}}));
}

} // namespace fw
