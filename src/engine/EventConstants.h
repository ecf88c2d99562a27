#pragma once

#include <cstdint>

namespace fw {

// The event fields and values through which the event tap sees the system's own gesture events.
inline constexpr int fieldCGSEventType = 55;    // the system's own event type
inline constexpr int fieldGestureHIDType = 110; // the gesture's HID event type
inline constexpr int fieldSwipeMotion = 123;    // 1: a horizontal swipe
inline constexpr int fieldGesturePhase = 132;
inline constexpr int fieldEventSenderID = 87; // the registry id of the device that produced the event

inline constexpr std::int64_t cgsEventGesture = 29;
inline constexpr std::int64_t cgsEventDockControl = 30;
inline constexpr std::int64_t hidEventTypeDockSwipe = 23;

// Gesture and scroll phases.
inline constexpr std::int64_t phaseBegan = 1;
inline constexpr std::int64_t phaseEnded = 4;
inline constexpr std::int64_t phaseCancelled = 8;

} // namespace fw
