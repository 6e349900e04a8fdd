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
