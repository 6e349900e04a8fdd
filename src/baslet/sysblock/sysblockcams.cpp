// Section 20: cam records in the four-record, eight-record or list form the model uses.
#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/sysblock/sysblockio.h"

using namespace sysblockio;

namespace {
// 64-bit values travel as 32-bit floats.
template <void (*Xfer)(CArchive&, float&)> void Real(CArchive& ar, double& value) {
    float f = float(value);
    Xfer(ar, f);
    if (ar.IsLoading())
        value = f;
}
void BEf(CArchive& ar, float& v) { BE(ar, v); }
void LEf(CArchive& ar, float& v) { LE(ar, v); }
constexpr auto RealBE = Real<BEf>;
constexpr auto RealLE = Real<LEf>;

// A list whose count is transferred first: resized on reading.
template <typename T> void CountBE(CArchive& ar, std::vector<T>& list) {
    quint16 count = quint16(list.size());
    BE(ar, count);
    if (ar.IsLoading())
        list.assign(count, T{});
}
template <typename T> void CountLE(CArchive& ar, std::vector<T>& list) {
    quint16 count = quint16(list.size());
    LE(ar, count);
    if (ar.IsLoading())
        list.assign(count, T{});
}

int TypeBase(const CCamSetting& cam) {
    switch (cam.wType) {
    case 0: return 64 + 20 * int(cam.general.lines.size());
    case 1: return 116;
    case 2: return 124;
    default: return 0;
    }
}

// The orders and the fifth pair of the fixed form: 16-bit, a 16-bit 0, 32-bit each.
void OrdersBE(CArchive& ar, std::array<tagCamOrder, 4>& orders, tagCamOrder& fifth) {
    for (int i = 0; i < 5; ++i) {
        tagCamOrder& o = i < 4 ? orders[size_t(i)] : fifth;
        BE(ar, o.wCount);
        PadBE<quint16>(ar);
        BE(ar, o.dwLength);
    }
}

void MandrillPointsBE(CArchive& ar, tagMandrillSetting& m) {
    for (tagMandrill& p : m.points) {
        RealBE(ar, p.dPosition);
        for (int i = 0; i < 4; ++i)
            BE(ar, p.P[size_t(i)]);
    }
}

void GeneralBE(CArchive& ar, tagCamGeneral& g, bool fourRecord) {
    RealBE(ar, g.dMasterLength);
    RealBE(ar, g.dSlaveLower);
    RealBE(ar, g.dSlaveUpper);
    CountBE(ar, g.lines);
    if (fourRecord)
        PadBE<quint16>(ar);
    for (tagCamLine& line : g.lines) {
        RealBE(ar, line.dMaster);
        RealBE(ar, line.dSlave);
        RealBE(ar, line.dSlope);
        if (fourRecord)
            RealBE(ar, line.dRatio);
        quint16 shape = line.byShape;
        BE(ar, shape);
        line.byShape = quint8(shape);
        if (fourRecord)
            PadBE<quint16>(ar);
    }
}
} // namespace

void CSysBlockData::SerializeCamSetting(CArchive& ar) {
    if (!m_pOwner || m_pOwner->GetCamCout() <= 0)
        return;
    if (SupportVersion(104) && m_pOwner->IsCamModelSupportNew())
        SerializePX9CamSetting(ar);
    else if (m_pOwner->GetCamCout() == 4)
        SerializeFourCams(ar);
    else if (m_pOwner->GetCamCout() == 8)
        SerializeEightCams(ar);
}

void CSysBlockData::SerializeFourCams(CArchive& ar) {
    PadBE<quint16>(ar, m_info.CamSetting[0].wId);
    for (CCamSetting& cam : m_info.CamSetting) {
        PadBE<quint16>(ar, quint16(TypeBase(cam) + 16 * int(cam.mandrill.points.size()) + 8));
        LE(ar, cam.byValue);
        PadLE<quint8>(ar);
        for (int h : {0, 1, 2, 3, 9, 10, 11, 12, 13, 8, 4, 5, 6, 7, 14, 15, 16, 17, 18, 19, 20})
            BE(ar, cam.H[size_t(h)]);
        BE(ar, cam.wType);
        if (cam.wType == 0) {
            GeneralBE(ar, cam.general, true);
        } else if (cam.wType == 1) {
            tagCamFlyCut& f = cam.flyCut;
            OrdersBE(ar, f.orders, f.fifth);
            BE(ar, f.w1);
            BE(ar, f.w3000);
            BE(ar, f.dw100);
            BE(ar, f.w0);
            PadBE<quint16>(ar);
            for (quint32& v : f.dw)
                BE(ar, v);
        } else if (cam.wType == 2) {
            tagCamFollowCut& f = cam.followCut;
            OrdersBE(ar, f.orders, f.fifth);
            for (quint32& v : f.dwA)
                BE(ar, v);
            BE(ar, f.wValue);
            PadBE<quint16>(ar);
            for (quint32& v : f.dwB)
                BE(ar, v);
        }
        CountBE(ar, cam.mandrill.points);
        BE(ar, cam.mandrill.w[1]);
        BE(ar, cam.mandrill.w[2]);
        PadBE<quint16>(ar);
        MandrillPointsBE(ar, cam.mandrill);
    }
}

void CSysBlockData::SerializeEightCams(CArchive& ar) {
    PadBE<quint16>(ar, m_info.CamSetting5[0].wId);
    PadBE<quint16>(ar, m_pOwner->GetCamCout());
    const size_t count = std::min<size_t>(m_pOwner->GetCamCout(), m_info.CamSetting5.size());
    for (size_t i = 0; i < count; ++i) {
        CCamSetting5& cam = m_info.CamSetting5[i];
        GeneralBE(ar, cam.general, false);
        CountBE(ar, cam.mandrill.points);
        BE(ar, cam.mandrill.w[1]);
        BE(ar, cam.mandrill.w[2]);
        PadBE<quint16>(ar, cam.mandrill.w[2]);
        MandrillPointsBE(ar, cam.mandrill);
    }
}

quint16 CSysBlockData::GetPX9CamSettingSize() const {
    int size = 2;
    for (const CCamSetting& cam : m_info.CamList) {
        if (cam.wType == 0)
            size += 10 + 10 * int(cam.general.lines.size());
        else if (cam.wType == 1)
            size += 38;
        else if (cam.wType == 2)
            size += 40;
        else
            return quint16(size + 1);
        size += 4 + 6 * int(cam.mandrill.points.size());
    }
    return quint16(size);
}

void CSysBlockData::SerializePX9CamSetting(CArchive& ar) {
    std::vector<CCamSetting>& list = m_info.CamList;
    PadBE<quint16>(ar, 21);
    PadLE<quint16>(ar, GetPX9CamSettingSize());
    CountLE(ar, list);
    PadLE<quint16>(ar);
    for (CCamSetting& cam : list) {
        LE(ar, cam.wType);
        auto orders = [&ar](std::array<tagCamOrder, 4>& o, tagCamOrder& fifth, auto middle) {
            LE(ar, o[0].wCount);
            middle();
            LE(ar, o[0].dwLength);
            for (int i = 1; i < 5; ++i) {
                tagCamOrder& x = i < 4 ? o[size_t(i)] : fifth;
                LE(ar, x.wCount);
                PadLE<quint16>(ar);
                LE(ar, x.dwLength);
            }
        };
        if (cam.wType == 0) {
            tagCamGeneral& g = cam.general;
            PadLE<quint16>(ar);
            RealLE(ar, g.dMasterLength);
            RealLE(ar, g.dSlaveLower);
            RealLE(ar, g.dSlaveUpper);
            CountLE(ar, g.lines);
            PadLE<quint16>(ar);
            for (tagCamLine& line : g.lines) {
                RealLE(ar, line.dMaster);
                RealLE(ar, line.dSlave);
                RealLE(ar, line.dSlope);
                double ratio = line.byShape == 11 ? line.dRatio : 0.0;
                RealLE(ar, ratio);
                quint16 shape = line.byShape;
                LE(ar, shape);
                line.byShape = quint8(shape);
                if (ar.IsLoading())
                    line.dRatio = ratio;
                PadLE<quint16>(ar);
            }
        } else if (cam.wType == 1) {
            tagCamFlyCut& f = cam.flyCut;
            orders(f.orders, f.fifth, [&] {
                LE(ar, f.wLast);
                PadLE<quint16>(ar);
                LE(ar, f.dwLast);
            });
            LE(ar, f.w1);
            LE(ar, f.w3000);
            LE(ar, f.dw100);
            LE(ar, f.w0);
            PadLE<quint16>(ar);
            for (quint32& v : f.dw)
                LE(ar, v);
        } else if (cam.wType == 2) {
            tagCamFollowCut& f = cam.followCut;
            orders(f.orders, f.fifth, [&] {
                PadLE<quint16>(ar);
                PadLE<quint16>(ar);
            });
            for (quint32& v : f.dwA)
                LE(ar, v);
            LE(ar, f.wValue);
            PadLE<quint16>(ar);
            for (quint32& v : f.dwB)
                LE(ar, v);
        } else {
            return; // an unknown type ends the section
        }
        CountLE(ar, cam.mandrill.points);
        PadLE<quint16>(ar);
        PadLE<quint16>(ar);
        LE(ar, cam.mandrill.w[0]);
        for (tagMandrill& p : cam.mandrill.points) {
            RealLE(ar, p.dPosition);
            for (int i : {0, 1, 2, 4})
                LE(ar, p.P[size_t(i)]);
        }
    }
}
