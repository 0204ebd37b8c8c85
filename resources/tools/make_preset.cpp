// Builds the preset profile "KXPresetProfile1.pfd" from the suite's factory defaults: the
// image of one game profile record as a .pfd file stores it (file version 258), with the
// first profile's light colour.
//
//   kx_make_preset OUTPUT

#include "profile/DMUnit_defaults.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kx_make_preset OUTPUT\n");
        return 2;
    }
    // A new record starts all zero; the defaults set what they name.
    auto profile = std::make_unique<TMOUSEPROFILEINFO>();
    std::memset(static_cast<void*>(profile.get()), 0, sizeof *profile);
    RestoreGameProfileToDefault(*profile);
    ApplyDefaultLedColor(0, *profile);

    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    const QByteArray image(reinterpret_cast<const char*>(profile.get()), qsizetype(sizeof *profile));
    if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size() || !out.commit()) {
        std::fprintf(stderr, "kx_make_preset: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
