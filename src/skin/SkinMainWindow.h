#pragma once
// The frameless, fixed-size main window of a windowed program: no title bar, its own
// background (a colour, or a picture of the skin stretched over it), moved by dragging any
// part of it that no control covers, centred on the screen when first shown. The taskbar
// entry is the application's (its display name). The window registers itself as the one
// dialogs centre over (setMainWindow). Tab walks its controls in reading order and the focused
// control shows the focus glow (SkinFocus.h); no control has the focus when it first shows.

#include <QColor>
#include <QString>
#include <QWidget>

namespace skin {

class FramelessMainWindow : public QWidget {
    Q_OBJECT
public:
    FramelessMainWindow(int width, int height, QWidget* parent = nullptr);
    ~FramelessMainWindow() override;

    void setBackgroundColor(const QColor& color);
    // A picture of the skin (SkinArt.h) drawn over the whole window; empty for none.
    void setBackgroundArt(const QString& artName);
    QString backgroundArt() const { return backgroundArt_; }

    // Centres the window on the screen it is on (the primary one before it is shown).
    void centerOnScreen();
    // Minimises the window (what a minimise button does).
    void minimize();
    // Brings the window to the front: shows it, restores it from minimised, raises and
    // activates it.
    void bringToFront();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor background_{0x0b, 0x0b, 0x0e};
    QString backgroundArt_;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool centred_ = false;
};

} // namespace skin
