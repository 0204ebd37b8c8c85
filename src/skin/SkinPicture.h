#pragma once
// A skinned picture: one of the skin's drawings (or any pixmap), stretched over the control or
// fitted into it, that reports clicks and double clicks. It can be drawn turned about its
// centre (rotation, in degrees, animatable). Pictures also carry the controls drawn on them.

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace skin {

class Picture : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
public:
    enum class Scale { Stretch, Fit };

    explicit Picture(QWidget* parent = nullptr);
    Picture(const QString& artName, QWidget* parent);

    QString artName() const { return artName_; }
    void setArt(const QString& artName);
    void setPixmap(const QPixmap& pixmap);

    Scale scale() const { return scale_; }
    void setScale(Scale scale);

    // What the picture draws at its present size (null when it shows nothing), unturned.
    QPixmap renderedPixmap() const;

    // Degrees clockwise about the centre; 0 draws the picture as it is.
    qreal rotation() const { return rotation_; }
    void setRotation(qreal degrees);

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString artName_;
    QPixmap pixmap_;
    Scale scale_ = Scale::Stretch;
    qreal rotation_ = 0;
    bool pressed_ = false;
};

} // namespace skin
