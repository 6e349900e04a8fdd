#pragma once

#include <QString>

#include <cstdint>

// The abstract port under both protocols. Ports are opened on the caller's thread and then used on the
// worker, so none of them depends on the thread that opened it.
class CCommunicateMediumBase {
public:
    CCommunicateMediumBase() = default;
    CCommunicateMediumBase(const CCommunicateMediumBase&) = delete;
    CCommunicateMediumBase& operator=(const CCommunicateMediumBase&) = delete;
    virtual ~CCommunicateMediumBase() = default;

    virtual int Open() = 0;  // 1 when open (already open counts)
    virtual int Close() = 0; // always 1
    virtual int Spare() { return 0; }
    virtual int BytesAvailable(int /*polls*/) { return 0; }
    virtual int Read(std::uint8_t* /*buffer*/, int /*maximum*/) { return 0; }
    virtual int IsOpen() { return 1; }

protected:
    // Trace hook after every send and receive; a trace can be wired here.
    void Log(const QString& /*text*/, const std::uint8_t* /*bytes*/, int /*count*/) {}
};
