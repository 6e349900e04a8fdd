#pragma once
// Scrambling of the user code and data block images sent to the controller. The image keeps its container
// head readable; the body is masked with a key stream, the first reserved head byte marks the scrambled
// form, and the tail CRC is computed again so the container stays sound.

#include <QString>

class CUCodeCrypt {
public:
    // Writes the plain form of an image to the destination (an image that is plain already is copied).
    // Nonzero on success; 0 when the source is not a container image or the destination cannot be written.
    static int UCodeDecrypt(const QString& source, const QString& destination);
    // Scrambles an image in place (an image scrambled already stays as it is). Nonzero on success.
    static int UCodeFileEncrypt(const QString& path);
};
