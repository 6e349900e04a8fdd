// Data processing, accumulator, data block processing and data parity on worked values.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

// Bytes and digits are packed from the lowest place upwards, and whatever lies above the part used
// is dropped. The ANS and ANR rows depend on the number of scans rather than on values, so the
// scan count in those rows is part of what is tested.
TEST(DataProcessing, PacksAveragesAndAnnounces) {
    // BTOW takes 41 from 141 hex, and its odd third byte leaves the high half of D1 at 0. UNI
    // joins the low digits 1, F and 3 into 3F1; a word has room for four digits, so five are
    // refused. ANS has seen no time pass in its first scan, so 200 ms need 20 further scans. The
    // rung of ANR stays on for both scans, which is one edge, so S905 survives.
    RunCases({
        {"mean cuts toward zero",
         "LD SM0\nMEAN D0 D10 K3\nEND",
         {{"D0", 'w', 1}, {"D1", 'w', 2}, {"D2", 'w', -6}},
         {{"D10", 'w', -1}}},
        {"mean of none", "LD SM0\nMEAN D0 D10 K0\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
        {"wtob",
         "LD SM0\nWTOB D0 D10 K3\nEND",
         {{"D0", 'u', 0x4241}, {"D1", 'u', 0x4443}},
         {{"D10", 'u', 0x41}, {"D11", 'u', 0x42}, {"D12", 'u', 0x43}}},
        {"btow",
         "LD SM0\nBTOW D10 D0 K3\nEND",
         {{"D10", 'u', 0x141}, {"D11", 'u', 0x42}, {"D12", 'u', 0x43}},
         {{"D0", 'u', 0x4241}, {"D1", 'u', 0x0043}}},
        {"uni",
         "LD SM0\nUNI D0 D10 K3\nEND",
         {{"D0", 'u', 0x1}, {"D1", 'u', 0x2F}, {"D2", 'u', 0x3}},
         {{"D10", 'u', 0x3F1}}},
        {"dis",
         "LD SM0\nDIS D0 D10 K3\nEND",
         {{"D0", 'u', 0x1234}},
         {{"D10", 'u', 4}, {"D11", 'u', 3}, {"D12", 'u', 2}}},
        {"uni of five", "LD SM0\nUNI D0 D10 K5\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
        // 200 ms of judgement time: reached in the 21st scan, 10 ms apart.
        {"ans before its time", "LD SM0\nANS T0 K2 S900\nEND", {}, {{"S900", 'b', 0}}, 20},
        {"ans at its time", "LD SM0\nANS T0 K2 S900\nEND", {}, {{"S900", 'b', 1}}, 21},
        {"anr clears the lowest once an edge",
         "LD SM0\nANR\nEND",
         {{"S900", 'b', 1}, {"S905", 'b', 1}},
         {{"S900", 'b', 0}, {"S905", 'b', 1}},
         2},
    });
}

// An overflowing sum is no error here: it wraps in the width of the instruction.
TEST(Accumulator, SumsWrapInTheirWidth) {
    // 100 - 50 + 32767 is 32817, which less 65536 gives -32719. The double word and real sums step
    // two registers per value, hence D0 and D2.
    RunCases({
        {"sum",
         "LD SM0\nSUM D0 K3 D10\nEND",
         {{"D0", 'w', 100}, {"D1", 'w', -50}, {"D2", 'w', 32767}},
         {{"D10", 'w', -32719}}},
        {"dsum",
         "LD SM0\nDSUM D0 K2 D10\nEND",
         {{"D0", 'd', 2147483647}, {"D2", 'd', 1}},
         {{"D10", 'd', -2147483648.0}}},
        {"rsum", "LD SM0\nRSUM D0 K2 D10\nEND", {{"D0", 'r', 1.5}, {"D2", 'r', 2.25}}, {{"D10", 'r', 3.75}}},
    });
}

// Either source may be a constant, which is then used against every word of the other block.
TEST(DataBlockProcessing, WorksWordByWord) {
    // -32768 - 1 wraps to 32767. BKCMP20 tests for at least: 1 against 2 is off, 5 against 5 and 3
    // against 1 are on. BKCMP0 tests for equality, so the constant 5 matches only D6.
    RunCases({
        {"bkadd of a constant",
         "LD SM0\nBKADD D0 K5 D10 K3\nEND",
         {{"D0", 'w', 1}, {"D1", 'w', 2}, {"D2", 'w', 3}},
         {{"D10", 'w', 6}, {"D11", 'w', 7}, {"D12", 'w', 8}}},
        {"bksub wraps",
         "LD SM0\nBKSUB D0 D5 D10 K2\nEND",
         {{"D0", 'w', 10}, {"D1", 'w', -32768}, {"D5", 'w', 3}, {"D6", 'w', 1}},
         {{"D10", 'w', 7}, {"D11", 'w', 32767}}},
        {"bkcmp",
         "LD SM0\nBKCMP20 D0 D5 M0 K3\nBKCMP0 K5 D5 M10 K2\nEND",
         {{"D0", 'w', 1}, {"D1", 'w', 5}, {"D2", 'w', 3}, {"D5", 'w', 2}, {"D6", 'w', 5}, {"D7", 'w', 1}},
         {{"M0", 'b', 0}, {"M1", 'b', 1}, {"M2", 'b', 1}, {"M10", 'b', 0}, {"M11", 'b', 1}}},
    });
}

TEST(DataParity, ChecksBytesAsTheProtocolsDo) {
    // The Modbus request 01 03 00 00 00 01, whose CRC goes out as 84 0A and whose LRC is FB.
    const std::vector<Cell> request = {{"D0", 'u', 1}, {"D1", 'u', 3}, {"D2", 'u', 0},
                                       {"D3", 'u', 0}, {"D4", 'u', 0}, {"D5", 'u', 1}};
    std::vector<Cell> digits; // "123456789", whose CRC-16/CCITT from FFFF is 29B1
    // Literals last as long as the program, so these names stay valid however a Cell holds them.
    const char* const names[] = {"D10", "D11", "D12", "D13", "D14", "D15", "D16", "D17", "D18"};
    // One character code per register, 31 to 39 hex. The cast is needed because braces refuse to
    // narrow a computed int to a double.
    for (int i = 0; i < 9; ++i)
        digits.push_back({names[i], 'u', double('1' + i)});
    // The CRC is sent low byte first, so 84 0A on the wire is 0A84 in D20. The LRC is the negated
    // sum of the bytes: 1 + 3 + 1 = 5, and 100 hex - 5 = FB.
    RunCases({
        {"crc16", "LD SM0\nCRC16 D0 K6 D20\nEND", request, {{"D20", 'u', 0x0A84}}},
        {"lrc", "LD SM0\nLRC D0 K6 D20\nEND", request, {{"D20", 'u', 0xFB}}},
        {"ccitt", "LD SM0\nCCITT D10 K9 D20\nEND", digits, {{"D20", 'u', 0x29B1}}},
        {"no bytes", "LD SM0\nLRC D0 K0 D20\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
    });
}

} // namespace
