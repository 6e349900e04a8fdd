/*
 * Hands the command line to RunQelm and returns its exit code.
 */
#include "tools/qelm/qelmapp.h"

int main(int argc, char** argv) {
    return qelm::RunQelm(argc, argv);
}
