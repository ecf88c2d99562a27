#pragma once

#include <QString>

namespace fw {

// A label that comes from data (a profile, application, screen or template name) as a menu entry or a
// button must show it. Qt takes a lone "&" there for the mark of a shortcut letter and hides it, so "R&D"
// would read "RD"; a doubled one shows as itself.
inline QString literalLabel(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace fw
