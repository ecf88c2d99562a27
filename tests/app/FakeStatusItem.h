#pragma once

#include "app/StatusItem.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// Journals "status.create", "status.icon on|off" and "status.menu"; keeps the handlers it was given.
class FakeStatusItem : public StatusItem {
public:
    explicit FakeStatusItem(FakeJournal& journal)
        : journal_(journal) {}
    bool create(Handlers handlers) override {
        journal_.record("status.create");
        handlers_ = std::move(handlers);
        return placeable;
    }
    bool inPanel() const override { return placeable; }
    void setActive(bool engineOn) override {
        journal_.record(engineOn ? "status.icon on" : "status.icon off");
    }
    void showMenu() override { journal_.record("status.menu"); }

    bool placeable = true;
    Handlers handlers_;

private:
    FakeJournal& journal_;
};

} // namespace fw
