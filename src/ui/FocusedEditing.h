#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace fw {

// The editing commands of the Edit menu. They act on the text field that holds the keyboard focus: there is
// no editing history of the program's own beyond its fields'.
enum class EditCommand { undo, redo, cut, copy, paste, selectAll };

// Which editing commands the focused text field can carry out now, kept current as the focus moves, the
// field changes and the clipboard changes, so that a menu offers only what would do something. A field is a
// line edit, a text edit, a plain-text edit or the line edit of a spin box; any other widget can do none.
// The focus passing to a menu or a menu bar leaves the field followed as it was: they hand the focus back
// when they close, and the commands chosen there are meant for the field. Main thread, with a
// QApplication.
class FocusedEditing final {
public:
    // changed runs after the abilities changed.
    explicit FocusedEditing(std::function<void()> changed);
    ~FocusedEditing();
    FocusedEditing(const FocusedEditing&) = delete;
    FocusedEditing& operator=(const FocusedEditing&) = delete;

    bool can(EditCommand command) const;
    // Looks again now: a field's read-only state changes without telling anyone.
    void refresh();
    // Carries the command out in the followed field, when it can.
    void perform(EditCommand command);

private:
    struct Abilities {
        bool undo = false, redo = false, cut = false, copy = false, paste = false, selectAll = false;
        bool operator==(const Abilities&) const = default;
    };

    void follow(QWidget* focus);
    Abilities current();
    bool clipboardHasText();

    std::function<void()> changed_;
    QObject context_;
    QPointer<QWidget> field_;
    // Holds the connections to the followed field; replaced with each new field.
    std::unique_ptr<QObject> fieldWatch_;
    // Asking the clipboard may ask another program over the display connection: asked once per content.
    std::optional<bool> clipboardHasText_;
    Abilities abilities_;
};

} // namespace fw
