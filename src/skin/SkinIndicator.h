#pragma once
// A skinned indicator: a coloured dot (red by default) followed by a translated caption, shown
// to say that a state holds ("Reached Max" while a recording is full). It takes no input.

#include "skin/SkinText.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace skin {

class Indicator : public QWidget, public TextControl {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "labelstyle";

    Indicator(const QString& caption, QWidget* parent);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    // The caption on screen now (its translation).
    QString shownCaption() const { return shown(caption_); }
    QColor dotColor() const { return dot_; }
    void setDotColor(const QColor& color);

    void applyLook() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString caption_;
    QColor dot_{0xf0, 0x1e, 0x23};
};

} // namespace skin
