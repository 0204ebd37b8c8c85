#pragma once
// What the mouse's own input reports on its vendor collection mean to the monitor: report 7
// carries a mask of keys (one key index when exactly one of its 24 bits is set), report 8 a new
// DPI level or a switch between the mouse's two modes. The monitor's main window decodes each
// report here and acts on the result; nothing here acts or keeps state.

#include <cstdint>

// The monitor's own message for a key of the mouse: wParam the key index, lParam 1 for a key of
// report 7 and 0 for a mode switch of report 8. Indexes 21 and 22 select profile group 0 and 1.
inline constexpr int DeviceKeyGroup0 = 21;
inline constexpr int DeviceKeyGroup1 = 22;
inline constexpr int DeviceKeyCount = 24;

// The data part (after the report id) of the reports handled.
inline constexpr std::uint16_t DeviceReportDataSize = 7;
inline constexpr std::uint8_t KeyMaskReportID = 7;
inline constexpr std::uint8_t StateReportID = 8;

struct TDeviceReport {
    enum Kind : std::uint8_t {
        Nothing,   // a report the monitor does not act on
        Key,       // Value: the key index 0..23 (report 7)
        CpiLevel,  // Value: the mouse's new DPI level (report 8, 2 n)
        ModeSwitch // Value: the key index of the profile group chosen (report 8, 1 0 / 1 1)
    };
    Kind kind = Nothing;
    int Value = 0;
};

// The report with its data part of Size bytes. The level of a level report is passed as the
// mouse sent it; whether the driver has such a level is the caller's matter.
TDeviceReport DecodeDeviceReport(std::uint8_t ReportID, const void* Data, std::uint16_t Size);

// The key index whose mask entry equals the three mask bytes, or -1 (no bit or several).
int DeviceKeyIndex(const std::uint8_t* AMask);
