#pragma once
// Bytes, codes, result values and time-outs of the controller's framed protocol.

#include <cstdint>

namespace CPP {

inline constexpr std::uint8_t kStart = 0xFA;
inline constexpr std::uint8_t kEnd = 0xF5;
inline constexpr std::uint8_t kLongLength = 0xFF; // length byte of a frame with a 16-bit count

// Command bytes with a transport meaning.
inline constexpr std::uint8_t kCmdEnd = 0x05;
inline constexpr std::uint8_t kCmdAck = 0x06;
inline constexpr std::uint8_t kCmdNak = 0x15;
inline constexpr std::uint8_t kCmdCan = 0x18;
inline constexpr std::uint8_t kCmdEndReply = 0x33;
inline constexpr std::uint8_t kCmdRefused = 0x34;
inline constexpr std::uint8_t kCmdFiller = 0xFF;

inline constexpr std::uint8_t kSeqNone = 0xFF; // request of types 1 and 2, replies to them, CAN
inline constexpr std::uint8_t kSeqMax = 253;   // numbered frames run 1..253, then 1 again

inline constexpr int kFrameOverhead = 7;     // start, length, command, sequence, CRC, end
inline constexpr int kLongFrameOverhead = 9; // the same plus the 16-bit count
inline constexpr int kMaxShortData = 254;    // data bytes of a short frame
inline constexpr int kChunk = 240;           // data frames of a transfer
inline constexpr int kLongChunk = 1280;      // data frames of the long-frame commands
inline constexpr int kReceiveBufferSize = 3000;

// Request types of SendCommand.
enum EnumRequestType : int {
    REQUEST_CONTROL = 1,  // no data, one reply series with sequence 0xFF
    REQUEST_DATA = 2,     // the payload, the first data frame of the reply ends the exchange
    REQUEST_TRANSFER = 3, // no data in the request, payload in numbered frames, numbered replies
    REQUEST_NUMBERED = 4, // the payload, numbered replies
};

// Results of the protocol operations (1 is success).
inline constexpr int kOk = 1;
inline constexpr int kErrSequence = -3;
inline constexpr int kErrStart = -4;
inline constexpr int kErrEnd = -5;
inline constexpr int kErrCrc = -6;
inline constexpr int kErrTimeout = -7;
inline constexpr int kErrPort = -9;
inline constexpr int kErrMalformed = -10;
inline constexpr int kErrNoFrame = -11;
inline constexpr int kErrThreeNaks = -13;
inline constexpr int kErrShortWrite = -14;
inline constexpr int kErrRefused = -15;
inline constexpr int kErrRepeated = -18; // internal: a repeated frame, ignored
inline constexpr int kErrNoRecord = -19; // internal
inline constexpr int kErrCancelled = -21;
inline constexpr int kNakReceived = 2; // internal: WaitAck saw a NAK

// Time-outs in milliseconds before the extra reply seconds are added.
inline constexpr int kAckTimeout = 1500;
inline constexpr int kLongTimeout = 15000;
inline constexpr int kFileTimeout = 20000;
inline constexpr int kAttempts = 3;

// Pauses that pace the controller.
inline constexpr int kPauseBeforeRequestMs = 20;
inline constexpr int kPauseBeforeFrameMs = 2;
inline constexpr int kPauseBeforeClosingMs = 20;

// Controller answers chosen for this link where the controller's side is ours to define (the simulator
// answers the same way):
// - A refused request is answered by a 0x34 frame in place of the request's ACK, with the request's
//   sequence number, so that it ends the command whatever reply command is expected.
// - 151 is acknowledged and gets no reply: the PC sends it without waiting for one.
// - The handshake (152) answer is the 32-bit challenge XOR 0xA5C3F00F, rotated left by 7 bits, sent
//   least significant byte first like the challenge. The library carries the value; its callers judge it.
// - The storage-card operations use the codes 141 (clear), 142 (card to controller), 143 (controller to
//   card) and 172 (card password); 144 and 145 check a firmware and an FPGA package header.
// - Over TCP the controller answers with raw frames whichever header form the PC sends.
// - An ACK whose sequence number is not the frame's is a late answer to a resend and is passed over; an ACK
//   met while replies are awaited is a leftover and is skipped.

bool IsLongDataCmd(std::uint8_t command);   // replies with a 16-bit count: 137, 158, 160-165
bool IsLongFrameSend(std::uint8_t command); // data frames of 1280 bytes: 159, 166-171
bool IsFileCmd(std::uint8_t command);       // 93-98, 153, 157, 166-171
bool IsLongWaitCmd(std::uint8_t command);   // 80-83, 87, 89, 91, 129
bool HasReplyCmd(std::uint8_t command);     // commands whose reply frames carry the command itself

} // namespace CPP
