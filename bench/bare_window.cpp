// The floor kxcfg's start-up is measured against: a bare Qt window of the main window's size
// (801 x 638, frameless like it), shown at once, with nothing in it. It links what every Qt
// widget program links and no more. With --text it shows one line of text as well: the floor of
// any window with words in it, which pays for the system's font set-up (fontconfig's
// configuration, the font list, one font engine) that the empty window never needs.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(801, 638);
    if (text) (new QLabel(QStringLiteral("Gaming mouse settings"), &window))->move(20, 20);
    window.show();
    return QApplication::exec();
}
