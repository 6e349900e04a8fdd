// The picture export of the shipped model libraries: the homing methods' drawings by resource id.

#include "models/modelpictures.h"

#define MODEL_EXPORT extern "C" __attribute__((visibility("default")))

// The bytes of the picture and their count; null for an id the library has no picture of.
MODEL_EXPORT const unsigned char* GetModelPicture(int id, unsigned* size) {
    for (int i = 0; i < kModelPictureCount; ++i) {
        if (kModelPictures[i].id == id) {
            if (size)
                *size = kModelPictures[i].size;
            return kModelPictures[i].data;
        }
    }
    if (size)
        *size = 0;
    return nullptr;
}
