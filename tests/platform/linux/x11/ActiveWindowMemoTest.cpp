#include "platform/linux/x11/ActiveWindowMemo.h"

#include "base/ManualExecutor.h"

#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

// The server's answer, and how many times it was asked.
struct Server {
    std::optional<ClientWindow> active = ClientWindow{0x400001, ProcessId(41), "XTerm"};
    int reads = 0;
    ActiveWindowMemo::Read read() {
        return [this] {
            ++reads;
            return active;
        };
    }
};

TEST(ActiveWindowMemoTest, OneTurnReadsTheActiveWindowOnce) {
    ManualExecutor mainQueue;
    ActiveWindowMemo memo(mainQueue);
    Server server;
    EXPECT_EQ(memo.read(server.read()), server.active);
    server.active = ClientWindow{0x400002, ProcessId(42), "Gedit"};
    EXPECT_EQ(memo.read(server.read())->window, 0x400001u); // the same turn: the first answer
    EXPECT_EQ(server.reads, 1);

    mainQueue.drain(); // control came back to the queue
    EXPECT_EQ(memo.read(server.read()), server.active);
    EXPECT_EQ(server.reads, 2);

    // None active is an answer too.
    mainQueue.drain();
    server.active.reset();
    EXPECT_EQ(memo.read(server.read()), std::nullopt);
    EXPECT_EQ(memo.read(server.read()), std::nullopt);
    EXPECT_EQ(server.reads, 3);
}

TEST(ActiveWindowMemoTest, ReadsAgainOnceAWindowWasAskedToChangeAndOnOtherThreads) {
    ManualExecutor mainQueue;
    ActiveWindowMemo memo(mainQueue);
    Server server;
    memo.read(server.read());
    std::thread([&] { memo.forget(); }).join(); // an activation, on whatever thread
    server.active = ClientWindow{0x400002, ProcessId(42), "Gedit"};
    EXPECT_EQ(memo.read(server.read()), server.active);
    EXPECT_EQ(memo.read(server.read()), server.active);
    EXPECT_EQ(server.reads, 2);
    EXPECT_EQ(mainQueue.drain(), 1u); // one end of turn, however often it was read again

    // Another thread's reads neither use nor leave an answer.
    memo.read(server.read());
    std::thread([&] {
        memo.read(server.read());
        memo.read(server.read());
    }).join();
    EXPECT_EQ(server.reads, 5);
}

} // namespace
} // namespace fw
