/*
 * Hands the process arguments to RunPathscope and returns its result.
 */
#include "tools/pathscope/pathscopeapp.h"

int main(int argc, char** argv) {
    return pathscope::RunPathscope(argc, argv);
}
