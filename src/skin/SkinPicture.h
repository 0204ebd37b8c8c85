#pragma once
// A skinned picture: one of the skin's drawings (or any pixmap), stretched over the control or
// fitted into it, that reports clicks. Pictures also carry the controls drawn on them.

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace skin {

class Picture : public QWidget {
    Q_OBJECT
public:
    enum class Scale { Stretch, Fit };

    explicit Picture(QWidget* parent = nullptr);
    Picture(const QString& artName, QWidget* parent);

    QString artName() const { return artName_; }
    void setArt(const QString& artName);
    void setPixmap(const QPixmap& pixmap);

    Scale scale() const { return scale_; }
    void setScale(Scale scale);

    // What the picture draws at its present size (null when it shows nothing).
    QPixmap renderedPixmap() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString artName_;
    QPixmap pixmap_;
    Scale scale_ = Scale::Stretch;
    bool pressed_ = false;
};

} // namespace skin
