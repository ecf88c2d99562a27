#include "platform/linux/evdev/EvdevNode.h"

#include "support/TemporaryFolder.h"
#include "support/TouchRecording.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fw {
namespace {

using namespace ::testing;
using fw::testing::TouchRecording;

bool sameEvents(const std::vector<input_event>& a, const std::vector<input_event>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(input_event)) == 0;
}

// Recorded records through a pipe, as the kernel writes them: libevdev refuses a pipe, the node does not.
TEST(EvdevNodeTest, APipeOfRecordedEventsIsReadAsPlainRecords) {
    const auto recording =
        TouchRecording::load(std::string(FW_FIXTURES_DIR) + "/evdev/three-finger-swipe-right.touches");
    TemporaryFolder folder;
    const auto pipe = folder / "pad";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    auto node = EvdevNode::open(pipe, recording.surface());
    ASSERT_TRUE(node) << node.error();
    EXPECT_EQ(node->surface(), recording.surface());
    FileDescriptor writer(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(writer);

    std::vector<input_event> read;
    const auto sink = [&](const input_event& event) { read.push_back(event); };
    const std::string bytes = recording.plainRecords();
    // The pipe may hand over part of a record: the rest waits for the next read.
    const std::size_t split = 5 * sizeof(input_event) + 7;
    ASSERT_EQ(::write(writer.get(), bytes.data(), split), static_cast<ssize_t>(split));
    EXPECT_TRUE(node->drain(sink));
    EXPECT_EQ(read.size(), 5u);
    ASSERT_EQ(::write(writer.get(), bytes.data() + split, bytes.size() - split),
              static_cast<ssize_t>(bytes.size() - split));
    EXPECT_TRUE(node->drain(sink));
    EXPECT_TRUE(sameEvents(read, recording.events));

    writer.close();
    EXPECT_FALSE(node->drain(sink)); // the writer has gone
}

TEST(EvdevNodeTest, WhatCannotBeReadAsATrackpadSaysWhy) {
    TemporaryFolder folder;
    const auto pipe = folder / "pad";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto notADevice = EvdevNode::open(pipe);
    ASSERT_FALSE(notADevice);
    EXPECT_THAT(notADevice.error(), StartsWith("not an input device"));
    const auto missing = EvdevNode::open(folder / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory");
}

} // namespace
} // namespace fw
