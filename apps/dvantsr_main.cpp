// Boots the PC with DVANTSR installed from the given arguments.
#include "apps/launcher.h"

int main(int argc, char** argv) {
    return apps::launch(apps::Launch::Dvantsr, argc, argv);
}
