#pragma once

#include "log/EventLog.h"
#include "log/LazyModule.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace fw {

// A Wayland poster reached through a module of the program's own connects to nothing, and the log says why
// once: without the module, or with it where no Wayland display answers (one named in an empty folder).
// connect: whether the poster connects through that module to that display, logging to that log.
inline void expectNoPosterWithoutModuleOrDisplay(
    const char* moduleFile, const std::string& noDisplayLogged,
    const std::function<bool(EventLog& log, LazyModule& module, const std::string& display)>& connect) {
    TemporaryFolder empty;
    struct Case {
        const char* name;
        LazyModule::Folders folders;
        std::string logged;
    };
    const Case cases[] = {
        {"no module",
         {empty.path()},
         "[modules] " + std::string(moduleFile) + " cannot be loaded (not found in " + empty.path().string() +
             "): keys and clicks are not posted"},
        {"no display", LazyModule::installedFolders(), noDisplayLogged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog log(
            std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
        LazyModule module(moduleFile, "keys and clicks are not posted", log, c.folders);
        EXPECT_FALSE(connect(log, module, (empty / "wayland-none").string()));
        EXPECT_THAT(logMessages(log), ::testing::ElementsAre(c.logged));
    }
}

} // namespace fw
