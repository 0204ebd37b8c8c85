// A stored profile image through the data module's load path: the first byte chooses the record
// (the current game profile, the profile group, the all-profile record); the rest patches its
// sound image, or, with the high bit of the first byte, is the whole image (any length). The
// loaded record is then switched to and written back, as the windows do.
#include "DataModule.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDM& dm = kxfuzz::dataModule();
    if (size < 1) return 0;
    TuiProfile* components[] = {dm.uiProfileGame1, dm.uiProfileSettingGroup, dm.uiProfileAllSettingInfo};
    const int which = (data[0] & 0x7F) % 3;
    TuiProfile& component = *components[which];
    static QByteArray sound[3];
    if (sound[which].isEmpty()) sound[which] = component.Stream();
    QByteArray image;
    if (data[0] & 0x80) {
        image = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    } else {
        image = sound[which];
        kxfuzz::applyPatches(image, std::span(data + 1, size - 1));
    }
    if (!kxfuzz::storeImage(component, image)) return 0;
    switch (which) {
    case 0:
        dm.SwitchToProfile(0);
        dm.LoadCurrentProfileInfoFromRegistry();
        dm.SaveBackToCurrentProfileInfo();
        break;
    case 1:
        dm.LoadProfileGroupSettingInfoFromRegistry();
        dm.SwitchToProfileGroup(dm.FProfileGroupIndex);
        dm.SwitchToProfile(dm.FProfileIndex);
        break;
    default:
        dm.LoadAllProfileInfoFromRegistry();
        dm.SwitchToProfile(dm.FProfileIndex);
        break;
    }
    // Back to the sound records, so that one input's state never carries into the next.
    kxfuzz::storeImage(component, sound[which]);
    kxfuzz::removeLeftovers();
    return 0;
}
