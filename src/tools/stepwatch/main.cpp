#include "tools/stepwatch/stepwatchapp.h"

int main(int argc, char** argv) {
    return RunStepwatch(argc, argv);
}
