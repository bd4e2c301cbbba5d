// Runs DVANRPT in the current directory.
#include "apps/launcher.h"

int main(int argc, char** argv) {
    return apps::launch(apps::Launch::Dvanrpt, argc, argv);
}
