#pragma once

#include "app/settings/SettingsActions.h"
#include "app/settings/SettingsModel.h"
#include "ui/Theme.h"

#include <QWidget>
#include <string>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace fw {

class FittedScrollArea;
class LogPane;

// The content of the settings window: the program's identity with the button to the profile editor, the
// grouped sections (the switches, the permission with this desktop's facts, the configuration folder,
// feedback, and in advanced mode the live activity log), and the quit button. It shows the model it is
// given and hands every control's use to the actions; it changes nothing itself. Main thread.
class SettingsView final : public QWidget {
public:
    static constexpr int contentWidth = 480;

    struct Identity {
        std::string version;
        // Without one the feedback section is left out.
        std::string supportAddress;
        // The configuration folder, as the caption under its buttons names it.
        std::string configFolder;
    };

    // The pane stays the caller's text: the view only places it.
    SettingsView(Look look, Identity identity, SettingsActions actions, LogPane& pane,
                 QWidget* parent = nullptr);

    // Brings every control to the model's values; lists the desktop's facts again only when they changed.
    void showModel(const SettingsModel& model);
    // The grouped sections between the identity row and the quit button.
    FittedScrollArea& form() const { return *form_; }

private:
    QWidget* identityRow(const Identity& identity);
    QWidget* switchesSection();
    QWidget* permissionSection();
    QWidget* configurationSection(const std::string& configFolder);
    QWidget* feedbackSection(const std::string& supportAddress);
    QWidget* liveSection(LogPane& pane);
    QWidget* footer();
    void listFacts(const std::vector<AccessFact>& facts);

    SettingsActions actions_;
    QColor secondary_;
    QAbstractButton* engine_ = nullptr;
    QAbstractButton* login_ = nullptr;
    QAbstractButton* autoUpdates_ = nullptr;
    QLabel* autoUpdatesCaption_ = nullptr;
    QAbstractButton* rawTouches_ = nullptr;
    QWidget* grant_ = nullptr;
    QWidget* granted_ = nullptr;
    QVBoxLayout* facts_ = nullptr;
    QWidget* live_ = nullptr;
    FittedScrollArea* form_ = nullptr;
    std::vector<AccessFact> shownFacts_;
};

} // namespace fw
