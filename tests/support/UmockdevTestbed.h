#pragma once

#include "support/TemporaryFolder.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <umockdev.h>

namespace fw::testing {

// Whether this process runs under umockdev's preload, which diverts /sys, /dev and udev into a testbed.
inline bool insideUmockdev() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "umockdev") != nullptr;
}

// Runs the current test again in a process of its own under umockdev's preload and reports its result here.
inline void rerunInUmockdev() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = fmt::format("umockdev-wrapper '{}' --gtest_filter='{}.{}' 2>&1",
                                            self.string(), test->test_suite_name(), test->name());
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), child)) {
        output.append(buffer.data(), got);
    }
    const int status = ::pclose(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
}

// A test body that needs the testbed: outside it, the test runs itself again inside and ends here.
#define FW_INSIDE_UMOCKDEV()                                                                                 \
    if (!::fw::testing::insideUmockdev()) {                                                                  \
        if (std::system("command -v umockdev-wrapper >/dev/null") != 0) {                                    \
            GTEST_SKIP() << "umockdev-wrapper is not installed (scripts/deps.sh installs it)";               \
        }                                                                                                    \
        ::fw::testing::rerunInUmockdev();                                                                    \
        return;                                                                                              \
    }

// A umockdev testbed: devices described in umockdev's text format, answering the ioctls and replaying the
// events given for their nodes. Only inside umockdev's preload.
class UmockdevTestbed {
public:
    UmockdevTestbed()
        : bed_(umockdev_testbed_new()) {}
    ~UmockdevTestbed() { g_object_unref(bed_); }
    UmockdevTestbed(const UmockdevTestbed&) = delete;
    UmockdevTestbed& operator=(const UmockdevTestbed&) = delete;

    void addFromFile(const std::filesystem::path& file) {
        check(umockdev_testbed_add_from_file(bed_, file.c_str(), &error_), "add " + file.string());
    }
    void addFromString(const std::string& text) {
        check(umockdev_testbed_add_from_string(bed_, text.c_str(), &error_), "add a device");
    }
    void ioctls(const std::string& node, const std::string& text) {
        const auto file = folder_.put(fmt::format("{}.ioctl", count_++), text);
        check(umockdev_testbed_load_ioctl(bed_, node.c_str(), file.c_str(), &error_), "ioctls of " + node);
    }
    void events(const std::string& node, const std::string& text) {
        const auto file = folder_.put(fmt::format("{}.evemu", count_++), text);
        check(umockdev_testbed_load_evemu_events(bed_, node.c_str(), file.c_str(), &error_),
              "events of " + node);
    }
    void uevent(const std::string& syspath, const char* action) {
        umockdev_testbed_uevent(bed_, syspath.c_str(), action);
    }
    void remove(const std::string& syspath) { umockdev_testbed_remove_device(bed_, syspath.c_str()); }
    std::filesystem::path root() const {
        gchar* dir = umockdev_testbed_get_root_dir(bed_);
        std::filesystem::path path(dir);
        g_free(dir);
        return path;
    }

private:
    void check(gboolean ok, const std::string& what) {
        if (!ok) {
            const std::string message = error_ != nullptr ? error_->message : "failed";
            g_clear_error(&error_);
            throw std::runtime_error(what + ": " + message);
        }
    }

    UMockdevTestbed* bed_;
    GError* error_ = nullptr;
    TemporaryFolder folder_;
    int count_ = 0;
};

} // namespace fw::testing
