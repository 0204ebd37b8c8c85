#pragma once
// The frameless, fixed-size window every dialog of the programs is made of, and the modal run
// that the dialogs' Show... functions go through. Tests install a modal script to answer a
// dialog without showing it. Tab walks a dialog's controls in reading order and the focused
// control shows the focus glow (SkinFocus.h).

#include <QColor>
#include <QDialog>
#include <QPointer>

#include <functional>

namespace skin {

// The results of a modal run.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class FramelessWindow : public QDialog {
    Q_OBJECT
public:
    FramelessWindow(int width, int height, QWidget* parent = nullptr);

    // Shows the window modally, centred over the main window (or the screen), and returns 1
    // when it was closed with result 1 (OK) and 2 for anything else, closing included.
    int runModal();

    void setBackgroundColor(const QColor& color);

    void reject() override; // the close command and Escape count as Cancel

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QColor background_{0x0b, 0x0b, 0x0e};
};

// The window dialogs centre over (the configuration program's main window).
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// While a script is installed, runModal() does not show the window: it hands it to the script,
// which may look at it and press its buttons, and returns the result the window was closed
// with (2 when the script left it open).
using ModalScript = std::function<void(FramelessWindow& window)>;

class ScriptedModal {
public:
    explicit ScriptedModal(ModalScript script);
    ~ScriptedModal();
    ScriptedModal(const ScriptedModal&) = delete;
    ScriptedModal& operator=(const ScriptedModal&) = delete;
    // How many windows the script has answered.
    int runs() const;

private:
    ModalScript previous_;
};

} // namespace skin
