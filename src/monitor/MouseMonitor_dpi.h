#pragma once
// The monitor's DPI table for the filter driver: filling it from the mouse and the current
// profile, and the two control requests that carry the table and the mouse's current level to
// the driver's control device. The monitor's main window keeps the one table (FCPIUNIT) and calls
// these on its main thread; nothing here keeps state, shows anything or reports a failed request
// (an absent driver simply gets the next table when it is there).

#include "device/pubunit_tellmark_cpiunit.h"
#include "device/pubunit_tellmark_records.h"

#include <cstdint>
#include <optional>

class TuiHIDData;
class TuiSTDCommand;

// The fixed fields: password, NeedApplyNewCPI 1, the report length and the movement positions.
void FillCpiUnitHeader(CPI_UNIT& ACpiUnit);
// Levels 0..9 of the profile's wanted (STCpi) and hardware (HWCpi) DPI, each flag the low byte of
// its enabled word, then the ratios. The profile's eleventh level is not part of the table.
void FillCpiUnitLevels(CPI_UNIT& ACpiUnit, const TMOUSECONFIGINFO& AConfig);

// A level as the driver can take it: one of its ten levels, else nothing.
std::optional<std::uint16_t> CpiLevelForDriver(std::int64_t ALevel);
// The mouse's current level, read through its vendor collection; nothing when the mouse cannot
// be read or reports a level the driver does not have.
std::optional<std::uint16_t> ReadCurrentCpiLevel(TuiHIDData& AHIDData);

// The whole table (IOCTL_SET_CPI_UNIT). The request works on a copy, so nothing the driver writes
// back reaches ACpiUnit. DeviceRW's result: 0, or the error (21 when there is no driver).
std::uint32_t SendCpiUnit(TuiSTDCommand& ASTDCommand, const CPI_UNIT& ACpiUnit);
// The current level alone (IOCTL_SET_CURRENT_CPI), one little-endian 16-bit word.
std::uint32_t SendCurrentCpi(TuiSTDCommand& ASTDCommand, std::uint16_t ACurrentCpi);
