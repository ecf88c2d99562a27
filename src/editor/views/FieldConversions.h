#pragma once

#include "editor/model/FieldKind.h"
#include "editor/model/FieldSpec.h"
#include "editor/model/FieldValue.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace fw {

// The value of a menu's default entry and of "any application": no stored text can equal it, and it is
// never stored itself.
inline const std::string defaultSentinel = "\x01"
                                           "default";

// What a field row shows for its stored value and what an edit stores, kept apart from the widgets so that
// every rule reads as a table. None of them touches more than the field's own key.
namespace FieldConversions {

// The whole number an integer row shows: the stored integer, or a stored double cut to a whole number (a
// hand-edited profile may hold 3.7, NaN or 1e300), kept within min…max; min while the key is absent.
std::int64_t shownInt(const FieldValues& values, std::string_view key, const FieldKinds::Int& range);
// One press of the stepper: one step from the shown value, never leaving min…max.
void step(FieldValues& values, std::string_view key, const FieldKinds::Int& range, int direction);

// What a number field was given: nothing (the key goes), a finite number, or text that is no number.
struct EmptyText {};
struct NotANumber {};
using NumberText = std::variant<EmptyText, double, NotANumber>;
// Parses in the locale; "inf", "nan" and numbers too large for a double are no numbers.
NumberText parseNumber(const QString& text, const QLocale& locale);
// The shortest text in the locale that reads back as the same number, without group separators; empty
// for none.
QString numberText(std::optional<double> value, const QLocale& locale);
// A number stored as double after clamping into min…max; none removes the key; NaN changes nothing.
void setClampedDouble(FieldValues& values, std::string_view key, std::optional<double> value, double min,
                      double max);
// An optional number field's prompt: the default text, else "default"; a mandatory field has none.
QString numberPlaceholder(const FieldSpec& field, const FieldValues& values);

bool shownBool(const FieldValues& values, std::string_view key, bool defaultValue);
// Empty text removes an optional field and stores "" in a mandatory one.
void setText(FieldValues& values, const FieldSpec& field, const std::string& text);

// Switches one modifier; the list stays in the order command, shift, control, option, each once, and an
// empty list removes the key.
void toggleModifier(FieldValues& values, std::string_view key, ModifierName modifier, bool on);

// "(default)", or "(default — " + what applies + ")".
std::string defaultLabel(const FieldSpec& field, const FieldValues& values);

} // namespace FieldConversions

} // namespace fw
