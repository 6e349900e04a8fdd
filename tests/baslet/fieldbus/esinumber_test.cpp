// Numbers of ESI device descriptions, in both forms vendors write them.
#include "baslet/fieldbus/esinumber.h"

#include <gtest/gtest.h>

TEST(EsiNumber, HexadecimalOrDecimal) {
    const std::pair<const char*, std::optional<quint64>> cases[] = {
        {"#x1337", 0x1337},
        {"4919", 4919},
        {" #X00000A5c ", 0xA5C},
        {"#xA00000001", 0xA00000001}, // wider than 32 bits: the caller decides
        {"0", 0},
        {"+7", 7},
        {"-5", quint64(-5)}, // a signed default
        {"#x", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"#x12G", std::nullopt},
        {"x12", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(g_EsiNumber(QString::fromLatin1(text)), expected) << text;
}
