#include "platform/linux/atspi/AtspiMenus.h"

#include "log/LazyModule.h"

namespace fw {

namespace {

LazyModule& installedModule() {
    // Once for the process, as the dynamic loader keeps a library once.
    static LazyModule module(AtspiMenus::moduleFile, "other applications' menus cannot be read");
    return module;
}

} // namespace

AtspiMenus::AtspiMenus()
    : AtspiMenus(installedModule()) {}

AtspiMenus::AtspiMenus(LazyModule& module)
    : module_(module) {}

AtspiMenus::~AtspiMenus() = default;

AXResult<AtspiMenus::Handle> AtspiMenus::menuBar(ProcessId pid) {
    if (reader_ == nullptr) {
        auto* entry = module_.entry<Entry>(entryName);
        if (entry == nullptr) {
            return tl::unexpected(AXError::cannotComplete);
        }
        reader_.reset(entry());
    }
    return reader_->menuBar(pid);
}

// Before the first menu bar there are no handles to be valid.
AXResult<std::vector<AtspiMenus::Handle>> AtspiMenus::children(Handle element) {
    return reader_ != nullptr ? reader_->children(element) : tl::unexpected(AXError::invalidUIElement);
}

AXResult<std::string> AtspiMenus::title(Handle element) {
    return reader_ != nullptr ? reader_->title(element) : tl::unexpected(AXError::invalidUIElement);
}

AXError AtspiMenus::press(Handle element) {
    return reader_ != nullptr ? reader_->press(element) : AXError::invalidUIElement;
}

} // namespace fw
