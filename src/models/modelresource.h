#pragma once
// Resources embedded into a model library. The model libraries link nothing of the system.

// Resource ids: the hardware, instruction, identifier and special module texts.
enum : int {
    kResHardwareConfig = 1000,
    kResInstructionDescrib = 1001,
    kResModuleIdentifier = 1002,
    kResSpecModules = 1003,
};

struct ModelResource {
    int id;
    int language; // 2052, 1033, 1049
    const unsigned char* data;
    unsigned size;
};

// Defined by each library's resource table.
extern const ModelResource kModelResources[];
extern const int kModelResourceCount;
extern const int kModelNumber;
