#include "base/JsonText.h"

namespace fw {

JsonResult<Json> parseJson(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        return jsonFailure(JsonPath(), e.what());
    }
}

JsonResult<Json> parseJson5(std::string_view text) {
    try {
        return Json::parse(text, nullptr, true, true);
    } catch (const Json::exception& e) {
        return jsonFailure(JsonPath(), e.what());
    }
}

std::string writePrettyJson(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace); }

std::string writeCompactJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

} // namespace fw
