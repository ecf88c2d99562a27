#pragma once

#include "editor/views/FieldControl.h"
#include "editor/views/PopupOption.h"

#include <vector>

class QLineEdit;

namespace fw {

class LazyPopup;

// The application a trigger is limited to, chosen among the applications running now, or "(any app)". It
// stores the application id, the same id the key engine compares with the frontmost application, never
// the name. In advanced mode a text field also takes the id of an application that is not running. The
// list is a snapshot: taken when the field is made or shown again, and on the refresh button. Main thread.
class AppPickerField final : public FieldControl {
public:
    struct App {
        std::string id;
        std::string name;
        bool operator==(const App&) const = default;
    };

    AppPickerField(std::string key, bool advanced, ValuesBinding values, MenuPresenter& menus,
                   const Workspace& workspace, QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;
    void forgetBinding() override;

    // The running applications with an id, by name regardless of case; equal names keep the workspace's
    // order, and several instances of one application each stay.
    static std::vector<App> snapshot(const Workspace& workspace);
    // "(any app)", each application once, then a stored id that is not running.
    static std::vector<PopupOption> options(const std::vector<App>& running,
                                            const std::optional<std::string>& current);
    static std::string title(const std::vector<App>& running, const std::optional<std::string>& current);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshList();

    std::string key_;
    ValuesBinding values_;
    const Workspace& workspace_;
    std::vector<App> running_;
    LazyPopup* popup_;
    QLineEdit* manual_ = nullptr;
};

} // namespace fw
