#pragma once

#include "platform/LoginItem.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// A registration in memory. Journals "loginItem.register" and "loginItem.unregister"; a failing call
// changes nothing and answers "the login item service failed".
class FakeLoginItem final : public LoginItem {
public:
    explicit FakeLoginItem(FakeJournal& journal, bool registered = false)
        : journal_(journal)
        , registered_(registered) {}

    bool registered() const override { return registered_; }
    tl::expected<void, std::string> registerItem() override { return change("loginItem.register", true); }
    tl::expected<void, std::string> unregisterItem() override {
        return change("loginItem.unregister", false);
    }

private:
    tl::expected<void, std::string> change(std::string entry, bool registered);

    FakeJournal& journal_;
    bool registered_;
};

} // namespace fw
