// The plug-in's two entry points, the only symbols it exports.

#include "wizards/pto/ptoguide.h"

extern "C" __attribute__((visibility("default"))) quint32 GetGuideID() {
    return CPTOGuide::kGuideId;
}

extern "C" __attribute__((visibility("default"))) int Instruction(tagGuideContext* context, int,
                                                                  tagGuideResult* result) {
    CPTOGuide guide;
    return guide.Run(context, result);
}
