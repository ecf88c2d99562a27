#pragma once

class QString;
class QWidget;

namespace fw {

// Gives each control in `cell` (itself included) that Tab reaches and a screen reader would announce
// without a name the name it lacks: a button without text (a drawn symbol) is named by its tooltip, anything
// else (a switch, a text field) by `caption`, the text the row shows beside it. Controls with a name of their
// own keep it. Main thread.
void nameByCaption(QWidget& cell, const QString& caption);

} // namespace fw
