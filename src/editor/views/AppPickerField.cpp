#include "editor/views/AppPickerField.h"

#include "editor/views/FieldConversions.h"
#include "editor/views/LazyPopup.h"
#include "editor/views/Tint.h"
#include "platform/Workspace.h"
#include "ui/HoverHighlight.h"
#include "ui/Theme.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace fw {

namespace {

const std::string anyApp = "(any app)";

// The refresh square: a white circling arrow on the accent.
class RefreshButton final : public QToolButton {
public:
    explicit RefreshButton(QWidget* parent)
        : QToolButton(parent) {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Refresh the list from the apps running right now"));
        HoverHighlight::forButton(*this, false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : disabledOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::sky());
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        painter.setPen(Qt::white);
        painter.setFont(Theme::fontChevron());
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("↻"));
    }
};

} // namespace

AppPickerField::AppPickerField(std::string key, bool advanced, ValuesBinding values, MenuPresenter& menus,
                               const Workspace& workspace, QWidget* parent)
    : FieldControl(parent)
    , key_(std::move(key))
    , values_(std::move(values))
    , workspace_(workspace)
    , running_(snapshot(workspace))
    , popup_(new LazyPopup(menus, 240, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    popup_->setObjectName(QStringLiteral("appPopup"));
    popup_->setOnPick([this](const std::string& value) {
        values_.edit([&](FieldValues& v) {
            setOrRemove(v, key_, value == defaultSentinel ? std::nullopt : std::optional(value));
        });
    });
    auto* refresh = new RefreshButton(this);
    refresh->setObjectName(QStringLiteral("appRefresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { refreshList(); });
    row->addWidget(popup_, 0, Qt::AlignVCenter);
    row->addWidget(refresh, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    if (advanced) {
        manual_ = new QLineEdit(this);
        manual_->setObjectName(QStringLiteral("appBundleId"));
        manual_->setPlaceholderText(QStringLiteral("bundle id of an app that isn't running"));
        manual_->setFont(Theme::fontMonoSmall());
        manual_->setFixedSize(240, 22);
        // Written as typed, untrimmed, partial ids included: what is typed is what is stored.
        connect(manual_, &QLineEdit::textEdited, this, [this](const QString& text) {
            values_.edit([&](FieldValues& v) {
                setOrRemove(v, key_, text.isEmpty() ? std::nullopt : std::optional(text.toStdString()));
            });
        });
        column->addWidget(manual_);
    }
    showValues(values_.get());
}

std::vector<AppPickerField::App> AppPickerField::snapshot(const Workspace& workspace) {
    std::vector<App> apps;
    for (const RunningApplication& app : workspace.runningApplications()) {
        if (!app.bundleId.empty()) {
            apps.push_back({app.bundleId, app.name.value_or(app.bundleId)});
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::ranges::stable_sort(apps, [&](const App& a, const App& b) {
        return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
    });
    return apps;
}

std::vector<PopupOption> AppPickerField::options(const std::vector<App>& running,
                                                 const std::optional<std::string>& current) {
    std::vector<PopupOption> entries{{defaultSentinel, anyApp, false}};
    std::set<std::string> listed;
    for (const App& app : running) {
        if (listed.insert(app.id).second) {
            entries.push_back({app.id, app.name, false});
        }
    }
    if (current && !listed.contains(*current)) {
        entries.push_back({*current, *current, false});
    }
    return entries;
}

std::string AppPickerField::title(const std::vector<App>& running,
                                  const std::optional<std::string>& current) {
    if (!current) {
        return anyApp;
    }
    const auto found = std::ranges::find(running, *current, &App::id);
    return found != running.end() ? found->name : *current;
}

void AppPickerField::showValues(const FieldValues& values) {
    const std::optional<std::string> current = stringValue(values, key_);
    popup_->setTitle(QString::fromStdString(title(running_, current)));
    popup_->setOptions(options(running_, current));
    popup_->setSelectedValue(current.value_or(defaultSentinel));
    if (manual_) {
        setTextQuietly(*manual_, QString::fromStdString(current.value_or("")));
    }
}

void AppPickerField::forgetBinding() {
    if (manual_) {
        forgetText(*manual_);
    }
}

void AppPickerField::showEvent(QShowEvent* event) {
    FieldControl::showEvent(event);
    refreshList();
}

void AppPickerField::refreshList() {
    running_ = snapshot(workspace_);
    showValues(values_.get());
}

} // namespace fw
