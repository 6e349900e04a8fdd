#pragma once
// What the shear generators and the cut instructions hand their dialogs: a point table with its ranges, and
// the refusal of an input with its message, arguments and the field that takes the focus.

#include "baslet/sysblock/camsetting.h"

#include <QString>

#include <vector>

struct ShearTable {
    double masterLength = 360;
    double slaveMin = 0;
    double slaveMax = 0;
    std::vector<tagCamLine> points{tagCamLine{}, tagCamLine{360, 0, 0, 0, 0}};
};

// The placeholder shown before the first generation: one flat cycle of 360 over ±range.
ShearTable ShearPlaceholder(double range);

struct ShearRefusal {
    enum class Args { None, TwoReals, TwoIntegers, OneInteger, OneReal };
    const char* key = "";
    int focus = 0; // control id
    Args args = Args::None;
    double first = 0;
    double second = 0;
};

// "210920": a value that must be above 0.
inline ShearRefusal ShearNotZero(int focus) {
    return ShearRefusal{"210920", focus, ShearRefusal::Args::OneInteger, 0, 0};
}

// Shows the refusal's message box with its arguments.
void ShowRefusal(const ShearRefusal& refusal);

// The largest value a hundredths field holds (32-bit signed hundredths).
inline constexpr double kMaxHundredths = 21474836.47;

// Control ids the shear dialogs and their checks share.
enum ShearControl : int {
    IDC_SHEAR_KIND_TABLE = 1630,
    IDC_SHEAR_KIND_FLY = 1631,
    IDC_SHEAR_KIND_CHASE = 1632,
    IDC_SHEAR_ORDER1 = 1633,
    IDC_SHEAR_ORDER2 = 1634,
    IDC_SHEAR_ORDER3 = 1635,
    IDC_SHEAR_ORDER4 = 1649,
    IDC_SHEAR_PUSHRODS = 1636,
    IDC_SHEAR_ORDER_MODE = 1637,
    IDC_SHEAR_LENGTH1 = 1638,
    IDC_SHEAR_LENGTH2 = 1053,
    IDC_SHEAR_LENGTH3 = 1054,
    IDC_SHEAR_LENGTH4 = 1055,
    IDC_SHEAR_COUNT1 = 1056,
    IDC_SHEAR_COUNT2 = 1057,
    IDC_SHEAR_COUNT3 = 1058,
    IDC_SHEAR_COUNT4 = 1059,
    IDC_SHEAR_STAY = 1643,
    IDC_SHEAR_FEED_DIAMETER = 1646,
    IDC_SHEAR_FEED_PULSES = 1647,
    IDC_SHEAR_PICTURE = 1679,
    IDC_SHEAR_PREVIEW = 1734,
    IDC_SHEAR_FRAME = 1739,
};

inline constexpr int kShearLengthIds[4] = {IDC_SHEAR_LENGTH1, IDC_SHEAR_LENGTH2, IDC_SHEAR_LENGTH3,
                                           IDC_SHEAR_LENGTH4};
inline constexpr int kShearCountIds[4] = {IDC_SHEAR_COUNT1, IDC_SHEAR_COUNT2, IDC_SHEAR_COUNT3,
                                          IDC_SHEAR_COUNT4};
inline constexpr int kShearOrderIds[4] = {IDC_SHEAR_ORDER1, IDC_SHEAR_ORDER2, IDC_SHEAR_ORDER3,
                                          IDC_SHEAR_ORDER4};

// Hundredths of a real for a 32-bit field: nearest, halves away from zero; negatives store 0.
quint32 ShearHundredths(double value);
