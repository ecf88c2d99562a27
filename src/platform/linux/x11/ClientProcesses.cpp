#include "platform/linux/x11/ClientProcesses.h"

#include "log/LazyModule.h"

namespace fw {

std::vector<std::optional<ProcessId>> clientProcesses(xcb_connection_t* c,
                                                      const std::vector<xcb_window_t>& windows) {
    // Once for the process, as the dynamic loader keeps a library once.
    static LazyModule module(clientProcessesModuleFile,
                             "the processes of windows that do not name theirs cannot be found");
    return clientProcesses(c, windows, module);
}

std::vector<std::optional<ProcessId>>
clientProcesses(xcb_connection_t* c, const std::vector<xcb_window_t>& windows, LazyModule& module) {
    std::vector<std::optional<ProcessId>> processes(windows.size());
    auto* entry = windows.empty() ? nullptr : module.entry<ClientProcessesEntry>(clientProcessesEntryName);
    if (entry == nullptr) {
        return processes;
    }
    std::vector<ProcessId> found(windows.size());
    entry(c, windows.data(), windows.size(), found.data());
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i] != 0) {
            processes[i] = found[i];
        }
    }
    return processes;
}

} // namespace fw
