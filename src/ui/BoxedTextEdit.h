#pragma once

class QPlainTextEdit;

namespace fw {

class CardSurface;

// A frameless plain-text editor in the small monospace face filling a card with a small padding, wrapping at
// its width: the dialogs' fields and read-only text boxes. Main thread.
QPlainTextEdit* boxedEdit(CardSurface& card);

// The height that shows `lines` lines whole: a line is as tall as the font's line spacing, and the editor
// counts a line as visible only when it fits whole inside the document's margins and one pixel more.
int linesHeight(const QPlainTextEdit& edit, int lines);

} // namespace fw
