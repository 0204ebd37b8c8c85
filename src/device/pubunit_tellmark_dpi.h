#pragma once
// Hardware DPI steps.
//
// The sensor runs at one of fourteen fixed steps (250, 500, ..., 3500), while the user sets
// each DPI level freely in steps of 100. A profile stores the step nearest to the larger of
// a level's X and Y as that level's hardware DPI (NearestCpiStep); the configuration block
// sends the step number 1 + CpiLevelStepIndex of the level's X and Y.

#include <array>
#include <cstdint>

inline constexpr int CpiStepCount = 14;

// Step i is 250 * (i + 1).
inline constexpr std::array<std::uint32_t, CpiStepCount> CpiStepTable = {
    250, 500, 750, 1000, 1250, 1500, 1750, 2000, 2250, 2500, 2750, 3000, 3250, 3500};

constexpr std::uint32_t MaxOfTwo(std::uint32_t a, std::uint32_t b) {
    return a > b ? a : b;
}

// Of two neighbouring steps, the one nearer to value; a tie goes to the lower step.
constexpr std::uint32_t PickNearerStep(std::uint32_t lower, std::uint32_t upper, std::uint32_t value) {
    return value - lower <= upper - value ? lower : upper;
}

// The index (0..13) of the step nearest to value.
int NearestCpiStepIndex(std::uint32_t value);

// The DPI of the step nearest to value.
std::uint32_t NearestCpiStep(std::uint32_t value);

// NearestCpiStepIndex of the larger of X and Y; 0 when either is 0 (a level not set).
int CpiLevelStepIndex(std::uint32_t X, std::uint32_t Y);
