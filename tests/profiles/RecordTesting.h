#pragma once

#include "base/JsonValue.h"

#include <gtest/gtest.h>
#include <string>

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

} // namespace fw::testing
