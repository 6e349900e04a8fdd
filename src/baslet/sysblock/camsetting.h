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
    double dRatio = 0;  // used by shape 11 only
    quint8 byShape = 0; // curve law of the segment ending at this point
};

struct tagCamGeneral {
    double dMasterLength = 1000.0;
    double dSlaveLower = -500.0;
    double dSlaveUpper = 500.0;
    std::vector<tagCamLine> lines{tagCamLine{}, tagCamLine{1000.0, 0, 0, 0, 0}};
};

struct tagMandrill {
    double dPosition = 0;
    std::array<quint16, 5> P{}; // P1 to P5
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

class CCamSetting5 {
public:
    virtual ~CCamSetting5() = default;

    quint16 wId = 21;
    tagCamGeneral general;
    tagMandrillSetting mandrill;
};
