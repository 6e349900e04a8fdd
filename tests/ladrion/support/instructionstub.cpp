// A stand-in for the outside instruction library: its entry appends a line to the file that the
// environment variable INSTRUCTION_STUB_MARK names.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void Instruction() {
    const char* path = std::getenv("INSTRUCTION_STUB_MARK");
    if (!path)
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fputs("called\n", file);
        std::fclose(file);
    }
}
