#pragma once

#include "ui/Theme.h"

#include <QWidget>
#include <string>

namespace fw {

// The About panel: the program's icon, its name and version, and the credits (what it is, and the maker's
// support address when the build has one). One window, brought to the front again on every request; it
// opens centred on the screen and Escape closes it. Main thread.
class AboutPanel final : public QWidget {
public:
    static constexpr int iconSize = 64;
    static constexpr int panelWidth = 280;

    AboutPanel(Look look, const std::string& version, const std::string& supportAddress);

    // The credits as shown.
    static std::string credits(const std::string& supportAddress);

    // Shows the panel in front of every other window and gives it the focus; centred unless it is up.
    void present();
};

} // namespace fw
