/*
 * Builds the About panel as a fixed-size column of centred labels under the program icon, coloured
 * by the given look, and brings it up on the menu-bar screen on request. The constructor stacks
 * the icon, the bold name, the version line and the credits, wires Escape to close, then fixes the
 * width to panelWidth and the height to what the finished column needs at that width. credits
 * composes the text the constructor shows, and present hands the panel to presentOnMenuBarScreen.
 */
#include "app/AboutPanel.h"

#include "ui/ApplicationIcon.h"
#include "ui/MenuBarScreen.h"

#include <QIcon>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace fw {

namespace {

// Plain text keeps a version or support address from ever being read as rich text; word wrap with
// centring lets a long line break inside the fixed panel width.
QLabel* centred(const std::string& text, const QFont& font, const QString& name) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

} // namespace

// A titled panel, not an ordinary window: showing it leaves the program a tray program, and tucking the
// program away into the tray leaves it up.
AboutPanel::AboutPanel(Look look, const std::string& version, const std::string& supportAddress)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("About Fernwright"));
    setPalette(Theme::palette(look));
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setFixedSize(iconSize, iconSize);
    icon->setPixmap(ApplicationIcon::icon().pixmap(iconSize, iconSize));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QFont name = Theme::fontTitle();
    name.setWeight(QFont::Bold);
    column->addWidget(centred("Fernwright", name, QStringLiteral("aboutName")));
    column->addWidget(centred("Version " + version, Theme::fontCaption(), QStringLiteral("aboutVersion")));
    column->addSpacing(6);
    QLabel* creditsLabel =
        centred(credits(supportAddress), Theme::fontSmall(), QStringLiteral("aboutCredits"));
    // Selectable, so the support address can be copied out of the credits.
    creditsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(creditsLabel);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    setFixedWidth(panelWidth);
    // Activating the layout first makes heightForWidth and sizeHint account for the labels just
    // added; heightForWidth answers -1 when nothing in the column depends on width, and then the
    // size hint's height is used.
    column->activate();
    setFixedHeight(heightForWidth(panelWidth) > 0 ? heightForWidth(panelWidth) : sizeHint().height());
}

// With an empty address the text is the tagline alone; any other address follows the tagline after
// one blank line.
std::string AboutPanel::credits(const std::string& supportAddress) {
    std::string text = "Powerful automation, small footprint.";
    if (!supportAddress.empty()) {
        text += "\n\n" + supportAddress;
    }
    return text;
}

void AboutPanel::present() {
    presentOnMenuBarScreen(*this);
}

} // namespace fw
