#pragma once
// A skinned busy indicator: a ring of segments that turns while work is in progress. Hidden
// and still until start(); stop() hides it again. It turns on its own timer, so it turns only
// while the event loop runs (a sequence that pumps events keeps it moving). framePainted()
// is emitted after each painted frame (the benchmarks measure paint gaps with it).

#include <QWidget>

class QTimer;

namespace skin {

class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    // Milliseconds between two frames.
    static constexpr int kFrameInterval = 33;

    explicit BusyIndicator(QWidget* parent = nullptr);

    void start(); // shows the indicator and turns it
    void stop();  // stops and hides it
    bool isRunning() const;

    // Frames advanced since the last start().
    int frame() const { return frame_; }

signals:
    void framePainted();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* timer_;
    int frame_ = 0;
};

} // namespace skin
