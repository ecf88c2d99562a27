#pragma once

#include "profiles/ProfileInfo.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <string>

class QScrollArea;
class QVBoxLayout;

namespace fw {

class Dialogs;
class EditorSignals;
class EditorState;
class FileDialogs;
class ProfileStore;

// The sheet over the editor that manages the profile library as a whole: the priority list with its
// switches, moves, renames, duplicates, exports and deletes, a new empty profile, imports through a file
// panel or by dropping exchange files, and the export of everything that runs as one file. Every change goes
// straight to the library and refreshes the editor; the list shown is always the editor's. Window-modal,
// deleted once closed. Main thread.
class ProfileManagerSheet final : public QDialog {
public:
    static constexpr int width = 560;
    // The profile list's height beyond which it scrolls.
    static constexpr int maxListHeight = 440;
    // The least the list gives way to on a short screen: two rows.
    static constexpr int shortestListHeight = 88;

    ProfileManagerSheet(EditorSignals& changes, Dialogs& dialogs, FileDialogs& files, QWidget& window);

    // Reads an exchange file into the library after the user agreed to what it would run or open, and
    // reports how it went.
    void importAndReport(const std::filesystem::path& file);
    // Handles dropped files one after another, in the order given; other files are named and skipped.
    // False when nothing dropped was a local file.
    bool handleDrop(const QList<QUrl>& urls);
    // The list's height for rows this tall when the rest of the sheet takes `restHeight` and the screen's
    // free area is `availableHeight` tall: as tall as its rows up to maxListHeight, and no taller than leaves
    // the sheet and its buttons on the screen, down to shortestListHeight.
    static int listHeightFor(int rowsHeight, int restHeight, int availableHeight);
    // The confirmation's message for the profile waiting to be deleted; empty when there is none.
    std::string deleteMessage() const;
    bool dropTargeted() const { return dropTargeted_; }

protected:
    // The sheet has no cancelling key: Escape only leaves a rename.
    void keyPressEvent(QKeyEvent* event) override;
    // The window's close button: as Done.
    void reject() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Where the focus is among the rows: the profile, its row's place and the control's name.
    struct RowFocus {
        std::string id;
        int row = 0;
        QString control;
    };

    void rebuildRows();
    void keepOnScreen();
    std::optional<RowFocus> rowFocus() const;
    void restoreFocus(const RowFocus& was);
    QWidget* row(const ProfileInfo& info, bool first, bool last);
    QWidget* renameEditor(const ProfileInfo& info, QWidget* parent);
    QWidget* nameBlock(const ProfileInfo& info, QWidget* parent);
    void startRename(const ProfileInfo& info);
    void cancelRename();
    void commitRename();
    void askDelete();
    // The listed profile of that id, if any.
    const ProfileInfo* listed(const std::string& id) const;
    void moveProfile(const std::string& id, bool up);
    void runImportPanel();
    void runExportPanel(const std::string& name, const std::optional<std::string>& id);
    void tell(const std::string& title, const std::string& message);
    // What did not happen, then why.
    void tellFailure(const std::string& title, const std::string& what, const std::string& reason);
    void changed();
    // Done: the highlight goes with the sheet.
    void finish();
    void setDropTargeted(bool on);

    EditorState& state_;
    ProfileStore& store_;
    Dialogs& dialogs_;
    FileDialogs& files_;
    QScrollArea* scroll_;
    QVBoxLayout* rows_;
    std::optional<std::string> renamingID_;
    QString renameText_;
    bool dropTargeted_ = false;
};

} // namespace fw
