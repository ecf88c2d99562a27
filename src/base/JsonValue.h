/*
 * Maps each C++ value type to JSON and back through JsonCodec specialisations chosen by type or
 * concept. Records use their own fromJson and toJson. Booleans, text, doubles and 64-bit integers
 * have fixed codecs. Narrower integers read as 64-bit and then check their range, and string
 * enumerations go through EnumStrings. Vectors and string-keyed maps recurse through readJsonValue
 * for every item, each with its own extended path. A container read stops at the first bad item,
 * and that item's error carries its full path.
 */
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/EnumStrings.h"
#include "base/JsonError.h"

namespace fw {

// How one value type maps to and from JSON. Records provide static fromJson(json, path) and toJson();
// string enumerations use their EnumStrings; numbers, text, Booleans, lists and string-keyed maps are
// handled here. Every record reader in the program goes through readJsonValue, so the number rules
// (finite doubles, integers that fit 64 bits) hold everywhere.
template <class T> struct JsonCodec;

template <class T>
JsonResult<T> readJsonValue(const Json& j, const JsonPath& at) {
    // The single entry for reading any value; which codec runs is decided at compile time by T.
    return JsonCodec<T>::read(j, at);
}

template <class T> Json writeJsonValue(const T& value) { return JsonCodec<T>::write(value); }

// The return types must match exactly: a fromJson returning anything other than JsonResult<T>, or
// a toJson returning anything other than Json, does not make a type a record.
template <class T>
concept JsonRecord = requires(const T& value, const Json& j, const JsonPath& at) {
    { T::fromJson(j, at) } -> std::same_as<JsonResult<T>>;
    { value.toJson() } -> std::same_as<Json>;
};

template <JsonRecord T> struct JsonCodec<T> {
    static JsonResult<T> read(const Json& j, const JsonPath& at) { return T::fromJson(j, at); }
    static Json write(const T& value) { return value.toJson(); }
};

template <> struct JsonCodec<bool> {
    static JsonResult<bool> read(const Json& j, const JsonPath& at);
    static Json write(bool value) { return value; }
};

template <> struct JsonCodec<std::string> {
    static JsonResult<std::string> read(const Json& j, const JsonPath& at);
    static Json write(const std::string& value) { return value; }
};

template <> struct JsonCodec<double> {
    static JsonResult<double> read(const Json& j, const JsonPath& at);
    static Json write(double value);
};

template <> struct JsonCodec<std::int64_t> {
    static JsonResult<std::int64_t> read(const Json& j, const JsonPath& at);
    static Json write(std::int64_t value) { return value; }
};

// Narrower integer members (counts, key codes) read as 64-bit integers and then check their range.
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, std::int64_t>)
struct JsonCodec<T> {
    // std::in_range compares the values mathematically, so reading 300 into std::uint8_t, or -1
    // into an unsigned type, gives "integer 300 is out of range" or "integer -1 is out of range".
    static JsonResult<T> read(const Json& j, const JsonPath& at) {
        auto wide = JsonCodec<std::int64_t>::read(j, at);
        if (!wide) {
            return tl::unexpected(wide.error());
        }
        if (!std::in_range<T>(*wide)) {
            return jsonFailure(at, "integer " + std::to_string(*wide) + " is out of range");
        }
        return static_cast<T>(*wide);
    }
    // Written widened to int64_t, so every integer member writes as a JSON integer.
    static Json write(T value) { return static_cast<std::int64_t>(value); }
};

template <StringEnum E> struct JsonCodec<E> {
    // The text must be one of the enumeration's known names; any other string is refused along
    // with its value.
    static JsonResult<E> read(const Json& j, const JsonPath& at) {
        if (!j.is_string()) {
            return jsonFailure(at, "expected a string");
        }
        // A reference avoids copying the text, and the type was checked just above.
        const auto& text = j.get_ref<const std::string&>();
        if (auto value = fromString<E>(text)) {
            return *value;
        }
        return jsonFailure(at, "unknown value '" + text + "'");
    }
    static Json write(E value) { return std::string(toString(value)); }
};

template <class T> struct JsonCodec<std::vector<T>> {
    static JsonResult<std::vector<T>> read(const Json& j, const JsonPath& at) {
        if (!j.is_array()) {
            return jsonFailure(at, "expected an array");
        }
        std::vector<T> items;
        // Reserves from the array's size; an early failure returns before the vector is filled.
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Each item gets its own index path, so a bad third item reports as "...[2]".
            auto item = readJsonValue<T>(j[i], at.index(i));
            if (!item) {
                return tl::unexpected(item.error());
            }
            items.push_back(std::move(*item));
        }
        return items;
    }
    static Json write(const std::vector<T>& items) {
        Json out = Json::array();
        for (const auto& item : items) {
            out.push_back(writeJsonValue(item));
        }
        return out;
    }
};

template <class T> struct JsonCodec<std::map<std::string, T>> {
    static JsonResult<std::map<std::string, T>> read(const Json& j, const JsonPath& at) {
        if (!j.is_object()) {
            return jsonFailure(at, "expected an object");
        }
        std::map<std::string, T> items;
        // Visits the object's members in nlohmann's key order; each item's path names its member
        // key.
        for (const auto& [key, value] : j.items()) {
            auto item = readJsonValue<T>(value, at.member(key));
            if (!item) {
                return tl::unexpected(item.error());
            }
            // Keys of a nlohmann object are unique, so emplace never meets one already in the map.
            items.emplace(key, std::move(*item));
        }
        return items;
    }
    static Json write(const std::map<std::string, T>& items) {
        Json out = Json::object();
        for (const auto& [key, value] : items) {
            // std::map yields its keys in order, so the object is written with sorted keys.
            out[key] = writeJsonValue(value);
        }
        return out;
    }
};

} // namespace fw
