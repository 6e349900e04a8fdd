/*
 * Checks the operands of a chasing cut and lays out the carriage's cam as a few points with
 * position, slope and shape. The table function runs the check first, because the point formulas
 * give rising master positions only for accepted values.
 */
#include "ladrion/cam/chasingcut.h"

#include <algorithm>

std::optional<ShearRefusal> ChasingCutValidate(const ChasingCutValues& v) {
    if (v.returnCoef < 40 || v.returnCoef > 500)
        return ShearRefusal{"210365", IDC_CHASING_RETURN, ShearRefusal::Args::TwoIntegers, 40, 500};
    if (v.k < 0.8 || v.k > 1.2)
        return ShearRefusal{"210505", IDC_CHASING_K, ShearRefusal::Args::TwoReals, 0.8, 1.2};
    const double w = v.sync * v.k;
    // Written as a negation so that NaN is refused as well.
    if (!(w > 0))
        return ShearNotZero(IDC_CHASING_SYNC);
    if (v.range <= w)
        return ShearRefusal{"211019", IDC_CHASING_SYNC};
    if (v.cutLength <= v.range)
        return ShearRefusal{"211020", IDC_CHASING_CUT};
    // Keeps the two middle points of the short form in order: with Z 100, R 200, K 1, L 400 they
    // lie at 150 and 350.
    if (v.mode == 1 && v.cutLength <= v.sync + v.range - w)
        return ShearRefusal{"211021", IDC_CHASING_CUT};
    // The right side is the master position of the peak, 300 for the defaults, so the return has
    // some length.
    if (v.mode != 1 && v.cutLength <= v.sync + 2 * v.range - 2 * w)
        return ShearRefusal{"211022", IDC_CHASING_CUT};
    return std::nullopt;
}

bool ChasingCutTable(const ChasingCutValues& v, ShearTable& table) {
    if (ChasingCutValidate(v))
        return false;
    const double Z = v.sync, R = v.range, L = v.cutLength, K = v.k;
    const double w = Z * K;
    const double u = v.returnCoef / 50.0;
    // Shortest cycle with room for the full return: the defaults give u 2 and h 700, so L 400
    // takes the short form.
    const double h = (1 - 2 * K) * Z + (2 + u) * R;
    const bool longCycle = L > h;
    auto& p = table.points;
    p.clear();
    table.masterLength = L;
    auto add = [&](double x, double y, double slope, quint8 shape) {
        p.push_back(tagCamLine{x, y, slope, 0, shape});
    };
    if (v.mode == 1) {
        // Starts and ends at slope K, so successive cycles join while moving.
        add(0, 0, K, 0);
        add(Z, w, K, 0);
        if (longCycle) {
            add((1 - K) * Z + R, (R + w) / 2, 0, 1);
            add((1 + u) * R + (1 - K) * Z, (w - R) / 2, 0, 1);
            add(L - R + w, (w - R) / 2, 0, 0);
        } else {
            add(((2 - K) * Z + R) / 2, (R + 3 * w) / 4, 0, 1);
            add(L + (w - R) / 2, (w - R) / 4, 0, 1);
        }
        add(L, 0, K, 1);
    } else {
        // Starts and ends at rest; the carriage swings between 0 and R.
        add(0, 0, 0, 0);
        add(R - w, (R - w) / 2, K, 1);
        add((1 - K) * Z + R, (R + w) / 2, K, 0);
        add(2 * R + (1 - 2 * K) * Z, R, 0, 1);
        if (longCycle) {
            add(h, 0, 0, 1);
            add(L, 0, 0, 0);
        } else {
            add(L, 0, 0, 1);
        }
    }
    // Zero belongs to the range anyway, as the first point lies there.
    table.slaveMin = 0;
    table.slaveMax = 0;
    for (const tagCamLine& point : p) {
        table.slaveMin = std::min(table.slaveMin, point.dSlave);
        table.slaveMax = std::max(table.slaveMax, point.dSlave);
    }
    return true;
}
