#pragma once

#include "platform/Accessibility.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class LazyModule;

// Other applications' menu bars over the accessibility bus (AT-SPI), in the shape the menu-bar walk expects:
// a menu bar's children are its items, an item's one child is its menu, a menu's children are its items.
// Elements are numbered handles, valid until the next menu bar is read. Main thread only.
//
// AT-SPI, with GObject and what they load, would cost every start milliseconds: only a module of the
// program's own links it (libfernwright-menus.so, built from menus/), loaded when the first menu bar is read.
// Without it no menu bar can be read, as without an accessibility bus, and the activity log says why once.
class AtspiMenus {
public:
    using Handle = std::uint64_t;

    // What the module does: the calls below, once it is loaded.
    class Reader {
    public:
        virtual ~Reader() = default;
        virtual AXResult<Handle> menuBar(ProcessId pid) = 0;
        virtual AXResult<std::vector<Handle>> children(Handle element) = 0;
        virtual AXResult<std::string> title(Handle element) = 0;
        virtual AXError press(Handle element) = 0;
    };

    static constexpr const char* moduleFile = "libfernwright-menus.so";
    // The module's one entry, with C linkage so it is found by this name: a new reader.
    static constexpr const char* entryName = "fwMenuReader";
    using Entry = Reader*();

    // Through the module beside the program or in its installed folder, loaded once for the process.
    AtspiMenus();
    // Through the module that module loads (the tests').
    explicit AtspiMenus(LazyModule& module);
    ~AtspiMenus();
    AtspiMenus(const AtspiMenus&) = delete;
    AtspiMenus& operator=(const AtspiMenus&) = delete;

    // The menu bar of the application with that process id. Without an accessibility bus or the module:
    // cannotComplete; an application that is not on the bus or shows no menu bar there: noValue.
    AXResult<Handle> menuBar(ProcessId pid);
    AXResult<std::vector<Handle>> children(Handle element);
    AXResult<std::string> title(Handle element);
    // Runs the element's click (GTK) or press (Qt) action.
    AXError press(Handle element);

private:
    LazyModule& module_;
    std::unique_ptr<Reader> reader_; // none until the first menu bar is read
};

} // namespace fw
