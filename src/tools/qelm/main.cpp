#include "tools/qelm/qelmapp.h"

int main(int argc, char** argv) {
    return RunQelm(argc, argv);
}
