#include "config/MainConfig.h"

int main(int argc, char** argv) {
    return ConfigProgramEntry(argc, argv);
}
