#include "device/pubunit_tellmark_dpi.h"

int NearestCpiStepIndex(std::uint32_t value) {
    if (value <= CpiStepTable.front()) return 0;
    for (int i = 0; i + 1 < CpiStepCount; ++i) {
        const std::uint32_t lower = CpiStepTable[static_cast<std::size_t>(i)];
        const std::uint32_t upper = CpiStepTable[static_cast<std::size_t>(i) + 1];
        if (lower <= value && value < upper) return PickNearerStep(lower, upper, value) == lower ? i : i + 1;
    }
    return CpiStepCount - 1;
}

std::uint32_t NearestCpiStep(std::uint32_t value) {
    return CpiStepTable[static_cast<std::size_t>(NearestCpiStepIndex(value))];
}

int CpiLevelStepIndex(std::uint32_t X, std::uint32_t Y) {
    if (X == 0 || Y == 0) return 0;
    return NearestCpiStepIndex(MaxOfTwo(X, Y));
}
