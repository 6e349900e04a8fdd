/*
 * Logs frames and text as one line each, with direction and microseconds since construction. A
 * null m_file turns both writers off.
 */
#include "simtranscript.h"

#include <QFile>

#include <chrono>

namespace Sim {

Transcript::Transcript(const QString& path) {
    // Now subtracts m_start, so m_start must still be zero here.
    m_start = Now();
    if (!path.isEmpty())
        m_file = std::fopen(QFile::encodeName(path).constData(), "w");
}

Transcript::~Transcript() {
    if (m_file)
        std::fclose(m_file);
}

long long Transcript::Now() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() - m_start;
}

void Transcript::Frame(bool fromPc, std::uint8_t command, std::uint8_t sequence, const Bytes& payload,
                       bool secret, bool crcOk) {
    if (!m_file)
        return;
    // Taken before Now is read, so that times follow line order.
    std::lock_guard lock(m_mutex);
    std::fprintf(m_file, "%lld %s %02X %02X ", Now(), fromPc ? "rx" : "tx", command, sequence);
    // A secret payload leaves only its length.
    if (secret && !payload.empty()) {
        std::fprintf(m_file, "[%zu bytes hidden]", payload.size());
    } else {
        for (std::uint8_t b : payload)
            std::fprintf(m_file, "%02X", b);
    }
    std::fprintf(m_file, crcOk ? "\n" : " badcrc\n");
    // Flushing per line keeps the log complete if the process dies.
    std::fflush(m_file);
}

void Transcript::Text(bool fromPc, const Bytes& text) {
    if (!m_file)
        return;
    std::lock_guard lock(m_mutex);
    std::fprintf(m_file, "%lld %s text ", Now(), fromPc ? "rx" : "tx");
    // Replacing control bytes keeps each text on one line.
    for (std::uint8_t b : text)
        std::fputc(b >= 0x20 && b < 0x7F ? b : '.', m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

} // namespace Sim
