#pragma once

#include "app/StatusItem.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// Journals "status.create", "status.icon on|off" and "status.menu"; keeps the handlers it was given and tells
// noPanel at once when it is not placeable.
class FakeStatusItem : public StatusItem {
public:
    explicit FakeStatusItem(FakeJournal& journal)
        : journal_(journal) {}
    void create(Handlers handlers) override {
        journal_.record("status.create");
        handlers_ = std::move(handlers);
        if (!placeable && handlers_.noPanel) {
            handlers_.noPanel(false);
        }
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
