#pragma once

#include "editor/model/FieldSpec.h"
#include "editor/views/FieldControl.h"

namespace fw {

// A path typed in, or chosen with "Choose…" in the desktop's file panel, which stores the absolute path as
// chosen (never shortened to "~"). A cancelled panel changes nothing. Main thread.
class PathField final : public FieldControl {
public:
    enum class Choose { files, filesAndFolders };

    PathField(const FieldSpec& field, Choose choose, ValuesBinding values, FileDialogs& files,
              QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;
    void forgetBinding() override { forgetText(*edit_); }

private:
    void choose();

    FieldSpec field_;
    Choose choosing_;
    ValuesBinding values_;
    FileDialogs& files_;
    QLineEdit* edit_;
};

} // namespace fw
