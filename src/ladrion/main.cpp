// The IDE program: the application object runs it.
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/shell/tamberlinapp.h"

int main(int argc, char** argv) {
    // The editors' document templates; the shell knows none of them.
    RegisterLadderDocTemplate();
    return theApp.Run(argc, argv);
}
