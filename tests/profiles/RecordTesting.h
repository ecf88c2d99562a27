#pragma once

#include "base/JsonValue.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fw::testing {

// Reads a record from JSON text and writes it back; an unreadable record fails the test and gives null.
template <class T> Json readAndWrite(const std::string& text) {
    auto record = readJsonValue<T>(Json::parse(text), JsonPath());
    EXPECT_TRUE(record) << record.error().describe();
    return record ? writeJsonValue(*record) : Json();
}

template <class T> T read(const std::string& text) {
    auto record = readJsonValue<T>(Json::parse(text), JsonPath());
    EXPECT_TRUE(record) << record.error().describe();
    return record ? *record : T{};
}

// The description of the failure to read a record, or "(read)" when it unexpectedly reads.
template <class T> std::string readError(const std::string& text) {
    auto record = readJsonValue<T>(Json::parse(text), JsonPath());
    return record ? "(read)" : record.error().describe();
}

// Each word occurs in text after the one before it, as sorted members of written JSON do.
inline void expectInOrder(std::string_view text, std::initializer_list<std::string_view> words) {
    std::size_t from = 0;
    for (const auto word : words) {
        const auto at = text.find(word, from);
        EXPECT_NE(at, std::string_view::npos) << word << " is missing or out of order in\n" << text;
        from = at == std::string_view::npos ? from : at + word.size();
    }
}

} // namespace fw::testing
