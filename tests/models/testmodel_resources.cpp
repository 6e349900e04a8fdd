// Resources of the test model: edge cases of the resource loading. Its identifier exists in the
// Russian variant only, so that other languages find none.
#include "models/modelresource.h"

namespace {
const unsigned char kBomOnly[] = {0xEF, 0xBB, 0xBF};
// "T1;" CR LF "Series_T;"
const unsigned char kIdentifier[] = {0xEF, 0xBB, 0xBF, 'T', '1', ';', 0x0D, 0x0A, 'S',
                                     'e',  'r',  'i',  'e', 's', '_', 'T',  ';'};
// A lone continuation byte after valid text.
const unsigned char kBadUtf8[] = {0xEF, 0xBB, 0xBF, '<', 'M', '>', 0x80, '<', '/', 'M', '>'};
} // namespace

extern const ModelResource kModelResources[] = {
    {kResHardwareConfig, 2052, kBomOnly, sizeof kBomOnly},
    {kResModuleIdentifier, 1049, kIdentifier, sizeof kIdentifier},
    {kResSpecModules, 2052, kBadUtf8, sizeof kBadUtf8},
};
extern const int kModelResourceCount = 3;
extern const int kModelNumber = 7;
