#pragma once

#include "platform/linux/evdev/EvdevNode.h"

#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fw::testing {

// A multitouch device and what it sent, in the project's own small text format, one statement a line:
//   name <text>                        the device's name
//   id <bus> <vendor> <product>        in hex
//   prop <INPUT_PROP_…> …              its properties
//   key <BTN_…> …                      its buttons
//   abs <ABS_…> <min> <max> <res>      an axis, its resolution in units per millimetre
//   at <seconds> <CODE> <value> …      one frame: its events in order, then the report that ends it
// and '#' begins a comment line. Codes are the kernel's names. The same recording replays through the
// decoder, as plain input_event records through a pipe, and as a umockdev device.
struct TouchRecording {
    std::string name = "Fixture Touchpad";
    unsigned bus = BUS_USB, vendor = 0, product = 0;
    std::vector<unsigned> properties, keys;
    std::vector<std::pair<unsigned, input_absinfo>> axes;
    std::vector<input_event> events;

    static TouchRecording load(const std::filesystem::path& file) { return parse(readText(file)); }
    static std::string readText(const std::filesystem::path& file) {
        std::ifstream in(file);
        if (!in) {
            throw std::runtime_error("cannot open " + file.string());
        }
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static TouchRecording parse(const std::string& text) {
        TouchRecording recording;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string word;
            if (!(words >> word) || word.starts_with('#')) {
                continue;
            }
            if (word == "name") {
                std::getline(words >> std::ws, recording.name);
            } else if (word == "id") {
                words >> std::hex >> recording.bus >> recording.vendor >> recording.product;
            } else if (word == "prop") {
                while (words >> word) {
                    recording.properties.push_back(known(libevdev_property_from_name(word.c_str()), word));
                }
            } else if (word == "key") {
                while (words >> word) {
                    recording.keys.push_back(known(libevdev_event_code_from_code_name(word.c_str()), word));
                }
            } else if (word == "abs") {
                input_absinfo info{};
                words >> word >> info.minimum >> info.maximum >> info.resolution;
                recording.axes.emplace_back(known(libevdev_event_code_from_code_name(word.c_str()), word),
                                            info);
            } else if (word == "at") {
                recording.frame(words);
            } else {
                throw std::runtime_error("unknown statement: " + line);
            }
        }
        return recording;
    }

    // The device as the kernel would describe it to libevdev.
    std::unique_ptr<libevdev, void (*)(libevdev*)> device() const {
        std::unique_ptr<libevdev, void (*)(libevdev*)> made(libevdev_new(), libevdev_free);
        libevdev_set_name(made.get(), name.c_str());
        for (const unsigned property : properties) {
            libevdev_enable_property(made.get(), property);
        }
        for (const unsigned key : keys) {
            libevdev_enable_event_code(made.get(), EV_KEY, key, nullptr);
        }
        for (const auto& [code, info] : axes) {
            libevdev_enable_event_code(made.get(), EV_ABS, code, &info);
        }
        return made;
    }
    TouchSurface surface() const { return touchSurface(device().get()).value(); }

    // The events as the kernel writes them to a reader.
    std::string plainRecords() const {
        return {reinterpret_cast<const char*>(events.data()), events.size() * sizeof(input_event)};
    }

    // The events in umockdev's replay format.
    std::string evemu() const {
        std::string text = fmt::format("# EVEMU 1.3\n# {}\n", name);
        for (const input_event& event : events) {
            // umockdev reads a microsecond field with a leading zero as octal.
            text += fmt::format("E: {}.{} {:04x} {:04x} {}\n", event.input_event_sec, event.input_event_usec,
                                event.type, event.code, event.value);
        }
        return text;
    }

    // What libevdev asks the node when it opens it, in umockdev's ioctl format.
    std::string ioctls(const std::string& node) const {
        std::vector<unsigned char> eventBits(8), keyBits(96), absBits(8), propBits(8);
        const auto set = [](std::vector<unsigned char>& bits, unsigned bit) {
            bits[bit / 8] |= 1u << (bit % 8);
        };
        set(eventBits, EV_SYN);
        set(eventBits, EV_KEY);
        set(eventBits, EV_ABS);
        for (const unsigned key : keys) {
            set(keyBits, key);
        }
        for (const auto& [code, info] : axes) {
            set(absBits, code);
        }
        for (const unsigned property : properties) {
            set(propBits, property);
        }
        std::vector<unsigned char> nameBuffer(255);
        std::memcpy(nameBuffer.data(), name.data(), std::min(name.size(), nameBuffer.size() - 1));
        const std::uint16_t id[] = {static_cast<std::uint16_t>(bus), static_cast<std::uint16_t>(vendor),
                                    static_cast<std::uint16_t>(product), 1};
        std::string text = fmt::format("@DEV {}\n", node);
        text += fmt::format("EVIOCGBIT(0) 8 {}\n", hex(eventBits));
        text += fmt::format("EVIOCGNAME(0) {} {}\n", name.size() + 1, hex(nameBuffer));
        text += fmt::format("EVIOCGPHYS(0) 1 {}\n", hex(std::vector<unsigned char>(255)));
        text += fmt::format("EVIOCGUNIQ(0) 1 {}\n", hex(std::vector<unsigned char>(255)));
        text += fmt::format("EVIOCGID 0 {}\n", hex(id, sizeof id));
        text += "EVIOCGVERSION 0 01000100\n";
        text += fmt::format("EVIOCGPROP(0) 8 {}\n", hex(propBits));
        text += fmt::format("EVIOCGBIT(1) 96 {}\n", hex(keyBits));
        text += fmt::format("EVIOCGBIT(3) 8 {}\n", hex(absBits));
        for (const unsigned type : {2, 4, 5, 17, 18}) {
            text += fmt::format("EVIOCGBIT({}) 8 {}\n", type, hex(std::vector<unsigned char>(8)));
        }
        text += fmt::format("EVIOCGBIT(21) 16 {}\n", hex(std::vector<unsigned char>(16)));
        text += fmt::format("EVIOCGKEY(0) 96 {}\n", hex(std::vector<unsigned char>(96)));
        text += fmt::format("EVIOCGLED(0) 8 {}\n", hex(std::vector<unsigned char>(8)));
        text += fmt::format("EVIOCGSW(0) 8 {}\n", hex(std::vector<unsigned char>(8)));
        int slots = 1;
        for (const auto& [code, info] : axes) {
            text += fmt::format("EVIOCGABS{} 0 {}\n", code == 0 ? std::string() : fmt::format("({})", code),
                                hex(&info, sizeof info));
            if (code == ABS_MT_SLOT) {
                slots = info.maximum + 1;
            }
        }
        for (const auto& [code, info] : axes) {
            if (code <= ABS_MT_SLOT || code > ABS_MT_TOOL_Y) {
                continue;
            }
            std::vector<std::int32_t> values(static_cast<std::size_t>(slots) + 1,
                                             code == ABS_MT_TRACKING_ID ? -1 : 0);
            values[0] = static_cast<std::int32_t>(code);
            text +=
                fmt::format("EVIOCGMTSLOTS(0) 0 {}\n", hex(values.data(), values.size() * sizeof values[0]));
        }
        return text;
    }

private:
    static unsigned known(int code, const std::string& name) {
        if (code < 0) {
            throw std::runtime_error("unknown code " + name);
        }
        return static_cast<unsigned>(code);
    }
    static std::string hex(const void* bytes, std::size_t size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) {
            text += fmt::format("{:02X}", static_cast<const unsigned char*>(bytes)[i]);
        }
        return text;
    }
    static std::string hex(const std::vector<unsigned char>& bytes) {
        return hex(bytes.data(), bytes.size());
    }

    void frame(std::istringstream& words) {
        double seconds = 0;
        words >> seconds;
        const auto micros = static_cast<long>(seconds * 1e6 + 0.5);
        const auto add = [&](unsigned type, unsigned code, int value) {
            input_event event{};
            event.input_event_sec = micros / 1'000'000;
            event.input_event_usec = micros % 1'000'000;
            event.type = static_cast<std::uint16_t>(type);
            event.code = static_cast<std::uint16_t>(code);
            event.value = value;
            events.push_back(event);
        };
        std::string code;
        int value = 0;
        while (words >> code >> value) {
            add(known(libevdev_event_type_from_code_name(code.c_str()), code),
                known(libevdev_event_code_from_code_name(code.c_str()), code), value);
        }
        add(EV_SYN, SYN_REPORT, 0);
    }
};

} // namespace fw::testing
