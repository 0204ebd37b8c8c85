#pragma once
// The switch every program of the suite answers alike: -h or --help anywhere on its command line
// prints the program's usage on standard output, before the program starts anything (no
// window, no display, no folder made), and the program then ends with 0.

namespace platform {

// True when the command line asks for help; the usage has then been printed.
bool printUsageWhenAsked(int argc, char** argv, const char* usage);

} // namespace platform
