/*
 * Hands the process arguments to RunFerrow and returns its result.
 */
#include "tools/ferrow/ferrowapp.h"

int main(int argc, char** argv) {
    return ferrow::RunFerrow(argc, argv);
}
