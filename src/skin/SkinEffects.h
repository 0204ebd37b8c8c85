#pragma once
// Glow and shadow around a control: a soft coloured halo in the control's outline (the shape
// of its picture, or its rectangle), drawn behind it by a sibling widget that follows it.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace skin {

class GlowEffect : public QWidget {
    Q_OBJECT
public:
    // softness: how far the halo reaches beyond the outline, in pixels. offset moves the halo
    // (a shadow falls below and to the right; a glow has none).
    GlowEffect(QWidget* target, const QColor& color, int softness, QPoint offset = {}, qreal strength = 1.0);
    static GlowEffect* glow(QWidget* target, const QColor& color, int softness = 8);
    static GlowEffect* shadow(QWidget* target, const QColor& color, int softness = 8, QPoint offset = {3, 3});

    QWidget* target() const { return target_; }
    QColor color() const { return color_; }
    int softness() const { return softness_; }

    bool isActive() const { return active_; }
    void setActive(bool active);

    // The halo as drawn (for tests); refresh() after the target's picture changed.
    QImage halo();
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void follow();
    QImage outline() const;

    QPointer<QWidget> target_;
    QColor color_;
    int softness_;
    QPoint offset_;
    qreal strength_;
    bool active_ = true;
    QImage halo_;
};

// Blurs the alpha of an Alpha8 image in place (three box passes, close to a Gaussian).
void blurAlpha(QImage& alpha, int radius);

} // namespace skin
