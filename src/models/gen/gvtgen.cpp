// Build tool: writes each model's system element comments, the IDE's Config/gvt/<model>.gvt.
//
//   gvtgen <output folder>

#include "modeltables.h"

#include <cstdio>
#include <fstream>
#include <string>

// Takes the models in enum order and stops at the first failure: 2 for wrong arguments, 1 for a
// file error. The folder must exist, since ofstream creates none.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gvtgen <output folder>\n");
        return 2;
    }
    for (int i = 0; i < modelgen::kModelCount; ++i) {
        const auto model = static_cast<modelgen::Model>(i);
        const std::string path = std::string(argv[1]) + '/' + modelgen::ModuleName(model) + ".gvt";
        std::ofstream file(path, std::ios::binary);
        file << modelgen::SystemElementTable(model);
        // Also catches a failed open, which leaves the stream in a failed state.
        if (!file) {
            std::fprintf(stderr, "gvtgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
