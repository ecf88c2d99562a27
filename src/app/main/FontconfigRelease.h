#pragma once

namespace fw {

// Qt's X11 font database, as the application goes, frees fontconfig's current configuration, which it asks
// fontconfig for first: in a run that never drew text (the program in the tray, untouched), that reads every
// font configuration file and font cache at quit only to free them again. Made after the application and so
// gone just before it, this hands fontconfig an empty configuration to free instead; one in use is freed with
// the swap, as the application would have freed it. Main thread.
class FontconfigRelease {
public:
    FontconfigRelease() = default;
    ~FontconfigRelease();
    FontconfigRelease(const FontconfigRelease&) = delete;
    FontconfigRelease& operator=(const FontconfigRelease&) = delete;
};

} // namespace fw
