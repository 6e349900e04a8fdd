// The simulator reads a downloaded user code with the compiler's image layout.
#include "baslet/core/crc16.h"
#include "simprogram.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One unit "MAIN" of one step: LD X0 (code 16, one element operand), no sources.
const Bytes kBody{'L',  'U',  'C',  'D',  0x00, 0x01,                         // tag, encoding 1
                  0x00, 0x01, 0x00, 0x04, 'M',  'A',  'I',  'N',              // 1 unit, name
                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,             // first step 0, 1 step
                  0x00, 0x00, 0x00, 0x01,                                     // 1 step
                  0x00, 0x10, 0x01, 0x03, 0x01, 'X',  0x00, 0x00, 0x00, 0x00, // LD, 1 operand: element X0
                  0x00, 0x00};                                                // no sources

Bytes Image(std::uint16_t kind, std::uint8_t mark = 0) {
    Bytes file{0xCD, 0xAB, std::uint8_t(kind >> 8), std::uint8_t(kind), 0x00, 0x01, mark};
    file.resize(20, 0);
    const std::uint32_t total = std::uint32_t(24 + kBody.size() + 4);
    file.insert(file.end(), {0x00, 0x00, std::uint8_t(total >> 8), std::uint8_t(total)});
    file.insert(file.end(), kBody.begin(), kBody.end());
    const std::uint16_t crc = g_XModemCRC16(file.data(), file.size());
    file.insert(file.end(), {std::uint8_t(crc >> 8), std::uint8_t(crc), 0x34, 0x12});
    return file;
}

} // namespace

TEST(SimulatorProgram, LoadsSoundUserCodeAndAnswersItsCheckValue) {
    Sim::Program program;
    const Bytes image = Image(2);
    ASSERT_TRUE(program.Load(image));
    EXPECT_EQ(program.StepCount(), 1u);
    EXPECT_EQ(program.CheckValue(), std::uint16_t(image[image.size() - 4] << 8 | image[image.size() - 3]));
}

TEST(SimulatorProgram, KeepsTheOldProgramForAnythingElse) {
    Sim::Program program;
    const Bytes sound = Image(2);
    ASSERT_TRUE(program.Load(sound));
    Bytes flipped = sound;
    flipped[30] ^= 1;
    const Bytes cases[] = {flipped, Image(3), Image(2, 0x5A), Bytes(sound.begin(), sound.end() - 5),
                           Bytes{1, 2, 3}};
    for (const Bytes& other : cases)
        EXPECT_FALSE(program.Load(other));
    EXPECT_TRUE(program.Loaded());
    EXPECT_EQ(program.CheckValue(), std::uint16_t(sound[sound.size() - 4] << 8 | sound[sound.size() - 3]));
}

// The compiler leaves the user code scrambled in the Release folder; the controller takes it as it is and
// answers the check value of the file it got.
TEST(SimulatorProgram, LoadsScrambledUserCode) {
    Bytes scrambled = Image(2);
    zqm::SetScrambled(scrambled.data(), scrambled.size(), true);
    ASSERT_NE(Bytes(scrambled.begin() + 24, scrambled.end() - 4), kBody);
    Sim::Program program;
    ASSERT_TRUE(program.Load(scrambled));
    EXPECT_EQ(program.StepCount(), 1u);
    EXPECT_EQ(program.CheckValue(),
              std::uint16_t(scrambled[scrambled.size() - 4] << 8 | scrambled[scrambled.size() - 3]));
}

// The watchdog and constant scan times follow the battery ranges (with or without the R pairs) and the
// output points; a body of another shape gives none.
TEST(SimulatorProgram, ReadsTheScanTimesOfTheSystemBlock) {
    const auto body = [](int rangeWords, std::uint16_t outputsId) {
        std::vector<std::uint16_t> words{1};
        words.resize(std::size_t(1 + rangeWords), 7);
        words.push_back(outputsId);
        words.resize(words.size() + 9, 0);
        words.insert(words.end(), {3, 150, 4, 40, 5, 10});
        Bytes out;
        for (std::uint16_t w : words)
            out.insert(out.end(), {std::uint8_t(w >> 8), std::uint8_t(w)});
        return out;
    };
    for (const int rangeWords : {20, 24}) {
        ucd::SystemTimes times;
        ASSERT_TRUE(ucd::DecodeSystemTimes(body(rangeWords, 2), times)) << rangeWords;
        EXPECT_EQ(times.watchdogMs, 150);
        EXPECT_EQ(times.constantScanMs, 40);
    }
    ucd::SystemTimes times;
    EXPECT_FALSE(ucd::DecodeSystemTimes(body(22, 2), times));
    EXPECT_FALSE(ucd::DecodeSystemTimes(body(20, 9), times));
    EXPECT_FALSE(ucd::DecodeSystemTimes(Bytes{0, 1, 0}, times));
}
