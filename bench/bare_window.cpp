// The floor kxcfg's start-up is measured against: a bare Qt window of the main window's size
// (801 x 638, frameless like it), shown at once, with nothing in it. It links what every Qt
// widget program links and no more.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(801, 638);
    window.show();
    return QApplication::exec();
}
