// qvgmsrv: the service that keeps the filter driver on the mouse.
#include "service/uiRvtkSrvMonitor.h"

int main(int argc, char** argv) {
    return ServiceProgramEntry(argc, argv);
}
