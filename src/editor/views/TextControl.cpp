/*
 * A line edit bound to one FieldSpec's value. Each user edit passes the text through
 * FieldConversions::setText into the bound values, and showValues writes the stored string back,
 * or an empty field when there is none; the constructor shows the starting values.
 */
#include "editor/views/TextControl.h"

#include "editor/views/FieldConversions.h"

#include <QHBoxLayout>

namespace fw {

TextControl::TextControl(const FieldSpec& field, const std::string& placeholder, ValuesBinding values,
                         QWidget* parent)
    : FieldControl(parent)
    , field_(field)
    , values_(std::move(values))
    , edit_(new QLineEdit(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    edit_->setObjectName(QStringLiteral("textField"));
    edit_->setFixedSize(240, 22);
    edit_->setPlaceholderText(QString::fromStdString(placeholder));
    row->addWidget(edit_);
    row->addStretch(1);
    // textEdited fires only for user typing, not for text set from code, so showValues does not
    // write back.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        values_.edit([&](FieldValues& v) { FieldConversions::setText(v, field_, text.toStdString()); });
    });
    showValues(values_.get());
}

void TextControl::showValues(const FieldValues& values) {
    // A missing key gives an empty field, which shows the placeholder.
    setTextQuietly(*edit_, QString::fromStdString(stringValue(values, field_.key).value_or("")));
}

} // namespace fw
