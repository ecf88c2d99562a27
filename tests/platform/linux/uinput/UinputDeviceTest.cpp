#include "platform/linux/uinput/UinputDevice.h"

#include "platform/linux/uinput/OwnInputDevices.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// The kernel's uinput cannot be reached here (no /dev/uinput, and umockdev answers its requests with
// ENOTTY): what is tested is how a device that cannot be made says why.
TEST(UinputDeviceTest, ADeviceThatCannotBeMadeSaysWhy) {
    TemporaryFolder folder;
    const auto plainFile = folder.put("not-uinput", "");
    struct Case {
        std::string node;
        std::string error;
    };
    const Case cases[] = {
        {(folder.path() / "missing").string(),
         (folder.path() / "missing").string() + " cannot be opened: No such file or directory"},
        {plainFile.string(), plainFile.string() + ": UI_SET_EVBIT failed: Inappropriate ioctl for device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        const auto device = UinputDevice::create(ownKeyboardSpec(), c.node);
        ASSERT_FALSE(device.has_value());
        EXPECT_EQ(device.error(), c.error);
    }
}

} // namespace
} // namespace fw
