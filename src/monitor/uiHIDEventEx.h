#pragma once
// TuiHIDEventEx is the monitor's device watch. It is a TuiHIDEvent (the same notices and events,
// with one change at start and one arrival 1,500 ms after creation) that also keeps the hardware
// ids of the HID interfaces present and, after each arrival or removal notice, tells which ids
// came (OnNewDeviceArrival) or went (OnPresentDeviceRemoval). Each snapshot walks the whole bus,
// so a change that brought no notice of its own is caught at the next one. Ids are compared
// without regard to letter case. Everything runs on the thread that created the watch; it never
// opens a device.

#include "device/uiHIDEvent.h"

#include <QStringList>

#include <functional>

// The lists belong to the watch and live only for the call: a handler copies what it keeps.
using TuiNewHIDDevicesArrival = std::function<void(const QStringList& ANewDevicesList)>;
using TuiPresentHIDDevicesRemoval = std::function<void(const QStringList& ARemovalDevicesList)>;

class TuiHIDEventEx : public TuiHIDEvent {
public:
    // What a snapshot is compared for.
    enum TUpdateMode {
        umRecord = 0,   // take the ids in silently
        umArrival = 1,  // report the ids that are new
        umRemoval = 2,  // report the ids that are gone
    };

    // Everything present now is known from the start and never reported.
    explicit TuiHIDEventEx(QObject* AOwner = nullptr);
    ~TuiHIDEventEx() override;

    TuiNewHIDDevicesArrival OnNewDeviceArrival;
    TuiPresentHIDDevicesRemoval OnPresentDeviceRemoval;

    // Takes a snapshot of the ids present and compares it with the known ones (see TUpdateMode).
    // A bus that cannot be walked changes nothing and reports nothing.
    void UpdatePresentDevices(int Mode);

    // The ids known to be present, in the order they became known.
    const QStringList& PresentDevices() const { return FPresentDevices; }

protected:
    void WMDeviceChange(TWMDeviceChange& Message) override;

private:
    QStringList FPresentDevices;
};
