/*
 * Hands the command line to the monitor's application and returns its exit code.
 */
#include "tools/stepwatch/stepwatchapp.h"

int main(int argc, char** argv) {
    return stepwatch::RunStepwatch(argc, argv);
}
