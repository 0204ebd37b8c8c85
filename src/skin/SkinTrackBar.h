#pragma once
// A skinned horizontal track bar: a whole-number position within a range. Every change of the
// position (clamped into the range), from code or by the user (dragging or clicking the track,
// arrow keys, Home/End, the wheel, by the step), emits changed(), synchronously; a change of
// the range that moves the position emits it too. Positions the user picks are whole steps
// from the minimum. A disabled bar is deaf to the user. Default style "trackbarstyle".

#include <QWidget>

namespace skin {

class TrackBar : public QWidget {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "trackbarstyle";

    explicit TrackBar(QWidget* parent = nullptr);

    int position() const { return position_; }
    void setPosition(int position);

    int minimum() const { return min_; }
    int maximum() const { return max_; }
    // A range with max < min is taken as [min, min].
    void setRange(int min, int max);

    int step() const { return step_; }
    void setStep(int step); // at least 1

    QString styleLookup() const { return styleName_; }
    void setStyleLookup(const QString& name);

    QSize sizeHint() const override;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int positionAt(int x) const;
    QRect thumbRect() const;

    int position_ = 0;
    int min_ = 0;
    int max_ = 10;
    int step_ = 1;
    bool dragging_ = false;
    QString styleName_;
};

} // namespace skin
