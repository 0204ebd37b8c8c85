#pragma once
// The one QApplication of a GUI test program (offscreen; ctest sets QT_QPA_PLATFORM).

class QApplication;

namespace kxtest {

QApplication& guiApp();

} // namespace kxtest
