/*
 * Keeps a display picker in step with the field's values. `showValues` turns the saved screen
 * reference into the popup's title, options and selected key, and shows a warning when that
 * display is not among the connected ones. The connected list is read at construction and again on
 * every show event. The static helpers take that list as an argument, so their results depend only
 * on their inputs. A pick from the popup goes through `pick`, which looks the key up in the same
 * list and writes the matching reference back through the values binding.
 */
#include "editor/views/ScreenPickerField.h"

#include "editor/model/ScreenValues.h"
#include "editor/views/LazyPopup.h"
#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace fw {

// `connected_` is filled from `screens_` in the initializer list, which works because `screens_`
// is declared first. The pick handler reads `connected_` when it runs, so it sees the list as
// `showEvent` last refreshed it.
ScreenPickerField::ScreenPickerField(ValuesBinding values, MenuPresenter& menus, const Displays& displays,
                                     QWidget* parent)
    : FieldControl(parent)
    , values_(std::move(values))
    , screens_(displays)
    , connected_(screens_.connected())
    , popup_(new LazyPopup(menus, 240, this))
    , warning_(new QLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    popup_->setObjectName(QStringLiteral("screenPopup"));
    popup_->setOnPick([this](const std::string& value) {
        values_.edit([&](FieldValues& v) { pick(v, value, connected_); });
    });
    warning_->setObjectName(QStringLiteral("screenWarning"));
    warning_->setFont(Theme::fontCaption());
    warning_->setWordWrap(true);
    warning_->setMaximumWidth(320);
    setTextColour(*warning_, Theme::tangerine());
    column->addWidget(popup_);
    column->addWidget(warning_);
    showValues(values_.get());
}

// True when nothing is saved, so an unset field never warns. Otherwise the saved display counts
// only if a live display has the same match key: saved key K with live keys {A, K} gives true,
// with {A} alone false.
bool ScreenPickerField::isConnected(const std::optional<ScreenRef>& saved,
                                    const std::vector<Screens::Live>& connected) {
    return !saved || std::ranges::any_of(connected, [&](const Screens::Live& live) {
        return live.ref.matchKey() == saved->matchKey();
    });
}

std::string ScreenPickerField::title(const std::optional<ScreenRef>& saved) {
    return saved ? saved->label() : "Choose a screen…";
}

// Lists the live displays in the order given, each under its label. A saved display missing from
// them is appended last, so the menu can still show and check the current choice.
std::vector<PopupOption> ScreenPickerField::popupOptions(const std::optional<ScreenRef>& saved,
                                                         const std::vector<Screens::Live>& connected) {
    std::vector<PopupOption> entries;
    for (const Screens::Live& live : connected) {
        entries.push_back({live.ref.matchKey(), live.ref.label(), false});
    }
    // `saved` always holds a value inside this branch, because `isConnected` is true when nothing
    // is saved.
    if (!isConnected(saved, connected)) {
        entries.push_back({saved->matchKey(), saved->label() + " (not connected)", false});
    }
    return entries;
}

// Only live displays are searched, so picking the appended not-connected entry returns without
// touching the values, and the stored reference stays as it was.
void ScreenPickerField::pick(FieldValues& values, const std::string& matchKey,
                             const std::vector<Screens::Live>& connected) {
    const auto found = std::ranges::find_if(
        connected, [&](const Screens::Live& live) { return live.ref.matchKey() == matchKey; });
    if (found == connected.end()) {
        return;
    }
    ScreenRef ref = found->ref;
    if (ref.name && ref.name->empty()) {
        ref.name.reset(); // a display without a name stores none
    }
    setScreenRef(ref, values);
}

// The selected value is the saved match key, the same string `popupOptions` used as that entry's
// value, so the current entry shows as checked.
void ScreenPickerField::showValues(const FieldValues& values) {
    const std::optional<ScreenRef> saved = screenRef(values);
    popup_->setTitle(QString::fromStdString(title(saved)));
    popup_->setOptions(popupOptions(saved, connected_));
    popup_->setSelectedValue(saved ? std::optional(saved->matchKey()) : std::nullopt);
    const bool connected = isConnected(saved, connected_);
    warning_->setVisible(!connected);
    if (!connected) {
        // `saved` holds a value here, since `connected` is false only when something is saved.
        warning_->setText(QString::fromStdString("“" + saved->label() +
                                                 "” isn't connected right now — this binding won't move the "
                                                 "window until it's back."));
    }
}

// Reads the connected displays afresh each time the picker is shown, so a display plugged in or
// removed while it was hidden shows up, then redraws from the current values.
void ScreenPickerField::showEvent(QShowEvent* event) {
    FieldControl::showEvent(event);
    connected_ = screens_.connected();
    showValues(values_.get());
}

} // namespace fw
