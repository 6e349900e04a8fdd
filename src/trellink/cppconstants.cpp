/*
 * Sorts command codes into groups that decide chunk size, time-outs, frame form and reply matching
 * in the protocol code.
 */
#include "trellink/cppconstants.h"

#include "baslet/core/numberhelpers.h"

namespace CPP {

bool IsLongDataCmd(std::uint8_t c) {
    return g_IsLongDataCmd(c) != 0;
}

bool IsLongFrameSend(std::uint8_t c) {
    return c == 159 || (c >= 166 && c <= 171);
}

bool IsFileCmd(std::uint8_t c) {
    return (c >= 93 && c <= 98) || c == 153 || c == 157 || (c >= 166 && c <= 171);
}

bool IsLongWaitCmd(std::uint8_t c) {
    return (c >= 80 && c <= 83) || c == 87 || c == 89 || c == 91 || c == 129;
}

// For these codes SendCommand has ReceiveReplies drop frames until one carries the command; for
// the others it takes the first frame as it comes.
bool HasReplyCmd(std::uint8_t c) {
    switch (c) {
    case 70:
    case 73:
    case 76:
    case 106:
    case 111:
    case 123:
    case 127:
    case 146:
    case 147:
    case 149:
    case 150:
    case 158:
        return true;
    default:
        return (c >= 99 && c <= 104) || (c >= 116 && c <= 120) || (c >= 160 && c <= 165);
    }
}

} // namespace CPP
