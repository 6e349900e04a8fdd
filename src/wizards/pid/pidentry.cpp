// The plug-in's two entry points, the only symbols it exports.

#include "wizards/pid/pidguide.h"

extern "C" __attribute__((visibility("default"))) quint32 GetGuideID() {
    return CGuide::kGuideId;
}

extern "C" __attribute__((visibility("default"))) int Instruction(tagGuideContext* context, int,
                                                                  tagGuideResult* result) {
    CGuide guide;
    return guide.Run(context, result);
}
