#pragma once

#include "base/Uuid.h"
#include "editor/model/FieldSpec.h"
#include "editor/views/FieldControl.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <string>

class QBoxLayout;
class QLabel;

namespace fw {

class EditorSchema;
class EditorState;
class DeviceScopeRow;
class GestureVideoSlot;
class KindFields;
class KindPicker;
class MessageRow;
class SequenceRow;
class ZoneRow;
struct EditableBinding;

// The trigger card and the action card of one binding, side by side: each a kind picker and the chosen
// kind's field rows, the trigger card with the gesture's video slot, the action card with what the action
// does. Some rows the cards build themselves: a key sequence's summary, buttons and keyboard, a zone move's
// grid thumbnail and the action's on-screen message switch. refresh() rebuilds rows only when the kind, the
// advanced flag or the hidden fields change, and otherwise only shows the values, so typing keeps its row;
// selecting another binding keeps the rows the same way, which keeps selecting cheap. Main thread.
class DetailCards final : public QWidget {
public:
    // The video slot's width, widest first; the last one sits below the fields.
    static constexpr int videoWidths[] = {340, 260, 190, 160};
    static constexpr int descriptionMinWidth = 200;

    DetailCards(EditorState& state, const EditorSchema& schema, FieldServices services, Uuid id,
                QWidget* parent = nullptr);

    void refresh();
    // Shows another binding in the same cards: rows its kinds share with the binding shown so far stay
    // and show its values, and nothing else of the last binding carries over.
    void showBinding(const Uuid& id);

    const Uuid& bindingID() const { return id_; }
    KindPicker& triggerPicker() const { return *triggerPicker_; }
    KindPicker& actionPicker() const { return *actionPicker_; }
    KindFields& triggerFields() const { return *triggerFields_; }
    KindFields& actionFields() const { return *actionFields_; }
    // The rows the cards build themselves; none while the kind has no such row.
    SequenceRow* sequenceRow() const { return sequenceRow_; }
    DeviceScopeRow* keyboardRow() const { return keyboardRow_; }
    ZoneRow* zoneRow() const { return zoneRow_; }
    MessageRow* messageRow() const { return messageRow_; }
    // The width of the trigger's video slot; none while the kind has no video.
    std::optional<int> videoWidth() const;
    bool actionStacked() const;

    // Down to the width at which each card's narrowest layout still shows its fields whole, the cards pick
    // the layout that fits whatever they are given; below it they keep that width and their area scrolls.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Structure {
        std::string kind;
        bool advanced = false;
        std::set<std::string> hidden;
        bool operator==(const Structure&) const = default;
    };

    QWidget* buildTriggerCard(MenuPresenter& menus);
    QWidget* buildActionCard(MenuPresenter& menus);
    // Changes the binding in the editor's list; dropped when it has gone from the list meanwhile.
    void editBinding(const std::function<void(EditableBinding&)>& change);
    ValuesBinding valuesOf(FieldValues EditableBinding::*member);
    void buildTriggerRows(const std::string& kind);
    void buildActionRows(const std::string& kind, bool hasSpec);
    Structure structureOf(const std::string& kind, const std::vector<FieldSpec>* fields,
                          const FieldValues& values) const;
    void showTrigger(const EditableBinding& binding);
    void showAction(const EditableBinding& binding);
    void arrange();

    EditorState& state_;
    const EditorSchema& schema_;
    FieldServices services_;
    Uuid id_;
    std::optional<Structure> triggerShown_, actionShown_;
    KindPicker* triggerPicker_;
    KindPicker* actionPicker_;
    KindFields* triggerFields_;
    KindFields* actionFields_;
    QWidget* triggerContent_;
    QBoxLayout* triggerBox_;
    QWidget* videoSlot_;
    GestureVideoSlot* video_ = nullptr;
    int videoWidth_ = 0;
    QWidget* actionContent_;
    QBoxLayout* actionBox_;
    QLabel* description_;
    SequenceRow* sequenceRow_ = nullptr;
    DeviceScopeRow* keyboardRow_ = nullptr;
    ZoneRow* zoneRow_ = nullptr;
    MessageRow* messageRow_ = nullptr;
};

} // namespace fw
