// The IDE program: the application object runs it.
#include "ladrion/shell/tamberlinapp.h"

int main(int argc, char** argv) {
    return theApp.Run(argc, argv);
}
