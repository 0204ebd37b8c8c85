#pragma once
// A skinned text label: a named style, an optional font size of its own, an alignment, and
// automatic translation of its text and hint.

#include "skin/SkinText.h"

#include <QString>
#include <QWidget>

namespace skin {

class Label : public QWidget, public TextControl {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    static constexpr char kDefaultStyle[] = "labelstyle";

    explicit Label(QWidget* parent = nullptr);
    Label(const QString& text, QWidget* parent);

    // The source text (what the window gives the label); the label shows its translation.
    QString text() const { return source_; }
    void setText(const QString& text);
    // The text on screen now.
    QString shownText() const { return shown_; }

    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    void setWordWrap(bool wrap);

    void applyLook() override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString source_;
    QString shown_;
    Qt::Alignment alignment_{};
    bool alignmentSet_ = false;
    bool wordWrap_ = true;
};

} // namespace skin
