#pragma once

#include "platform/Pointer.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// The pointer of the fake desktop. Calls are journalled as "pointer.location" and "pointer.warp <x> <y>";
// a failing warp leaves the pointer where it is.
class FakePointer : public Pointer {
public:
    explicit FakePointer(FakeJournal& journal)
        : journal_(journal) {}

    // Puts the pointer somewhere without a journal entry, as the user's hand would.
    void place(Point at) { location_ = at; }

    Point location() const override;
    bool warp(Point to) override;

private:
    FakeJournal& journal_;
    Point location_;
};

} // namespace fw
