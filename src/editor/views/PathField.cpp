#include "editor/views/PathField.h"

#include "editor/views/FieldConversions.h"
#include "editor/views/FileDialogs.h"
#include "ui/HoverHighlight.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <filesystem>

namespace fw {

namespace {

// The folder of the path already chosen, where the person is likely to look again; none when that folder
// is gone, so the panel starts at home rather than somewhere it cannot open.
std::filesystem::path folderOf(const std::string& chosen) {
    const std::filesystem::path path(chosen);
    std::error_code unreadable;
    if (!path.is_absolute() || !std::filesystem::is_directory(path.parent_path(), unreadable)) {
        return {};
    }
    return path.parent_path();
}

} // namespace

PathField::PathField(const FieldSpec& field, Choose choose, ValuesBinding values, FileDialogs& files,
                     QWidget* parent)
    : FieldControl(parent)
    , field_(field)
    , choosing_(choose)
    , values_(std::move(values))
    , files_(files)
    , edit_(new QLineEdit(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    edit_->setObjectName(QStringLiteral("pathField"));
    edit_->setFont(Theme::fontMonoSmall());
    edit_->setPlaceholderText(choose == Choose::files ? QStringLiteral("path to script")
                                                      : QStringLiteral("/path/to/anything"));
    auto* button = new QPushButton(QStringLiteral("Choose…"), this);
    button->setObjectName(QStringLiteral("choosePath"));
    HoverHighlight::forButton(*button, false);
    // The field with its button spans the kind picker above them, however wide the desktop's text makes
    // the button.
    edit_->setFixedSize(actionColumnWidth - row->spacing() - button->sizeHint().width(), 22);
    row->addWidget(edit_, 0, Qt::AlignVCenter);
    row->addWidget(button, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        values_.edit([&](FieldValues& v) { FieldConversions::setText(v, field_, text.toStdString()); });
    });
    connect(button, &QPushButton::clicked, this, [this] { this->choose(); });
    showValues(values_.get());
}

void PathField::showValues(const FieldValues& values) {
    setTextQuietly(*edit_, QString::fromStdString(stringValue(values, field_.key).value_or("")));
}

void PathField::choose() {
    FilePanel panel;
    panel.title = field_.label;
    panel.folder = folderOf(stringValue(values_.get(), field_.key).value_or(""));
    panel.foldersToo = choosing_ == Choose::filesAndFolders;
    const auto chosen = files_.chooseToOpen(panel);
    if (!chosen) {
        return;
    }
    values_.edit([&](FieldValues& v) { v.insert_or_assign(field_.key, FieldValue(chosen->string())); });
}

} // namespace fw
