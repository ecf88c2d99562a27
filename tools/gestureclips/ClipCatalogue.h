#pragma once

#include "editor/model/FieldValue.h"

#include <string>
#include <vector>

namespace fw {

class EditorSchema;

// One demonstration clip to make: its name and the first values of its kind that name it.
struct ClipRequest {
    std::string name;
    std::string kindId;
    FieldValues values;
};

// Every clip name the trigger kinds with a video can hand out, in name order: each kind's video name over
// every choice of its whole-number, enumeration and on/off fields (the options a user can pick).
std::vector<ClipRequest> clipCatalogue(const EditorSchema& schema);

} // namespace fw
