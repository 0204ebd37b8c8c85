#include "monitor/KXMon.h"

int main(int argc, char** argv) {
    return MonitorProgramEntry(argc, argv);
}
