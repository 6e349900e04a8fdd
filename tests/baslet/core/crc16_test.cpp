/*
 * Holds the CRC functions to known results for the digits 1 to 9, for empty input and for a Modbus
 * frame. GetCRCValue and g_XModemCRC16 give the same value for the digits, while g_ModBusCRC16
 * starts from 0xFFFF and gives another.
 */
#include "baslet/core/crc16.h"
#include "baslet/core/zqmfile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
const auto* kCheck = reinterpret_cast<const std::uint8_t*>("123456789");
}

TEST(Crc16, PublishedCheckValues) {
    EXPECT_EQ(CZQMFile::GetCRCValue(kCheck, 9), 0x31C3);
    EXPECT_EQ(g_XModemCRC16(kCheck, 9), 0x31C3);
    EXPECT_EQ(g_ModBusCRC16(kCheck, 9), 0x4B37);
}

TEST(Crc16, EmptyInputGivesInitialValue) {
    EXPECT_EQ(CZQMFile::GetCRCValue(nullptr, 0), 0x0000);
    EXPECT_EQ(g_ModBusCRC16(nullptr, 0), 0xFFFF);
}

TEST(Crc16, ModbusFrameClosesWithItsCrcLowByteFirst) {
    // Read holding registers, station 1, address 0, count 1: 01 03 00 00 00 01 84 0A
    const std::uint8_t frame[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    const std::uint16_t crc = g_ModBusCRC16(frame, sizeof frame);
    // The whole value is 0x0A84, and Modbus sends 84 first, then 0A.
    EXPECT_EQ(crc & 0xFF, 0x84);
    EXPECT_EQ(crc >> 8, 0x0A);
}

TEST(Crc16, XModemContinuesAcrossChunks) {
    const std::uint16_t first = g_XModemCRC16(kCheck, 4);
    // The CRC of 1234 goes in as the start value for 56789.
    EXPECT_EQ(g_XModemCRC16(kCheck + 4, 5, first), 0x31C3);
}
