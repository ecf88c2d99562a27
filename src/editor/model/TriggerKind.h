#pragma once

#include "editor/model/KindSpec.h"
#include "profiles/TriggerSpec.h"

namespace fw {

using TriggerKind = KindSpec<TriggerSpec>;

} // namespace fw
