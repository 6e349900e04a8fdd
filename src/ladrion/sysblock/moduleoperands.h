#pragma once
// Where the process data of the high-speed counter and the weighing module lands: per operand its edit,
// label, data type, text field of the module record and word offset. The module dialogs' automatic
// assignment and the rack's register assignment both read these tables, so both roads give a channel the
// same registers.

#include "baslet/elements/elementtypes.h"
#include "baslet/sysblock/extmodule.h"

#include <QString>

#include <array>
#include <span>

struct tagModuleOperand {
    int editId;
    int labelId;
    const char* labelKey;
    quint32 type;   // ZQM_DATA_INT (one word) or ZQM_DATA_DINT (two words)
    int field;      // module level: index of SpecModal::strElem; channel: index of SpecModal::R (T1 = 0)
    int wordOffset; // module level: from the first register; channel: from the channel's block
    int probe = -1; // the probe number the label's format takes, -1 for a plain label
};

struct tagModuleOperandLayout {
    std::span<const tagModuleOperand> channel;
    int blockSize; // words per channel; channel c's block starts at kModuleOperandWords + c * blockSize
};

// Identification code, version and error status: the three words before the first channel's block.
inline constexpr int kModuleOperandWords = 3;
inline constexpr std::array<tagModuleOperand, 3> kModuleLevelOperands{{
    {2338, 2388, "48", ZQM_DATA_INT, 0, 0},
    {2339, 2389, "49", ZQM_DATA_INT, 1, 1},
    {2340, 2390, "50", ZQM_DATA_INT, 2, 2},
}};

inline constexpr std::array<tagModuleOperand, 17> kCounterOperands{{
    {2346, 2402, "251", ZQM_DATA_INT, 0, 0},        // control word
    {2347, 2403, "1108", ZQM_DATA_INT, 1, 1},       // ordinary output control
    {2348, 2404, "1109", ZQM_DATA_DINT, 2, 2},      // preset value
    {2349, 2405, "1110", ZQM_DATA_INT, 3, 4},       // probe function
    {2350, 2406, "1111", ZQM_DATA_INT, 4, 5},       // compare control word
    {2351, 2417, "1112", ZQM_DATA_DINT, 5, 6},      // compare position
    {2352, 2407, "244", ZQM_DATA_INT, 6, 8},        // status word
    {2353, 2408, "1113", ZQM_DATA_INT, 7, 9},       // DIN input state
    {2354, 2418, "1114", ZQM_DATA_INT, 8, 10},      // DOUT output state
    {2355, 2409, "1115", ZQM_DATA_DINT, 9, 11},     // counter position
    {2356, 2410, "1116", ZQM_DATA_DINT, 10, 13},    // counter speed
    {2357, 2411, "1117", ZQM_DATA_INT, 11, 15},     // counter error code
    {2358, 2412, "1120", ZQM_DATA_INT, 12, 16},     // counter probe state
    {2359, 2413, "1118", ZQM_DATA_DINT, 13, 17, 0}, // probe 0 rising-edge position
    {2360, 2414, "1118", ZQM_DATA_DINT, 14, 19, 1}, // probe 1 rising-edge position
    {2361, 2419, "1119", ZQM_DATA_DINT, 15, 21, 0}, // probe 0 falling-edge position
    {2362, 2420, "1119", ZQM_DATA_DINT, 16, 23, 1}, // probe 1 falling-edge position
}};
inline constexpr tagModuleOperandLayout kCounterLayout{kCounterOperands, 25};

// The dynamic weight value follows the weight value, as the system block writes the module's references
// (T1, T2, T14, T3 ...).
inline constexpr std::array<tagModuleOperand, 14> kWeighingOperands{{
    {2348, 2402, "244", ZQM_DATA_INT, 0, 0},    // status word
    {2349, 2403, "245", ZQM_DATA_DINT, 1, 1},   // weight value
    {2364, 2418, "1141", ZQM_DATA_DINT, 13, 3}, // dynamic weight value
    {2350, 2404, "246", ZQM_DATA_DINT, 2, 5},   // tare echo
    {2351, 2405, "247", ZQM_DATA_DINT, 3, 7},   // calibration point digital value echo
    {2352, 2406, "248", ZQM_DATA_DINT, 4, 9},   // calibration point raw value echo
    {2353, 2407, "249", ZQM_DATA_DINT, 5, 11},  // channel weight maximum
    {2354, 2408, "250", ZQM_DATA_DINT, 6, 13},  // channel weight minimum
    {2355, 2409, "251", ZQM_DATA_INT, 7, 15},   // control word
    {2356, 2410, "252", ZQM_DATA_INT, 8, 16},   // total number of calibration points
    {2357, 2411, "253", ZQM_DATA_INT, 9, 17},   // calibration point index
    {2358, 2412, "254", ZQM_DATA_DINT, 10, 18}, // tare weight set value
    {2359, 2413, "255", ZQM_DATA_DINT, 11, 20}, // calibration point digital set value
    {2360, 2414, "256", ZQM_DATA_DINT, 12, 22}, // calibration point raw set value
}};
inline constexpr tagModuleOperandLayout kWeighingLayout{kWeighingOperands, 24};

// The word of a channel operand, counted from the module's first register.
inline int ModuleOperandWord(const tagModuleOperandLayout& layout, int channel,
                             const tagModuleOperand& operand) {
    return kModuleOperandWords + channel * layout.blockSize + operand.wordOffset;
}
// "%s%d": the register letters and the first number plus the word.
inline QString ModuleOperandText(const QString& letters, int first, int word) {
    return letters + QString::number(first + word);
}
// The words all operands of a module with that many channels take.
inline int ModuleOperandWordCount(const tagModuleOperandLayout& layout, int channels) {
    return kModuleOperandWords + channels * layout.blockSize;
}
// The register assignment of a module record: its three module operands and every operand of channels 0 to
// channels - 1 get the registers from the first one on, as the module dialogs' automatic assignment gives
// them.
inline void AssignModuleOperands(SpecModal& module, const tagModuleOperandLayout& layout,
                                 const QString& letters, int first, int channels) {
    for (const tagModuleOperand& op : kModuleLevelOperands)
        module.strElem[size_t(op.field)] = ModuleOperandText(letters, first, op.wordOffset);
    for (int c = 0; c < channels && c < kSpecChannels; ++c)
        for (const tagModuleOperand& op : layout.channel)
            module.R[size_t(op.field)][size_t(c)] =
                ModuleOperandText(letters, first, ModuleOperandWord(layout, c, op));
}
