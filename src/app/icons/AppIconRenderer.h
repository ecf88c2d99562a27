#pragma once

#include <QImage>
#include <array>
#include <filesystem>
#include <string>

class QPainter;

namespace fw {

// The application icon (the status glyph, "on", enlarged onto a dark rounded square) and the document icon
// of profile exchange files (the application icon with a zip-fastener badge), drawn at any size, and the
// icon sets of ten PNG files that the command-line modes write.
class AppIconRenderer {
public:
    struct IconsetEntry {
        int points;
        int scale;
        int pixels() const { return points * scale; }
        // "icon_16x16.png", "icon_16x16@2x.png", …
        std::string fileName() const;
    };
    static const std::array<IconsetEntry, 10> iconset;

    // Both draw into a painter whose canvas is size × size pixels.
    static void draw(double size, QPainter& painter);
    static void drawDocument(double size, QPainter& painter);

    // The icon (document: the document icon) as a size × size image; a null image when it cannot be made.
    static QImage render(int size, bool document);

    // Writes the ten files of the set into folder, made with its missing parents, each replacing any file of
    // its name. False at the first failure (an empty folder name is one); the files written before it stay.
    static bool exportIconset(const std::filesystem::path& folder, bool document);
};

} // namespace fw
