#include "platform/linux/LinuxInputTap.h"

namespace fw {

std::unique_ptr<InputTap::Handle> LinuxInputTap::create(const Options&, Executor&, Callback) {
    notice_.tell();
    return nullptr;
}

} // namespace fw
