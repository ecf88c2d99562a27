/*
 * Builds enumeration choices that are always enabled, with no enabledWhen test and no disabled
 * reason, either one at a time or one per text, where each text serves as both value and label.
 */
#include "editor/model/FieldKind.h"

namespace fw {

EnumOption enumOption(std::string value, std::string label) {
    return EnumOption{
        .value = std::move(value), .label = std::move(label), .enabledWhen = {}, .disabledReason = {}};
}

std::vector<EnumOption> enumOptions(const std::vector<std::string>& texts) {
    std::vector<EnumOption> options;
    options.reserve(texts.size());
    for (const auto& text : texts) {
        options.push_back(enumOption(text, text));
    }
    return options;
}

} // namespace fw
