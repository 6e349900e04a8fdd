#include "tools/pathscope/pathscopeapp.h"

int main(int argc, char** argv) {
    return RunPathscope(argc, argv);
}
