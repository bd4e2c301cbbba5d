// Boots the Dialvane PC.
#include "apps/launcher.h"

int main(int argc, char** argv) {
    return apps::launch(apps::Launch::Boot, argc, argv);
}
