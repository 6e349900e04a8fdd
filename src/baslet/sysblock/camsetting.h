#pragma once
// Electronic cam records: a point table joined by curve laws, a flying-shear or a chasing cut, each with
// its push-rod table.

#include <QString>

#include <array>
#include <vector>

struct tagCamLine {
    double dMaster = 0;
    double dSlave = 0;
    double dSlope = 0;
    double dRatio = 0;       // used by shape 11 only
    quint8 byShape = 0;      // curve law of the segment ending at this point
    double dKnifeRadius = 0; // arc laws of the cut instructions only; never stored
};

struct tagCamGeneral {
    double dMasterLength = 1000.0;
    double dSlaveLower = -500.0;
    double dSlaveUpper = 500.0;
    std::vector<tagCamLine> lines{tagCamLine{}, tagCamLine{1000.0, 0, 0, 0, 0}};
};

struct tagMandrill {
    double dPosition = 0;
    // P1 the element kind (0 M, 1 Y), P2 its number, P3 the action when the master passes in the positive
    // direction, P4 the older model's slave output (twice its selection), P5 the newer model's action when
    // the master passes in the negative direction.
    std::array<quint16, 5> P{};
};

struct tagMandrillSetting {
    std::array<quint16, 3> w{};
    std::vector<tagMandrill> points;
};

// An order is a count and a length; the fifth pair follows the four orders.
struct tagCamOrder {
    quint16 wCount = 0;
    quint32 dwLength = 15000;
};

struct tagCamFlyCut {
    std::array<tagCamOrder, 4> orders;
    tagCamOrder fifth{0, 5000};
    quint16 w1 = 1;
    quint16 w3000 = 3000;
    quint32 dw100 = 100;
    quint16 w0 = 0;
    std::array<quint32, 4> dw{0, 10000, 3000, 5000};
    quint16 wLast = 0;
    quint32 dwLast = 0;
};

struct tagCamFollowCut {
    std::array<tagCamOrder, 4> orders;
    tagCamOrder fifth{0, 500};
    std::array<quint32, 5> dwA{10000, 3000, 3000, 20000, 100};
    quint16 wValue = 0;
    std::array<quint32, 3> dwB{3000, 3000, 5000};
};

// The shear records by meaning. Their stored layout keeps generic members and is read one word shifted:
// the first word is the order mode, each order's length follows, and an order's count shares a pair with
// the next order's length; the fifth pair ends with the cutter diameter or the travel per revolution.
// Orders are numbered 0 to 3 here.
template <typename Shear> auto& ShearOrderMode(Shear& r) {
    return r.orders[0].wCount;
}
template <typename Shear> auto& ShearCutLength(Shear& r, int order) {
    return r.orders[std::size_t(order)].dwLength;
}
template <typename Shear> auto& ShearCutCount(Shear& r, int order) {
    return order < 3 ? r.orders[std::size_t(order + 1)].wCount : r.fifth.wCount;
}

inline quint32& FlyCutterDiameter(tagCamFlyCut& r) {
    return r.fifth.dwLength;
}
inline quint16& FlyCutterCount(tagCamFlyCut& r) {
    return r.w1;
}
inline quint16& FlySyncAngle(tagCamFlyCut& r) {
    return r.w3000;
}
inline quint32& FlyCompensation(tagCamFlyCut& r) {
    return r.dw100;
}
inline quint16& FlyStayAngle(tagCamFlyCut& r) {
    return r.w0;
}
inline quint32& FlyStartSpeedRatio(tagCamFlyCut& r) {
    return r.dw[0];
}
inline quint32& FlyCutterPulses(tagCamFlyCut& r) {
    return r.dw[1];
}
inline quint32& FlyFeedDiameter(tagCamFlyCut& r) {
    return r.dw[2];
}
inline quint32& FlyFeedPulses(tagCamFlyCut& r) {
    return r.dw[3];
}
inline quint16& FlyCutType(tagCamFlyCut& r) {
    return r.wLast;
}
inline quint32& FlyFixedLength(tagCamFlyCut& r) {
    return r.dwLast;
}

inline quint32& ChaseTravelPerRev(tagCamFollowCut& r) {
    return r.fifth.dwLength;
}
inline quint32& ChaseSlavePulses(tagCamFollowCut& r) {
    return r.dwA[0];
}
inline quint32& ChaseSlaveSyncStart(tagCamFollowCut& r) {
    return r.dwA[1];
}
inline quint32& ChaseSyncDistance(tagCamFollowCut& r) {
    return r.dwA[2];
}
inline quint32& ChaseEffectiveStroke(tagCamFollowCut& r) {
    return r.dwA[3];
}
inline quint32& ChaseCompensation(tagCamFollowCut& r) {
    return r.dwA[4];
}
inline quint16& ChaseStayAngle(tagCamFollowCut& r) {
    return r.wValue;
}
inline quint32& ChaseFeedDiameter(tagCamFollowCut& r) {
    return r.dwB[0];
}
inline quint32& ChaseMasterSyncStart(tagCamFollowCut& r) {
    return r.dwB[1];
}
inline quint32& ChaseFeedPulses(tagCamFollowCut& r) {
    return r.dwB[2];
}

class CCamSetting {
public:
    virtual ~CCamSetting() = default;

    quint16 wId = 21;
    quint8 byValue = 0;
    std::array<quint16, 21> H{0, 2000, 0, 1000, 0,   2000, 0,  1000, 2, 1, 1,
                              0, 0,    1, 0,    100, 100,  16, 16,   0, 0};
    quint16 wType = 0; // 0 cam table, 1 flying shear, 2 chasing cut
    QString strName;   // not stored
    tagCamGeneral general;
    tagCamFlyCut flyCut;
    tagCamFollowCut followCut;
    tagMandrillSetting mandrill;
};

// The mode fields of a cam of the older model, which the cam mode sheet edits; the 32-bit values are two
// header words, high word first.
enum class CamModeLong {
    MasterPulses = 0,
    MasterTravel = 2,
    SlavePulses = 4,
    SlaveTravel = 6,
    DelayPulses = 14
};
inline quint8& CamFlags(CCamSetting& c) {
    return c.byValue;
}
inline quint32 GetCamModeLong(const CCamSetting& c, CamModeLong which) {
    const auto at = std::size_t(which);
    return quint32(c.H[at]) << 16 | c.H[at + 1];
}
inline void SetCamModeLong(CCamSetting& c, CamModeLong which, quint32 value) {
    const auto at = std::size_t(which);
    c.H[at] = quint16(value >> 16);
    c.H[at + 1] = quint16(value & 0xFFFF);
}
inline quint16& CamOutputMode(CCamSetting& c) {
    return c.H[8];
}
inline quint16& CamGearNum(CCamSetting& c) {
    return c.H[9];
}
inline quint16& CamGearDen(CCamSetting& c) {
    return c.H[10];
}
inline quint16& CamSelect(CCamSetting& c) {
    return c.H[11];
}
inline quint16& CamMasterNo(CCamSetting& c) {
    return c.H[12];
}
inline quint16& CamCycleCount(CCamSetting& c) {
    return c.H[13];
}
inline quint16& CamSlaveScale(CCamSetting& c) {
    return c.H[16];
}
inline quint16& CamStartTrigger(CCamSetting& c) {
    return c.H[17];
}
inline quint16& CamStopTrigger(CCamSetting& c) {
    return c.H[18];
}

class CCamSetting5 {
public:
    virtual ~CCamSetting5() = default;

    quint16 wId = 21;
    tagCamGeneral general;
    tagMandrillSetting mandrill;
};
