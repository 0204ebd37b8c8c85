// The language file ui.local: its image parsed whole; the same bytes as a text block split into
// translation lines.
#include "FuzzEnv.h"
#include "config/uiLanguage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray image = kxfuzz::bytesOf(data, size);
    QString error;
    (void)ParseLanguageStream(image, &error);
    (void)SplitLanguageLines(QString::fromUtf8(image));
    return 0;
}
