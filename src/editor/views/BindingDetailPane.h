#pragma once

#include "editor/model/EditorState.h"
#include "editor/views/DetailCards.h"
#include "ui/OnboardingStep.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QScrollArea;
class QStackedLayout;

namespace fw {

class EditorSchema;
class SentenceStrip;

// The lower half of the bindings tab: "No binding selected." or, for the selected binding, the slot of its
// trigger and action cards, its name and notes and the sentence strip. Its owner gives it its full height
// wherever the window has room for it, and less on a small screen, where the cards scroll and the name,
// notes and strip stay whole. The name and notes write through to the editor state at every keystroke; in
// the combined view they and the cards are read-only. Main thread.
class BindingDetailPane final : public QWidget {
public:
    static constexpr int fullHeight = 456;
    // What the cards keep at the least: room to see that they scroll.
    static constexpr int leastCardsHeight = 90;
    // What the cards keep on a short screen before the list beside them gives up rows: a card's heading
    // and about three rows of fields.
    static constexpr int shortScreenCardsHeight = 150;
    using SystemGestureCheck = std::function<std::optional<std::string>(const TriggerSpec&)>;

    BindingDetailPane(EditorState& state, const EditorSchema& schema,
                      SystemGestureCheck systemGestureConflict, QWidget* parent = nullptr);

    // The least height that keeps the name, notes and strip whole, the strip compact or not.
    int leastHeight(bool compactStrip) const;
    // On a window too short to spare them, the strip holds only the notes it shows.
    void setCompact(bool compact);
    // Shows what the state now says; rebuilds the binding's part only when another binding is selected.
    void refresh();
    // The binding the pane edits, if any.
    const std::optional<Uuid>& shownID() const { return shownID_; }
    // Where the detail cards go.
    QScrollArea& cardSlot() const { return *cards_; }
    // From now on the selected binding is edited in its trigger and action cards, whose field controls use
    // these services.
    void setFieldServices(FieldServices services);
    // When the tour's target is one of the cards, scrolls them the least that shows it as whole as their area
    // can; wherever the person scrolled them stays otherwise.
    void showTourTarget(OnboardingTarget target);
    // Puts the focus on the shown binding's first control, where editing it starts: its trigger chooser.
    void focusFirstControl();
    // The cards of the shown binding; none before the services are set.
    DetailCards* cards() const { return detailCards_; }

private:
    QWidget* buildDetail();
    QWidget* buildNameNotesRow();
    void show(const EditableBinding& binding);
    void orderTabStops();
    void writeThrough(const std::function<void(EditableBinding&)>& change);
    std::optional<std::string> systemWarning(const EditableBinding& binding) const;

    EditorState& state_;
    const EditorSchema& schema_;
    SystemGestureCheck systemGestureConflict_;
    std::optional<Uuid> shownID_;
    FieldValues shownTrigger_;
    QStackedLayout* pages_;
    QWidget* detail_;
    QScrollArea* cards_;
    QWidget* nameNotes_;
    QLineEdit* name_;
    QLineEdit* notes_;
    SentenceStrip* strip_;
    std::optional<FieldServices> services_;
    QPointer<DetailCards> detailCards_;
};

} // namespace fw
