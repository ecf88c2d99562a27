/*
 * Reads the command line, sets the debug tap from its switch and line-buffers standard output,
 * then lets dispatch pick one mode from the arguments. The lambdas capture argc and argv by
 * reference, so whichever mode runs receives them exactly as main got them.
 */
#include "app/ProcessEntry.h"
#include "app/icons/AppIconRenderer.h"
#include "log/DebugTap.h"
#include "app/main/Application.h"
#include "app/main/CommandLineModes.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    const auto arguments = fw::commandLineArguments(argc, argv);
    fw::debugTap = fw::hasDebugSwitch(arguments);
    // Every log line printed reaches a pipe or a file whole, as it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fw::EntryModes modes{
        .launchApplication = [&] { return fw::Application::run(argc, argv); },
        .keyEcho =
            [&](const std::filesystem::path& log) { return fw::CommandLineModes::keyEcho(argc, argv, log); },
        .exportIconset = &fw::AppIconRenderer::exportIconset,
        .record =
            [&](const std::filesystem::path& out) { return fw::CommandLineModes::record(argc, argv, out); },
    };
    return fw::dispatch(arguments, modes, std::cerr);
}
