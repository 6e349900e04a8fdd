// The shared parameter-block codec and the N:N refresh-mode rules.

#include "ladrion/ports/nnrules.h"
#include "ladrion/ports/portblock.h"

#include <gtest/gtest.h>

using portblock::Format;

TEST(PortBlock, ListIndexAndBaudCodeMapBothWays) {
    const int codes[] = {5, 4, 3, 2, 1, 0, 6, 7};
    const int rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int index = 0; index < portblock::kBaudRates; ++index) {
        EXPECT_EQ(portblock::BaudCodeOfIndex(index), codes[index]);
        EXPECT_EQ(portblock::IndexOfBaudCode(codes[index]), index);
        EXPECT_EQ(portblock::IndexOfBaudRate(rates[index]), index);
        EXPECT_EQ(portblock::DecodeFormat(quint8(codes[index])).baud, index);
    }
    EXPECT_EQ(portblock::IndexOfBaudRate(300), -1);
}

TEST(PortBlock, FormatByteEncodesAndDecodes) {
    struct Case {
        Format format;
        quint8 byte;
    } cases[] = {
        {{7, 0, 0, 0}, 0x07}, // 115200 8N1, the programming port's default
        {{3, 0, 0, 0}, 0x02}, // 9600
        {{4, 2, 0, 0}, 0x21}, // 19200 even
        {{5, 2, 0, 0}, 0x20}, // 38400 even
        {{0, 0, 1, 1}, 0x4D}, // 1200, seven data bits, two stop bits
        {{6, 1, 0, 1}, 0x3E}, // 57600 odd, two stop bits
        {{1, 2, 1, 0}, 0x64}, // 2400 even, seven data bits
        {{2, 1, 1, 1}, 0x7B}, // 4800 odd 7 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(portblock::EncodeFormat(c.format), c.byte) << int(c.byte);
        EXPECT_EQ(portblock::DecodeFormat(c.byte), c.format) << int(c.byte);
    }
    // A list without a selection is 1 in its one-bit field and no parity.
    EXPECT_EQ(portblock::EncodeFormat({7, -1, -1, -1}), 0x4F);
    // Bit 4 alone means no parity.
    EXPECT_EQ(portblock::DecodeFormat(0x17).parity, 0);
    // Bit 7 (the free port's start character) is no part of the format.
    EXPECT_EQ(portblock::DecodeFormat(0x82), (Format{3, 0, 0, 0}));
}

TEST(NNRules, RefreshModesMapToTheirLayerAndBack) {
    const struct {
        int mode, layer, index, limit;
    } cases[] = {{1, 0, 0, 32}, {3, 0, 2, 8},  {5, 0, 4, 2},   {6, 1, 0, 16}, {9, 1, 3, 2}, {10, 2, 0, 16},
                 {12, 2, 2, 4}, {13, 2, 3, 2}, {14, 0, 5, 32}, {17, 0, 8, 4}, {18, 0, 9, 2}};
    for (const auto& c : cases) {
        const nnrules::RefreshChoice choice = nnrules::ChoiceOfMode(c.mode);
        EXPECT_EQ(choice, (nnrules::RefreshChoice{c.layer, c.index})) << c.mode;
        EXPECT_EQ(nnrules::ModeOfChoice(c.layer, c.index), c.mode) << c.mode;
        EXPECT_EQ(nnrules::StationLimit(c.mode), c.limit) << c.mode;
        EXPECT_EQ(nnrules::ModeTexts(c.layer).value(c.index), QString::number(c.mode));
    }
    for (const int outside : {0, 19, 200}) {
        EXPECT_EQ(nnrules::ChoiceOfMode(outside).index, -1) << outside;
        EXPECT_EQ(nnrules::StationLimit(outside), 0) << outside;
    }
}

TEST(NNRules, TwoPortsPairLayerZeroWithTheLayerAbove) {
    const struct {
        quint16 first, second;
        bool holds;
    } cases[] = {{7, 12, true},   {12, 7, true},  {6, 10, true},     {9, 18, true}, {7, 8, false},
                 {12, 13, false}, {3, 12, false}, {7, 0xFFFF, true}, {5, 6, false}};
    for (const auto& c : cases)
        EXPECT_EQ(nnrules::PairHolds(c.first, c.second), c.holds) << c.first << ' ' << c.second;
}
