#pragma once

#include <QPushButton>

namespace fw {

class HoverTip;

// The key-sequence sheet's record button: a prominent button with a glyph before its label, filled with the
// accent while idle and with the recording colour while recording. Main thread.
class SequenceRecordButton final : public QPushButton {
public:
    explicit SequenceRecordButton(QWidget* parent = nullptr);

    void setRecording(bool recording);
    bool recording() const { return recording_; }
    const QString& tip() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int glyphSide() const;

    bool recording_ = false;
    HoverTip* tip_ = nullptr;
};

} // namespace fw
