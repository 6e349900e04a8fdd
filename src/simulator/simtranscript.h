#pragma once

#include "simframes.h"

#include <QString>

#include <cstdio>
#include <mutex>

namespace Sim {

// The frames of every link, one line each: monotonic microseconds since start, "rx" (from the PC) or
// "tx", command and sequence in hex, then the data in hex. Password data is never written.
class Transcript {
public:
    explicit Transcript(const QString& path);
    ~Transcript();
    void Frame(bool fromPc, std::uint8_t command, std::uint8_t sequence, const Bytes& payload, bool secret,
               bool crcOk = true);
    void Text(bool fromPc, const Bytes& text);

private:
    long long Now() const;

    std::FILE* m_file = nullptr;
    std::mutex m_mutex;
    long long m_start = 0;
};

} // namespace Sim
