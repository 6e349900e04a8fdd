/*
 * Turns the text of a cut instruction line into dialog values and back, and computes the knife cam
 * those values describe. ParseCutLine and RebuildCutLine share SplitCutLine, so both number the
 * operands alike. RotaryCutTable lays out its points only after RotaryCutValidate accepts the
 * values. Points of shapes 3 to 5 carry the ratio and knife radius that CamArcOffset needs;
 * CamArcEvaluate and CamArcSample derive slope and acceleration from its offsets.
 */
#include "ladrion/cam/rotarycut.h"

#include "baslet/elements/elemaddress.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

bool IsPlaceholder(const QString& token) {
    return token == u"-"_qs || token == u"??"_qs;
}

} // namespace

CutLineTokens SplitCutLine(const QString& line) {
    CutLineTokens cut;
    // "A B C" gives the tokens A and B and the rest C. Two blanks in a row give an empty token,
    // which shifts the numbers of the operands after it.
    cut.tokens = line.split(u' ');
    cut.rest = cut.tokens.takeLast();
    return cut;
}

CutLineOperands ParseCutLine(const QString& line, int modeToken, const QList<int>& valueTokens, int modes) {
    CutLineOperands parsed;
    parsed.texts.resize(valueTokens.size());
    parsed.labels.resize(valueTokens.size() + 1);
    if (line.isEmpty())
        return parsed;
    const CutLineTokens cut = SplitCutLine(line);
    for (int index = 0; index < cut.tokens.size(); ++index) {
        const QString& token = cut.tokens[index];
        int whole = 0;
        double real = 0;
        const int kind = g_GetElemConstValue(token, whole, real);
        // indexOf gives -1 for a token that is no value operand, so it lands on field 0 like the
        // mode; the next test drops it.
        const int field = index == modeToken ? 0 : int(valueTokens.indexOf(index)) + 1;
        if (field == 0 && index != modeToken)
            continue;
        if (kind == 0) {
            if (!IsPlaceholder(token))
                parsed.labels[field] = u"("_qs + token + u")"_qs;
            continue;
        }
        if (field == 0) {
            if (kind != 1)
                continue;
            // With four modes, 2 gives mode 2, -5 gives -1 and 7 leaves the mode at -2; the last
            // two also set modeOutside.
            parsed.mode = whole < 0 ? -1 : whole < modes ? whole : parsed.mode;
            parsed.modeOutside = whole < 0 || whole >= modes;
            continue;
        }
        parsed.texts[field - 1] = kind == 1 ? QString::number(whole) : QString::asprintf("%f", real);
    }
    return parsed;
}

QString RebuildCutLine(const QString& line, int modeToken, int mode, bool keepMode,
                       const QList<int>& valueTokens, const QList<double>& values,
                       const QList<int>& wholeTokens) {
    if (line.isEmpty())
        return {};
    const CutLineTokens cut = SplitCutLine(line);
    QString result;
    for (int index = 0; index < cut.tokens.size(); ++index) {
        QString token = cut.tokens[index];
        int whole = 0;
        double real = 0;
        const int kind = g_GetElemConstValue(token, whole, real);
        const bool replace = kind != 0 || IsPlaceholder(token);
        if (replace && index == modeToken && !keepMode) {
            token = QString::number(mode);
        } else if (const int field = int(valueTokens.indexOf(index)); replace && field >= 0) {
            // 12.7 becomes "12" in an integer operand and "12.700000" in any other.
            const double value = values.value(field);
            // An integer operand keeps its integer form: the decimal part is dropped.
            token = kind == 1 || wholeTokens.contains(index) ? QString::number(qint64(std::trunc(value)))
                                                             : QString::asprintf("%f", value);
        }
        result += u' ' + token;
    }
    if (!cut.rest.isEmpty())
        result += u' ' + cut.rest;
    return result.trimmed();
}

std::optional<ShearRefusal> RotaryCutValidate(const RotaryCutValues& v) {
    if (v.k < 0.8 || v.k > 1.2)
        return ShearRefusal{"210505", IDC_ROTARY_K, ShearRefusal::Args::TwoReals, 0.8, 1.2};
    const double sk = v.sync * v.k;
    // The comparisons from here on are negated so that a NaN operand is refused as well.
    if (!(sk > 0))
        return ShearNotZero(IDC_ROTARY_SYNC);
    if (!(v.cutLength > sk))
        return ShearRefusal{"211015", IDC_ROTARY_SYNC};
    if (!(sk < v.knife))
        return ShearRefusal{"211016", IDC_ROTARY_SYNC};
    if (v.mode == 2 || v.mode == 3) {
        // Keeps the angle a in RotaryCutTable at 0.5 radians or more, so the sine it divides by
        // stays well above 0. A knife of 500 gives a limit of about 139.7.
        const double d = std::cos(0.5) * v.knife / kPi;
        if (d < sk)
            return ShearRefusal{"83", IDC_ROTARY_SYNC, ShearRefusal::Args::OneReal, d, 0};
    }
    return std::nullopt;
}

bool RotaryCutTable(const RotaryCutValues& v, ShearTable& table) {
    if (RotaryCutValidate(v))
        return false;
    const double G = v.cutLength, D = v.knife, C = v.sync, K = v.k;
    const double H = C / 2;
    // Straight zone: l is half its slave travel, m its slope. Cut length 200, knife 500, sync 100
    // and k 1 give H 50, l 50 and m 1.
    double l = C * K / 2, m = K, R = 0;
    const bool arc = v.mode == 2 || v.mode == 3;
    if (arc) {
        R = D / (2 * kPi);
        // The knife edge runs along its circle, so it travels further than the chord: the same
        // values give R 79.6, a 0.891, m 1.285 and l 54.1.
        const double a = std::acos(C * K / (2 * R));
        m = K / std::sin(a);
        l = (kPi / 2 - a) * R;
    }
    const double span = G - 2 * H;
    const double g = span != 0 ? (D - 2 * l) / span : 0;
    // The slope at the table's ends when the zone lies in the middle. The straight example gives g
    // 4 and P 6.625; a cut length of 1000 gives g 0.444 and P -0.042, and a negative P makes the
    // knife rest instead of turning back.
    const double P = span != 0 || D - 2 * l != 0 ? 1.875 * g - 0.875 * m : 0;
    table.points.clear();
    table.masterLength = G;
    table.slaveMin = 0;
    table.slaveMax = D;
    auto add = [&](double x, double y, double slope, quint8 shape) {
        tagCamLine point{x, y, slope, 0, shape};
        if (shape >= 3 && shape <= 5) {
            point.dRatio = K;
            point.dKnifeRadius = R;
        }
        table.points.push_back(point);
    };
    // Modes 0 and 2 put the synchronous zone in the middle of the table; the others, -1 included,
    // split it between the two ends.
    const bool middle = v.mode == 0 || v.mode == 2;
    const quint8 sync = v.mode == 2 ? 3 : 0;
    if (middle) {
        if (P >= 0) {
            add(0, 0, P, 0);
            add(G / 2 - H, D / 2 - l, m, 1);
            add(G / 2 + H, D / 2 + l, m, sync);
            add(G, D, P, 1);
        } else {
            add(0, 0, 0, 0);
            // With the cut length of 1000 the knife rests at 0 until 50, is synchronous from 450
            // to 550 and rests at 500 from 950 on.
            add(G / 2 + H - D / m, 0, 0, 0);
            add(G / 2 - H, D / 2 - l, m, 1);
            add(G / 2 + H, D / 2 + l, m, sync);
            add(G / 2 - H + D / m, D, 0, 1);
            add(G, D, 0, 0);
        }
    } else {
        const quint8 first = arc ? 4 : 0;
        const quint8 last = arc ? 5 : 0;
        add(0, 0, K, 0);
        add(H, l, m, first);
        if (P < 0) {
            // Here the knife rests at half a turn: at 250 from 450 to 550 in the same example.
            add(D / m - H, D / 2, 0, 1);
            add(G - D / m + H, D / 2, 0, 1);
        }
        add(G - H, D - l, m, 1);
        add(G, D, K, last);
    }
    return true;
}

double CamArcOffset(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const double K = p1.dRatio, R = p1.dKnifeRadius;
    if (R <= 0)
        return 0;
    const double s = (x - p0.dMaster) * K;
    const double w = (p1.dMaster - p0.dMaster) * K;
    switch (p1.byShape) {
    case 3: {
        // The angle runs from alpha to pi - alpha and is held there for an x outside the segment.
        // With w 100 and R 79.6 the whole segment gives 108.1, twice the l of RotaryCutTable.
        const double alpha = std::acos(std::clamp(w / (2 * R), -1.0, 1.0));
        const double c = (w / 2 - s) / R;
        const double beta = c <= -1 ? kPi : c >= 1 ? 0 : std::acos(c);
        return R * (std::min(std::max(beta, alpha), kPi - alpha) - alpha);
    }
    case 4: {
        // Here w is half a chord: shape 4 runs from pi / 2 to pi - alpha, shape 5 from alpha to pi
        // / 2, each covering l.
        const double alpha = std::acos(std::clamp(w / R, -1.0, 1.0));
        const double f = -s / R;
        const double beta = f >= 0 ? kPi / 2 : f <= -1 ? kPi : std::acos(f);
        return R * (std::min(beta, kPi - alpha) - kPi / 2);
    }
    case 5: {
        const double alpha = std::acos(std::clamp(w / R, -1.0, 1.0));
        const double c = (w - s) / R;
        const double beta = c > 0 && c < 1 ? std::acos(c) : c <= 0 ? kPi / 2 : 0;
        return R * (std::max(alpha, beta) - alpha);
    }
    default:
        return 0;
    }
}

CamEvalPoint CamArcEvaluate(const tagCamLine& p0, const tagCamLine& p1, double x) {
    // The step is a thousandth of the distance from the segment's start, so looking back two steps
    // stays inside the segment. At the start itself it is 0, and slope and acceleration stay 0.
    const double e = (x - p0.dMaster) / 1000;
    const auto y = [&](double at) { return p0.dSlave + CamArcOffset(p0, p1, at); };
    CamEvalPoint point{x, y(x), 0, 0};
    if (e > 0) {
        const double slope = (point.dSlave - y(x - e)) / e;
        const double before = (y(x - e) - y(x - 2 * e)) / e;
        point.dSpeed = slope;
        point.dAccel = (slope - before) / e;
    }
    return point;
}

void CamArcSample(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                  CamExtremes& extremes, int n) {
    const double span = p1.dMaster - p0.dMaster;
    if (span < 0.01 || n <= 0)
        return;
    const double step = span / n;
    double lastY = p0.dSlave;
    // The first sample takes its second derivative against the slope stored in the start point.
    double lastSlope = p0.dSlope;
    for (int i = 1; i <= n; ++i) {
        const double x = p0.dMaster + i * step;
        const double y = p0.dSlave + CamArcOffset(p0, p1, x);
        const double slope = (y - lastY) / step;
        const CamEvalPoint sample{x, y, slope, (slope - lastSlope) / step};
        samples.push_back(sample);
        CamTrackExtremes(sample, extremes);
        lastY = y;
        lastSlope = slope;
    }
}
