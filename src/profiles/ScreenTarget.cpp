/*
 * Reads and writes a ScreenTarget as a JSON object whose "mode" names the kind, with the stored
 * display under "screen" only for "specific". Reading starts from the window-screen default and
 * replaces it only for the two other modes.
 */
#include "profiles/ScreenTarget.h"

#include "base/JsonObjectReader.h"
#include "base/JsonObjectWriter.h"

#include <string>

namespace fw {
namespace {

constexpr const char* modeKey = "mode";
constexpr const char* screenKey = "screen";

} // namespace

JsonResult<ScreenTarget> ScreenTarget::fromJson(const Json& j, const JsonPath& at) {
    JsonObjectReader r(j, at);
    std::string mode;
    r.required(modeKey, mode);
    ScreenTarget target;
    if (mode == "pointer") {
        target = pointerScreen();
    } else if (mode == "specific") {
        Specific specific;
        r.required(screenKey, specific.screen);
        target = {specific};
    }
    // The reader's finish decides the result: the target as built, or the failure collected by the
    // required reads above.
    return r.finish(target);
}

Json ScreenTarget::toJson() const {
    JsonObjectWriter w;
    if (const auto* specific = std::get_if<Specific>(&kind)) {
        w.set(modeKey, std::string("specific")).set(screenKey, specific->screen);
    } else if (std::holds_alternative<PointerScreen>(kind)) {
        w.set(modeKey, std::string("pointer"));
    } else {
        // Reading gives the window's screen for "window" and for any unknown mode.
        w.set(modeKey, std::string("window"));
    }
    return w.take();
}

} // namespace fw
