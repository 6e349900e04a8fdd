#pragma once
// Pictures embedded into the shipped model libraries (PNG): the homing methods, resources 1016 to 1024.

struct ModelPicture {
    int id;
    const unsigned char* data;
    unsigned size;
};

// Defined by the generated picture table.
extern const ModelPicture kModelPictures[];
extern const int kModelPictureCount;
