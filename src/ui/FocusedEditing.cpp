#include "ui/FocusedEditing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace fw {

namespace {

// What a field holds and allows, the same questions for each kind of field.
struct FieldState {
    bool editable = false, undo = false, redo = false, selection = false, text = false;
};

FieldState stateOf(const QLineEdit& field) {
    return {!field.isReadOnly(), field.isUndoAvailable(), field.isRedoAvailable(), field.hasSelectedText(),
            !field.text().isEmpty()};
}

// A read-only document keeps the history of its last edits; none of it is the person's to undo.
template <typename Edit> FieldState stateOfDocument(const Edit& field) {
    const QTextDocument& document = *field.document();
    const bool editable = !field.isReadOnly();
    return {editable, editable && document.isUndoAvailable(), editable && document.isRedoAvailable(),
            field.textCursor().hasSelection(), !document.isEmpty()};
}

FieldState stateOf(const QTextEdit& field) {
    return stateOfDocument(field);
}

FieldState stateOf(const QPlainTextEdit& field) {
    return stateOfDocument(field);
}

template <typename Edit> void apply(Edit& field, EditCommand command) {
    switch (command) {
    case EditCommand::undo:
        field.undo();
        break;
    case EditCommand::redo:
        field.redo();
        break;
    case EditCommand::cut:
        field.cut();
        break;
    case EditCommand::copy:
        field.copy();
        break;
    case EditCommand::paste:
        field.paste();
        break;
    case EditCommand::selectAll:
        field.selectAll();
        break;
    }
}

// Calls `visit` with the field as its own kind; nothing for a widget that is no field.
template <typename Visit> void withField(QWidget* field, Visit visit) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        visit(*line);
    } else if (auto* text = qobject_cast<QTextEdit*>(field)) {
        visit(*text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        visit(*plain);
    }
}

// The field behind the focused widget: a spin box keeps the focus itself and its text in a line edit of
// its own.
QWidget* fieldOf(QWidget* focus) {
    if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(focus)) {
        return spinBox->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }
    return focus;
}

bool isMenu(const QWidget* widget) {
    return qobject_cast<const QMenu*>(widget) != nullptr || qobject_cast<const QMenuBar*>(widget) != nullptr;
}

} // namespace

FocusedEditing::FocusedEditing(std::function<void()> changed)
    : changed_(std::move(changed)) {
    QObject::connect(qApp, &QApplication::focusChanged, &context_, [this](QWidget*, QWidget* now) {
        if (!isMenu(now)) {
            follow(now);
        }
    });
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &context_, [this] {
        clipboardHasText_.reset();
        refresh();
    });
    follow(QApplication::focusWidget());
}

FocusedEditing::~FocusedEditing() = default;

void FocusedEditing::follow(QWidget* focus) {
    fieldWatch_ = std::make_unique<QObject>();
    field_ = fieldOf(focus);
    const auto update = [this] { refresh(); };
    withField(field_, [&](auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        QObject::connect(&field, &Field::textChanged, fieldWatch_.get(), update);
        QObject::connect(&field, &Field::selectionChanged, fieldWatch_.get(), update);
        if constexpr (!std::is_same_v<Field, QLineEdit>) {
            QObject::connect(&field, &Field::undoAvailable, fieldWatch_.get(), update);
            QObject::connect(&field, &Field::redoAvailable, fieldWatch_.get(), update);
        }
        QObject::connect(&field, &QObject::destroyed, fieldWatch_.get(), update);
    });
    refresh();
}

bool FocusedEditing::clipboardHasText() {
    if (!clipboardHasText_) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        clipboardHasText_ = data != nullptr && data->hasText();
    }
    return *clipboardHasText_;
}

FocusedEditing::Abilities FocusedEditing::current() {
    Abilities can;
    withField(field_, [&](const auto& field) {
        const FieldState state = stateOf(field);
        can = {
            .undo = state.undo,
            .redo = state.redo,
            .cut = state.editable && state.selection,
            .copy = state.selection,
            .paste = state.editable && clipboardHasText(),
            .selectAll = state.text,
        };
    });
    return can;
}

void FocusedEditing::refresh() {
    const Abilities now = current();
    if (now == abilities_) {
        return;
    }
    abilities_ = now;
    if (changed_) {
        changed_();
    }
}

bool FocusedEditing::can(EditCommand command) const {
    switch (command) {
    case EditCommand::undo:
        return abilities_.undo;
    case EditCommand::redo:
        return abilities_.redo;
    case EditCommand::cut:
        return abilities_.cut;
    case EditCommand::copy:
        return abilities_.copy;
    case EditCommand::paste:
        return abilities_.paste;
    case EditCommand::selectAll:
        return abilities_.selectAll;
    }
    return false;
}

void FocusedEditing::perform(EditCommand command) {
    // The menu's state may be a moment old: a command the field cannot carry out now does nothing.
    refresh();
    if (can(command)) {
        withField(field_, [command](auto& field) { apply(field, command); });
    }
}

} // namespace fw
