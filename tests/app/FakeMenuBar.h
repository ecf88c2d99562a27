#pragma once

#include "app/MainMenu.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// Keeps the installed menu and its handler, and journals "menubar.install".
class FakeMenuBar final : public AppMenuBar {
public:
    explicit FakeMenuBar(FakeJournal& journal)
        : journal_(journal) {}
    void install(MainMenu installed, std::function<void(MainCommand)> handler) override {
        journal_.record("menubar.install");
        menu = std::move(installed);
        perform = std::move(handler);
    }

    MainMenu menu;
    std::function<void(MainCommand)> perform;

private:
    FakeJournal& journal_;
};

} // namespace fw
