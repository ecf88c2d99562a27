#include "app/AppInfo.h"

namespace fw {

std::string AppInfo::version() {
    return FW_VERSION;
}

} // namespace fw
