#include "profiles/TriggerSpec.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::readAndWrite;
using testing::readError;

// Every kind, with its required members only and with every optional member.
TEST(TriggerSpec, WritesBackWhatItRead) {
    const char* cases[] = {
        R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"left"})",
        R"({"type":"gesture","device":"magicMouse","fingers":2,"direction":"up","threshold":0.3,
            "sourceDevice":{"serial":"ABC"}})",
        R"({"type":"tap","device":"trackpad","fingers":2})",
        R"({"type":"tap","device":"magicMouse","fingers":1,"sourceDevice":{"vendorID":1452,"productID":613}})",
        R"({"type":"click","device":"trackpad","fingers":5})",
        R"({"type":"click","device":"trackpad","fingers":2,"force":false,"fireMode":"immediate",
            "sourceDevice":{"name":"Trackpad"}})",
        R"({"type":"tipTap","device":"trackpad","fingers":3,"side":"middle"})",
        R"({"type":"tipTap","device":"trackpad","fingers":2,"side":"right","sticky":false,"sourceDevice":{}})",
        R"({"type":"pinch","device":"trackpad","fingers":4})",
        R"({"type":"pinch","device":"trackpad","fingers":5,"sourceDevice":{"serial":"X"}})",
        R"({"type":"pinchOut","device":"trackpad","fingers":4})",
        R"({"type":"pinchOut","device":"trackpad","fingers":5,"sourceDevice":{"serial":"X"}})",
        R"({"type":"longTouch","device":"magicMouse","fingers":2})",
        R"({"type":"longTouch","device":"magicMouse","fingers":2,"holdMs":800,"sourceDevice":{"serial":"X"}})",
        R"({"type":"touchTop","device":"trackpad","fingers":1})",
        R"({"type":"touchTop","device":"magicMouse","fingers":-1,"sourceDevice":{"serial":"X"}})",
        R"({"type":"keyPress","keyCode":36})",
        R"({"type":"keyPress","keyCode":65539,"modifiers":["shift","command","shift"],"app":"com.example.editor",
            "on":"up","suppress":false,"repeatWhenHeld":true,"sourceDevice":{"vendorID":1,"productID":2}})",
        R"({"type":"keySequence","file":"sequences/double-shift.json"})",
        R"({"type":"keySequence","file":"~/seq.json","sourceDevice":{"serial":"K"}})",
        R"({"type":"mouseButton","button":2,"clicks":1})",
        R"({"type":"mouseButton","button":3,"clicks":2,"modifiers":["option"],"fireMode":"wait","suppress":true,
            "sourceDevice":{"vendorID":1234,"productID":5678}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readAndWrite<TriggerSpec>(text), Json::parse(text));
    }
}

TEST(TriggerSpec, FillsInAndDropsWhatTheKindSays) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {R"({"type":"mouseButton","button":2})", R"({"type":"mouseButton","button":2,"clicks":1})"},
        {R"({"type":"mouseButton","button":0,"modifiers":[],"device":"trackpad"})",
         R"({"type":"mouseButton","button":0,"clicks":1})"},
        {R"({"type":"keyPress","keyCode":36,"modifiers":[]})", R"({"type":"keyPress","keyCode":36})"},
        {R"({"type":"tap","device":"trackpad","fingers":2,"direction":"up","sourceDevice":null})",
         R"({"type":"tap","device":"trackpad","fingers":2})"},
        {R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"left","threshold":null,"force":true})",
         R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"left"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(readAndWrite<TriggerSpec>(c.in), Json::parse(c.out));
    }
}

TEST(TriggerSpec, IdentityKeyLeavesTuningOut) {
    struct Case {
        const char* json;
        const char* key;
    };
    const Case cases[] = {
        {R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"left"})",
         "gesture/trackpad/3/left"},
        {R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"left","threshold":0.3})",
         "gesture/trackpad/3/left"},
        {R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"left","sourceDevice":{"serial":"ABC"}})",
         "gesture/trackpad/3/left@s:ABC"},
        {R"({"type":"tap","device":"magicMouse","fingers":1})", "tap/magicMouse/1"},
        {R"({"type":"tap","device":"trackpad","fingers":2,"sourceDevice":{}})", "tap/trackpad/2@n:"},
        {R"({"type":"click","device":"trackpad","fingers":2})", "click/trackpad/2"},
        {R"({"type":"click","device":"trackpad","fingers":2,"force":false,"fireMode":"wait"})",
         "click/trackpad/2"},
        {R"({"type":"click","device":"trackpad","fingers":2,"force":true})", "click/trackpad/2/force"},
        {R"({"type":"click","device":"trackpad","fingers":2,"force":true,"sourceDevice":{"vendorID":5,"productID":6}})",
         "click/trackpad/2/force@vp:5:6"},
        {R"({"type":"tipTap","device":"trackpad","fingers":3,"side":"middle","sticky":true})",
         "tipTap/trackpad/3/middle"},
        {R"({"type":"pinch","device":"trackpad","fingers":4})", "pinch/trackpad/4"},
        {R"({"type":"pinchOut","device":"trackpad","fingers":4,"sourceDevice":{"name":"T"}})",
         "pinchOut/trackpad/4@n:T"},
        {R"({"type":"longTouch","device":"magicMouse","fingers":2,"holdMs":800})", "longTouch/magicMouse/2"},
        {R"({"type":"touchTop","device":"trackpad","fingers":1})", "touchTop/trackpad/1"},
        {R"({"type":"keyPress","keyCode":36,"modifiers":["shift","command"]})", "key/36/command+shift/"},
        {R"({"type":"keyPress","keyCode":36,"modifiers":["shift","command"],"app":"com.example.editor"})",
         "key/36/command+shift/com.example.editor"},
        {R"({"type":"keyPress","keyCode":36,"modifiers":[]})", "key/36//"},
        {R"({"type":"keyPress","keyCode":36,"modifiers":["shift","option","shift","control"],"on":"up",
             "suppress":true,"repeatWhenHeld":true,"sourceDevice":{"serial":"K"}})",
         "key/36/control+option+shift+shift/@s:K"},
        {R"({"type":"keySequence","file":"sequences/double-shift.json"})", "seq/sequences/double-shift.json"},
        {R"({"type":"keySequence","file":"./a.json","sourceDevice":{"serial":"K"}})", "seq/./a.json@s:K"},
        {R"({"type":"mouseButton","button":2})", "mouse/any/2/1/"},
        {R"({"type":"mouseButton","button":2,"modifiers":["option"],"sourceDevice":{"vendorID":1234,"productID":5678}})",
         "mouse/vp:1234:5678/2/1/option"},
        {R"({"type":"mouseButton","button":4,"clicks":2,"fireMode":"immediate","suppress":false,
             "modifiers":["shift","command"]})",
         "mouse/any/4/2/command+shift"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(testing::read<TriggerSpec>(c.json).identityKey(), c.key);
    }
}

TEST(TriggerSpec, KeepsModifiersAsWritten) {
    const auto trigger =
        testing::read<TriggerSpec>(R"({"type":"keyPress","keyCode":36,"modifiers":["shift","command"]})");
    EXPECT_EQ(trigger.toJson()["modifiers"], Json::parse(R"(["shift","command"])"));
}

TEST(TriggerSpec, BadMembersFailTheTrigger) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"type":"Gesture","device":"trackpad","fingers":3,"direction":"left"})",
         "type: unknown trigger type 'Gesture'"},
        {R"({"type":"swipe"})", "type: unknown trigger type 'swipe'"},
        {R"({"device":"trackpad","fingers":3})", "missing member 'type'"},
        {R"({"type":3})", "type: expected a string"},
        {R"({"type":"tipTap","device":"trackpad","fingers":3})", "missing member 'side'"},
        {R"({"type":"tipTap","device":"trackpad","fingers":3,"side":"center"})",
         "side: unknown value 'center'"},
        {R"({"type":"tap","device":"MagicMouse","fingers":1})", "device: unknown value 'MagicMouse'"},
        {R"({"type":"tap","device":"trackpad","fingers":"2"})", "fingers: expected an integer"},
        {R"({"type":"tap","device":"trackpad","fingers":2.5})", "fingers: expected an integer"},
        {R"({"type":"tap","device":"trackpad","fingers":1e30})", "fingers: integer does not fit in 64 bits"},
        {R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"Left"})",
         "direction: unknown value 'Left'"},
        {R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"left","sourceDevice":{"serial":5}})",
         "sourceDevice.serial: expected a string"},
        {R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"left","sourceDevice":"ABC"})",
         "sourceDevice: expected an object"},
        {R"({"type":"click","device":"trackpad","fingers":2,"fireMode":"later"})",
         "fireMode: unknown value 'later'"},
        {R"({"type":"keyPress","modifiers":["command"]})", "missing member 'keyCode'"},
        {R"({"type":"keyPress","keyCode":36,"modifiers":["command","Shift"]})",
         "modifiers[1]: unknown value 'Shift'"},
        {R"({"type":"keyPress","keyCode":36,"on":"press"})", "on: unknown value 'press'"},
        {R"({"type":"keyPress","keyCode":36,"suppress":"yes"})", "suppress: expected true or false"},
        {R"({"type":"keySequence"})", "missing member 'file'"},
        {R"({"type":"mouseButton","button":1,"clicks":"2"})", "clicks: expected an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(readError<TriggerSpec>(c.json), c.error);
    }
}

} // namespace
} // namespace fw
