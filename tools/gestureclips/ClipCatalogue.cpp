/*
 * Lists the demonstration clips to make from the editor schema. For each trigger kind with a
 * video, it builds every combination of its fields' choices and drops combinations holding an
 * enumeration option that cannot be picked. It then asks the kind for each remaining combination's
 * video name and keeps the first request for each name. Collecting the requests in a std::map
 * sorts them by name.
 */
#include "gestureclips/ClipCatalogue.h"

#include "base/Overloaded.h"
#include "editor/model/EditorSchema.h"

#include <map>

namespace fw {
namespace {

// The values a field can take that change what a clip shows; none for fields that never name a clip
// (thresholds, hold times, device scopes).
std::vector<FieldValue> choices(const FieldSpec& field) {
    // The range is inclusive, so 1..3 yields 1, 2 and 3; if min exceeds max, the field has no
    // choices and is skipped.
    return std::visit(Overloaded{[](const FieldKinds::Int& range) {
                                     std::vector<FieldValue> all;
                                     for (std::int64_t n = range.min; n <= range.max; ++n) {
                                         all.emplace_back(n);
                                     }
                                     return all;
                                 },
                                 [](const FieldKinds::Enumeration& options) {
                                     std::vector<FieldValue> all;
                                     for (const auto& option : options.options) {
                                         all.emplace_back(option.value);
                                     }
                                     return all;
                                 },
                                 [](const FieldKinds::Bool&) {
                                     return std::vector<FieldValue>{false, true};
                                 },
                                 [](const auto&) { return std::vector<FieldValue>(); }},
                      field.kind);
}

// Whether every enumeration value is one the user can pick beside the other values.
bool choosable(const TriggerKind& kind, const FieldValues& values) {
    for (const auto& field : kind.fields) {
        const auto* options = std::get_if<FieldKinds::Enumeration>(&field.kind);
        const auto value = stringValue(values, field.key);
        // Fields that are not enumerations, or have no string value in this combination, impose no
        // limit.
        if (options == nullptr || !value) {
            continue;
        }
        for (const auto& option : options->options) {
            // isEnabled receives the whole combination, so an option's availability can depend on
            // the other fields' values.
            if (option.value == *value && !option.isEnabled(values)) {
                return false;
            }
        }
    }
    return true;
}

// Every combination of the fields' choices, one field after the other.
std::vector<FieldValues> combinations(const TriggerKind& kind) {
    // Starting from one empty set lets each field multiply the list: an on/off field followed by a
    // three-option enumeration gives 2 × 3 = 6 combinations.
    std::vector<FieldValues> all{FieldValues()};
    for (const auto& field : kind.fields) {
        const std::vector<FieldValue> values = choices(field);
        if (values.empty()) {
            continue;
        }
        std::vector<FieldValues> next;
        for (const auto& partial : all) {
            for (const auto& value : values) {
                FieldValues more = partial;
                more.insert_or_assign(field.key, value);
                next.push_back(std::move(more));
            }
        }
        all = std::move(next);
    }
    return all;
}

} // namespace

std::vector<ClipRequest> clipCatalogue(const EditorSchema& schema) {
    std::map<std::string, ClipRequest> byName;
    for (const auto& kind : schema.triggers()) {
        if (!kind.hasVideo) {
            continue;
        }
        for (auto& values : combinations(kind)) {
            if (!choosable(kind, values)) {
                continue;
            }
            // Combinations that produce no name are skipped. When several produce the same name,
            // the earliest in enumeration order keeps it.
            if (auto name = kind.videoName(values); name && !byName.contains(*name)) {
                byName.emplace(*name, ClipRequest{*name, kind.id, std::move(values)});
            }
        }
    }
    std::vector<ClipRequest> catalogue;
    // Iterating the map in key order hands the catalogue out sorted by clip name.
    for (auto& [name, request] : byName) {
        catalogue.push_back(std::move(request));
    }
    return catalogue;
}

} // namespace fw
