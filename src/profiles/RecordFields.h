#pragma once

#include "base/JsonObjectReader.h"
#include "base/JsonObjectWriter.h"
#include "base/JsonText.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// A record names its JSON members once, in a static template that both reading and writing walk:
//
//     template <class Self, class Fields> static void fields(Self& self, Fields& f) {
//         f.required("device", self.device);
//         f.optional("sourceDevice", self.sourceDevice);
//     }
//
// so a member can never be read under one name and written under another. readRecord and writeRecord
// then give the record its fromJson and toJson.

class FieldReader {
public:
    explicit FieldReader(JsonObjectReader& reader)
        : reader_(reader) {}

    template <class T> void required(std::string_view key, T& out) { reader_.required(key, out); }
    template <class T> void optional(std::string_view key, std::optional<T>& out) {
        reader_.optional(key, out);
    }

    // Read when present; otherwise the member keeps the value it was initialised with.
    template <class T> void defaulted(std::string_view key, T& out) {
        if (reader_.has(key)) {
            reader_.required(key, out);
        }
    }

    // A list that counts as empty when absent and is left out when written empty.
    template <class T> void omittedWhenEmpty(std::string_view key, std::vector<T>& out) {
        defaulted(key, out);
    }

    // Read when present, else `fallback`; left out when written with the fallback value.
    template <class T> void omittedWhenDefault(std::string_view key, T& out, const T& fallback) {
        if (reader_.has(key)) {
            reader_.required(key, out);
        } else {
            out = fallback;
        }
    }

private:
    JsonObjectReader& reader_;
};

class FieldWriter {
public:
    template <class T> void required(std::string_view key, const T& value) { writer_.set(key, value); }
    template <class T> void optional(std::string_view key, const std::optional<T>& value) {
        writer_.optional(key, value);
    }
    template <class T> void defaulted(std::string_view key, const T& value) { writer_.set(key, value); }
    template <class T> void omittedWhenEmpty(std::string_view key, const std::vector<T>& value) {
        if (!value.empty()) {
            writer_.set(key, value);
        }
    }

    template <class T> void omittedWhenDefault(std::string_view key, const T& value, const T& fallback) {
        if (value != fallback) {
            writer_.set(key, value);
        }
    }

    Json take() { return writer_.take(); }

private:
    JsonObjectWriter writer_;
};

// Reads the members of T from an object into a default-constructed T.
template <class T> JsonResult<T> readRecord(const Json& j, const JsonPath& at) {
    JsonObjectReader reader(j, at);
    T value{};
    FieldReader fields(reader);
    T::fields(value, fields);
    return reader.finish(std::move(value));
}

template <class T> Json writeRecord(const T& value) {
    FieldWriter fields;
    T::fields(value, fields);
    return fields.take();
}

// Files people may edit by hand (profile.json, key-sequence files) are read with JSON5 accepted and written
// pretty-printed with sorted members.
template <class T> JsonResult<T> readDocument(std::string_view text) {
    return parseJson5(text).and_then([](const Json& j) { return T::fromJson(j, JsonPath()); });
}

template <class T> std::string writeDocument(const T& value) {
    return writePrettyJson(value.toJson());
}

} // namespace fw
