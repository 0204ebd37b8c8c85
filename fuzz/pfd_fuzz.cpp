// A .pfd file imported the way the configuration window imports one: the version check, then the
// load into the current profile and its storing. The input patches a sound profile file, or, with
// the first byte 0xFF, is the whole file.
#include "DataModule.h"
#include "FuzzEnv.h"
#include "profile/Function_Tellmarks.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDM& dm = kxfuzz::dataModule();
    if (size < 1) return 0;
    // A refused file is told to the user; here nobody is there to read it, and no window can be
    // made without an application object.
    static const bool quiet = [] {
        ProfileFileDialogs().ShowMessage = [](const QString&) {};
        return true;
    }();
    (void)quiet;
    static const QByteArray sound = dm.uiProfileGame1->Stream();
    static const QString file = kxfuzz::usePrivateFolders() + QStringLiteral("/import.pfd");
    QByteArray image;
    if (data[0] == 0xFF) {
        image = kxfuzz::bytesOf(data + 1, size - 1);
    } else {
        image = sound;
        kxfuzz::applyPatches(image, std::span(data + 1, size - 1));
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(image) != image.size()) return 0;
    out.close();
    dm.SwitchToProfile(0);
    (void)CheckProfileFileVersion(file);
    (void)LoadProfileFile(file);
    kxfuzz::removeLeftovers();
    return 0;
}
