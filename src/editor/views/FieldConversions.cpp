/*
 * Pure conversions between stored field values and what field rows show or store. Each one reads
 * or writes only the key it is given. Integer rows clamp into their kind's range. Number rows
 * parse and print in the given locale. Modifier lists are kept in one fixed order.
 */
#include "editor/views/FieldConversions.h"

#include "base/ClampedInteger.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fw::FieldConversions {

std::int64_t shownInt(const FieldValues& values, std::string_view key, const FieldKinds::Int& range) {
    std::optional<std::int64_t> stored = intValue(values, key);
    if (!stored) {
        // A double is tried only when no integer is stored; clampedInteger makes it a whole number
        // before the range clamp.
        if (const auto number = doubleValue(values, key)) {
            stored = clampedInteger<std::int64_t>(*number);
        }
    }
    // For example, a stored 150 with the range 0…100 shows 100; an absent key shows 0.
    return std::clamp(stored.value_or(range.min), range.min, range.max);
}

void step(FieldValues& values, std::string_view key, const FieldKinds::Int& range, int direction) {
    const std::int64_t shown = shownInt(values, key, range);
    // Compared before moving, so a range that ends at the integer's own limits never overflows.
    std::int64_t next = shown;
    // Only the sign of direction counts. At a limit, or with direction 0, the value stays where it
    // is.
    if (direction > 0 && shown < range.max) {
        next = shown + 1;
    } else if (direction < 0 && shown > range.min) {
        next = shown - 1;
    }
    // The key is always written, even when nothing moved: an absent key becomes range.min stored
    // explicitly, and a stored double becomes an integer.
    values.insert_or_assign(std::string(key), FieldValue(next));
}

NumberText parseNumber(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return EmptyText{};
    }
    bool ok = false;
    const double number = locale.toDouble(trimmed, &ok);
    // Text such as "abc" fails ok; isfinite turns away inf, nan and overflow.
    if (!ok || !std::isfinite(number)) {
        return NotANumber{};
    }
    return number;
}

QString numberText(std::optional<double> value, const QLocale& locale) {
    if (!value) {
        return {};
    }
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // The shortest round-trip form prints 0.1 as "0.1" rather than with many trailing digits.
    return plain.toString(*value, 'g', QLocale::FloatingPointShortest);
}

void setClampedDouble(FieldValues& values, std::string_view key, std::optional<double> value, double min,
                      double max) {
    if (value && std::isnan(*value)) {
        // The return comes before any write, so the key keeps what it had.
        return; // no number to store; the field keeps what it had
    }
    if (value) {
        // With min 0 and max 10, −3 becomes 0 and 12 becomes 10.
        value = *value <= min ? min : *value;
        value = *value > max ? max : *value;
    }
    setOrRemove(values, key, value);
}

QString numberPlaceholder(const FieldSpec& field, const FieldValues& values) {
    if (!field.optional) {
        return {};
    }
    return field.defaultText ? QString::fromStdString(field.defaultText(values)) : QStringLiteral("default");
}

bool shownBool(const FieldValues& values, std::string_view key, bool defaultValue) {
    return boolValue(values, key).value_or(defaultValue);
}

void setText(FieldValues& values, const FieldSpec& field, const std::string& text) {
    // A mandatory field stores the empty string rather than losing its key.
    setOrRemove(values, field.key,
                text.empty() && field.optional ? std::nullopt : std::optional<std::string>(text));
}

void toggleModifier(FieldValues& values, std::string_view key, ModifierName modifier, bool on) {
    std::vector<ModifierName> list = modsValue(values, key).value_or(std::vector<ModifierName>{});
    // Erasing first and then appending means a modifier switched on twice still appears once.
    std::erase(list, modifier);
    if (on) {
        list.push_back(modifier);
    }
    constexpr std::array order{ModifierName::command, ModifierName::shift, ModifierName::control,
                               ModifierName::option};
    std::vector<ModifierName> ordered;
    // For example, {option, command} with shift switched on becomes {command, shift, option}.
    for (const ModifierName name : order) {
        if (std::ranges::find(list, name) != list.end()) {
            ordered.push_back(name);
        }
    }
    setOrRemove(values, key, ordered.empty() ? std::nullopt : std::optional(ordered));
}

std::string defaultLabel(const FieldSpec& field, const FieldValues& values) {
    if (!field.defaultText) {
        return "(default)";
    }
    return "(default — " + field.defaultText(values) + ")";
}

} // namespace fw::FieldConversions
