#pragma once

#include "editor/model/FieldSpec.h"
#include "editor/model/FieldValue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// One trigger kind (Record = TriggerSpec) or action kind (Record = ActionSpec): its fields, its words and
// its conversions between a values dictionary and the stored record. Built once with its table and never
// changed; the functions depend only on their arguments and on what the table was built with.
template <class Record> struct KindSpec {
    std::string id; // unique within its table
    std::string name;
    std::string help;
    std::vector<FieldSpec> fields;
    bool hasVideo = false;
    // The base name of the demonstration clip for these values; none when no clip applies.
    std::function<std::optional<std::string>(const FieldValues&)> videoName = [](const FieldValues&) {
        return std::optional<std::string>();
    };
    // A verb phrase that fits "When you … , Fernwright will … ."
    std::function<std::string(const FieldValues&)> describe;
    // Equal identities mean the same trigger (or the same action).
    std::function<std::string(const FieldValues&)> identity;
    // The values of a stored record of this kind; none for a record of another kind.
    std::function<std::optional<FieldValues>(const Record&)> toValues;
    // Always a record: absent values take the kind's defaults.
    std::function<Record(const FieldValues&)> fromValues;
    // Values that lack what the kind cannot do without (a key, a button, a file) are never saved: a
    // default there would stand for something the user never chose.
    std::function<bool(const FieldValues&)> isComplete = [](const FieldValues&) { return true; };
    // The binding's sentence while isComplete fails: what finishes it, and that until then it neither fires
    // nor is saved. Empty where the kind's fields say so themselves.
    std::string whileIncomplete{};

    const FieldSpec* field(std::string_view key) const {
        for (const auto& f : fields) {
            if (f.key == key) {
                return &f;
            }
        }
        return nullptr;
    }
};

} // namespace fw
