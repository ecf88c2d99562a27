#include "editor/views/QtFileDialogs.h"

#include "ui/WindowFrame.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

namespace fw {

namespace {

// Qt's own panel gives the size, kind and date columns a fixed width that cuts "293 bytes" to "293...tes"
// and leaves the room to the right empty: each takes what its entries need, and the name the rest.
void widenDetails(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (list == nullptr) {
        return;
    }
    QHeaderView* columns = list->header();
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < columns->count(); ++column) {
        columns->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

std::optional<std::filesystem::path> run(QFileDialog& dialog) {
    // The panel makes its list as it shows.
    QTimer::singleShot(0, &dialog, [&dialog] { widenDetails(dialog); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(
        QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath().toStdString());
}

void prepare(QFileDialog& dialog, const FilePanel& panel) {
    dialog.setWindowTitle(QString::fromStdString(panel.title));
    dialog.setViewMode(QFileDialog::Detail);
    const QScreen* screen = QGuiApplication::primaryScreen();
    dialog.resize(screen != nullptr ? QtFileDialogs::sizeOn(screen->availableGeometry())
                                    : QtFileDialogs::panelSize);
    // Left alone, the panel would start in the program's working folder, which means nothing to the person.
    dialog.setDirectory(panel.folder.empty() ? QDir::homePath()
                                             : QString::fromStdString(panel.folder.string()));
    const QString filter = QtFileDialogs::nameFilter(panel);
    if (!filter.isEmpty()) {
        dialog.setNameFilter(filter);
    }
}

} // namespace

QString QtFileDialogs::nameFilter(const FilePanel& panel) {
    if (panel.suffixes.empty()) {
        return {};
    }
    QStringList patterns;
    for (const std::string& suffix : panel.suffixes) {
        patterns << QStringLiteral("*.") + QString::fromStdString(suffix);
    }
    return QStringLiteral("Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QSize QtFileDialogs::sizeOn(const QRect& area) {
    return panelSize.boundedTo((area.size() - windowFrameAllowance).expandedTo(QSize(1, 1)));
}

std::optional<std::filesystem::path> QtFileDialogs::chooseToOpen(const FilePanel& panel) {
    QFileDialog dialog(QApplication::activeWindow());
    prepare(dialog, panel);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The desktop panels choose either files or folders; the program's own panel lets a name of either
    // kind be chosen, and what is chosen must then exist.
    dialog.setFileMode(panel.foldersToo ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, panel.foldersToo);
    std::optional<std::filesystem::path> chosen = run(dialog);
    if (chosen && !std::filesystem::exists(*chosen)) {
        return std::nullopt;
    }
    return chosen;
}

std::optional<std::filesystem::path> QtFileDialogs::chooseToSave(const FilePanel& panel) {
    QFileDialog dialog(QApplication::activeWindow());
    prepare(dialog, panel);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!panel.suffixes.empty()) {
        dialog.setDefaultSuffix(QString::fromStdString(panel.suffixes.front()));
    }
    dialog.selectFile(QString::fromStdString(panel.proposedName));
    return run(dialog);
}

} // namespace fw
