/*
 * Hands the program's arguments to RunPortsmith and returns its exit code.
 */
#include "tools/portsmith/portsmithapp.h"

int main(int argc, char** argv) {
    return portsmith::RunPortsmith(argc, argv);
}
