#pragma once
// The "MC_ChasingCut" instruction: the carriage's cam the controller runs for its constant operands (master:
// material in mm over one cut length; slave: carriage in mm).

#include "ladrion/cam/sheartable.h"

#include <optional>

enum ChasingCutControl : int {
    IDC_CHASING_RANGE = 1925,
    IDC_CHASING_SYNC = 1926,
    IDC_CHASING_K = 1927,
    IDC_CHASING_CUT = 1928,
    IDC_CHASING_RETURN = 1930,
};

struct ChasingCutValues {
    int mode = 0;
    double range = 200; // R
    int returnCoef = 100;
    double sync = 100; // Z
    double k = 1;
    double cutLength = 400; // L
};

std::optional<ShearRefusal> ChasingCutValidate(const ChasingCutValues& v);
// False (table untouched) when the values are refused.
bool ChasingCutTable(const ChasingCutValues& v, ShearTable& table);
