#pragma once

#include "app/ProfileEditorLink.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// Journals "editor.show", "editor.selectFirstBinding", "editor.afterManagerMutation" and "editor.manage
// <id>"; has a state once a test says so.
class FakeEditorLink final : public ProfileEditorLink {
public:
    explicit FakeEditorLink(FakeJournal& journal)
        : journal_(journal) {}

    void show() override { journal_.record("editor.show"); }
    void selectFirstBinding() override { journal_.record("editor.selectFirstBinding"); }
    bool hasState() const override { return withState; }
    void afterManagerMutation() override { journal_.record("editor.afterManagerMutation"); }
    void manageProfiles(const std::string& highlightID) override {
        journal_.record("editor.manage " + highlightID);
    }

    bool withState = false;

private:
    FakeJournal& journal_;
};

} // namespace fw
