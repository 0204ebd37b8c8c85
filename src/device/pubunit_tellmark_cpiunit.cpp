#include "device/pubunit_tellmark_cpiunit.h"

#include <algorithm>

namespace {

// One axis: the DPI values are 32-bit, so the product needs 64 bits before the division.
std::int16_t CpiRate(std::uint32_t Wanted, std::uint32_t Hardware) {
    const std::uint64_t rate = std::uint64_t{Wanted} * 100u / Hardware;
    return static_cast<std::int16_t>(std::min<std::uint64_t>(rate, CpiRateMax));
}

} // namespace

void CalcXYCpiRate(CPI_UNIT& ACpiUnit) {
    for (int k = 0; k < CpiLevelCount; ++k) {
        const CPI_LEVEL& hw = ACpiUnit.HWCpi[k];
        const CPI_LEVEL& st = ACpiUnit.STCpi[k];
        CPI_RATE& rate = ACpiUnit.XYCpiRate[k];
        if (hw.X == 0 || hw.Y == 0) {
            rate = {0, 0};
            continue;
        }
        rate.X = CpiRate(st.X, hw.X);
        rate.Y = CpiRate(st.Y, hw.Y);
    }
}
