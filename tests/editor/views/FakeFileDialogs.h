#pragma once

#include "editor/views/FileDialogs.h"

#include <deque>

namespace fw {

// Answers each panel with the next path given in advance (a cancel when none is left) and records the
// panels it was asked to show.
class FakeFileDialogs final : public FileDialogs {
public:
    struct Asked {
        bool save;
        FilePanel panel;
    };

    void answerNext(std::optional<std::filesystem::path> path) { answers_.push_back(std::move(path)); }

    std::optional<std::filesystem::path> chooseToOpen(const FilePanel& panel) override {
        return answer(false, panel);
    }
    std::optional<std::filesystem::path> chooseToSave(const FilePanel& panel) override {
        return answer(true, panel);
    }

    std::vector<Asked> asked;

private:
    std::optional<std::filesystem::path> answer(bool save, const FilePanel& panel) {
        asked.push_back({save, panel});
        if (answers_.empty()) {
            return std::nullopt;
        }
        auto next = answers_.front();
        answers_.pop_front();
        return next;
    }

    std::deque<std::optional<std::filesystem::path>> answers_;
};

} // namespace fw
