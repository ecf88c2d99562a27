/*
 * Reads and writes the scalar codecs. Each read checks the JSON type before calling get, so a
 * mismatch becomes a JsonError at the value's path instead of a library exception.
 */
#include "base/JsonValue.h"

namespace fw {

JsonResult<bool> JsonCodec<bool>::read(const Json& j, const JsonPath& at) {
    if (!j.is_boolean()) {
        return jsonFailure(at, "expected true or false");
    }
    return j.get<bool>();
}

JsonResult<std::string> JsonCodec<std::string>::read(const Json& j, const JsonPath& at) {
    if (!j.is_string()) {
        return jsonFailure(at, "expected a string");
    }
    return j.get<std::string>();
}

// is_number is true for integers too, so 3 reads as 3.0; NaN and infinities are refused.
JsonResult<double> JsonCodec<double>::read(const Json& j, const JsonPath& at) {
    if (!j.is_number()) {
        return jsonFailure(at, "expected a number");
    }
    const double value = j.get<double>();
    if (!std::isfinite(value)) {
        return jsonFailure(at, "number is not finite");
    }
    return value;
}

Json JsonCodec<double>::write(double value) {
    // Records only ever hold finite numbers (reading refuses the others); null is never written for one.
    return std::isfinite(value) ? Json(value) : Json(0.0);
}

// nlohmann keeps non-negative parsed integers as unsigned, and is_number_integer is true for those
// as well, so the signed case excludes them and the unsigned case checks the upper bound.
JsonResult<std::int64_t> JsonCodec<std::int64_t>::read(const Json& j, const JsonPath& at) {
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        return j.get<std::int64_t>();
    }
    if (j.is_number_unsigned()) {
        const auto value = j.get<std::uint64_t>();
        // Example: 9223372036854775808 parses as unsigned, is one past the int64 maximum, and is
        // refused.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return jsonFailure(at, "integer does not fit in 64 bits");
        }
        return static_cast<std::int64_t>(value);
    }
    // Example: "1e3" reads as 1000, while "2.5" is refused as not an integer.
    if (j.is_number_float()) {
        // An integral number written with a fraction or exponent ("3.0", "1e3") still names an integer.
        const double value = j.get<double>();
        if (!std::isfinite(value) || std::trunc(value) != value) {
            return jsonFailure(at, "expected an integer");
        }
        // Both bounds are ±2^63, which a double holds exactly; the upper test uses >= because the
        // int64 maximum itself has no exact double.
        if (value < -9223372036854775808.0 || value >= 9223372036854775808.0) {
            return jsonFailure(at, "integer does not fit in 64 bits");
        }
        return static_cast<std::int64_t>(value);
    }
    return jsonFailure(at, "expected an integer");
}

} // namespace fw
