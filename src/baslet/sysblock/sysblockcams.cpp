// Section 20: cam records in the four-record, eight-record or list form the model uses.
#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/sysblock/sysblockio.h"

using namespace sysblockio;

namespace {
// One transfer of the cam records in the byte order of their form: the fixed four- and eight-record
// forms are big-endian, the list form little-endian; the records are written down once for both.
class CamIo {
public:
    CamIo(CArchive& ar, bool bigEndian) : m_ar(ar), m_bBigEndian(bigEndian) {}
    bool Loading() const { return m_ar.IsLoading(); }

    template <platform::ArchiveScalar T> void operator()(T& value) {
        m_bBigEndian ? BE(m_ar, value) : LE(m_ar, value);
    }
    template <platform::ArchiveScalar T> void Pad(T value = 0) {
        m_bBigEndian ? PadBE(m_ar, value) : PadLE(m_ar, value);
    }
    // 64-bit values travel as 32-bit floats.
    void Real(double& value) {
        // The value goes through a local, so saving leaves the double at full precision; only
        // loading stores the rounded float.
        float f = float(value);
        (*this)(f);
        if (Loading())
            value = f;
    }
    // A list whose count is transferred first: resized on reading.
    template <typename T> void Count(std::vector<T>& list) {
        // The count has 16 bits, so a list may hold at most 65535 entries. Loading drops the old
        // entries and makes default ones, which the caller's loop then fills.
        quint16 count = quint16(list.size());
        (*this)(count);
        if (Loading())
            list.assign(count, T{});
    }

private:
    CArchive& m_ar;
    bool m_bBigEndian;
};

// How a form carries the ratio of a cam line.
enum class Ratio { None, Always, Shape11 };

// The part of a four-record cam's size word that depends on its type. A general cam with three
// lines gives 64 + 60 = 124; an unknown type gives 0.
int TypeBase(const CCamSetting& cam) {
    switch (cam.wType) {
    case 0:
        return 64 + 20 * int(cam.general.lines.size());
    case 1:
        return 116;
    case 2:
        return 124;
    default:
        return 0;
    }
}

// The orders and the fifth pair: 16-bit count, then what the form puts between (first) or a 16-bit 0,
// then the 32-bit length.
template <typename Between>
void Orders(CamIo& io, std::array<tagCamOrder, 4>& orders, tagCamOrder& fifth, Between first) {
    for (int i = 0; i < 5; ++i) {
        // The fifth pair lives outside the array but is transferred as if it were its fifth entry.
        tagCamOrder& o = i < 4 ? orders[size_t(i)] : fifth;
        io(o.wCount);
        if (i == 0)
            first();
        else
            io.Pad<quint16>();
        io(o.dwLength);
    }
}

void FlyCutTail(CamIo& io, tagCamFlyCut& f) {
    io(f.w1);
    io(f.w3000);
    io(f.dw100);
    io(f.w0);
    io.Pad<quint16>();
    for (quint32& v : f.dw)
        io(v);
}

void FollowCutTail(CamIo& io, tagCamFollowCut& f) {
    for (quint32& v : f.dwA)
        io(v);
    io(f.wValue);
    io.Pad<quint16>();
    for (quint32& v : f.dwB)
        io(v);
}

// The points after their count and head: position, then the four P values the form keeps.
void MandrillPoints(CamIo& io, tagMandrillSetting& m, const std::array<size_t, 4>& kept) {
    // The list must already have its final length, which Count sets on loading; this loop only
    // fills the entries.
    for (tagMandrill& p : m.points) {
        io.Real(p.dPosition);
        for (size_t i : kept)
            io(p.P[i]);
    }
}

// padded: a 16-bit 0 after the line count and after each line's shape.
void General(CamIo& io, tagCamGeneral& g, bool padded, Ratio ratio) {
    io.Real(g.dMasterLength);
    io.Real(g.dSlaveLower);
    io.Real(g.dSlaveUpper);
    io.Count(g.lines);
    if (padded)
        io.Pad<quint16>();
    for (tagCamLine& line : g.lines) {
        io.Real(line.dMaster);
        io.Real(line.dSlave);
        io.Real(line.dSlope);
        if (ratio == Ratio::Always) {
            io.Real(line.dRatio);
        } else if (ratio == Ratio::Shape11) {
            // Only a line of shape 11 writes its ratio; the others write 0, and the line itself
            // stays unchanged. On loading the shape comes after the ratio, so the value read is
            // kept whatever the shape turns out to be.
            double value = line.byShape == 11 ? line.dRatio : 0.0;
            io.Real(value);
            if (io.Loading())
                line.dRatio = value;
        }
        // The shape takes 16 bits in the archive but 8 in the record, so it passes through a
        // local; only its low byte is kept.
        quint16 shape = line.byShape;
        io(shape);
        line.byShape = quint8(shape);
        if (padded)
            io.Pad<quint16>();
    }
}

constexpr std::array<size_t, 4> kFixedPoints{0, 1, 2, 3};
// The list form carries P[4] in the place where the fixed forms carry P[3]. After loading, P[3]
// holds its default because Count has made the points anew.
constexpr std::array<size_t, 4> kListPoints{0, 1, 2, 4};
} // namespace

// The list form is tested first, so a model with four or eight cams that supports it uses it once
// version 104 is supported. Without an owner, or with another cam count outside the list form,
// nothing is transferred.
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
    CamIo io(ar, true);
    PadBE<quint16>(ar, m_info.CamSetting[0].wId);
    for (CCamSetting& cam : m_info.CamSetting) {
        // A general cam with two lines and one mandrill point gives 104 + 16 + 8 = 128.
        PadBE<quint16>(ar, quint16(TypeBase(cam) + 16 * int(cam.mandrill.points.size()) + 8));
        LE(ar, cam.byValue);
        PadLE<quint8>(ar);
        // The archive order differs from the array order: H[9] to H[13] and H[8] come before H[4].
        // Each index from 0 to 20 appears once, and since this one loop both reads and writes,
        // changing the order would misread existing data.
        for (int h : {0, 1, 2, 3, 9, 10, 11, 12, 13, 8, 4, 5, 6, 7, 14, 15, 16, 17, 18, 19, 20})
            BE(ar, cam.H[size_t(h)]);
        // The type has to be transferred before the branches, so that on loading the stored type
        // picks the layout that follows.
        BE(ar, cam.wType);
        const auto pad = [&io] { io.Pad<quint16>(); };
        if (cam.wType == 0) {
            General(io, cam.general, true, Ratio::Always);
        } else if (cam.wType == 1) {
            Orders(io, cam.flyCut.orders, cam.flyCut.fifth, pad);
            FlyCutTail(io, cam.flyCut);
        } else if (cam.wType == 2) {
            Orders(io, cam.followCut.orders, cam.followCut.fifth, pad);
            FollowCutTail(io, cam.followCut);
        }
        io.Count(cam.mandrill.points);
        io(cam.mandrill.w[1]);
        io(cam.mandrill.w[2]);
        io.Pad<quint16>();
        MandrillPoints(io, cam.mandrill, kFixedPoints);
    }
}

void CSysBlockData::SerializeEightCams(CArchive& ar) {
    CamIo io(ar, true);
    PadBE<quint16>(ar, m_info.CamSetting5[0].wId);
    PadBE<quint16>(ar, m_pOwner->GetCamCout());
    // The smaller number keeps the loop inside the record array.
    const size_t count = std::min<size_t>(m_pOwner->GetCamCout(), m_info.CamSetting5.size());
    for (size_t i = 0; i < count; ++i) {
        CCamSetting5& cam = m_info.CamSetting5[i];
        // This form carries no cam type: the general part is always transferred, without ratios
        // and filler words.
        General(io, cam.general, false, Ratio::None);
        io.Count(cam.mandrill.points);
        io(cam.mandrill.w[1]);
        io(cam.mandrill.w[2]);
        // The fourth head word repeats w[2] here, where the four-record form puts 0.
        io.Pad<quint16>(cam.mandrill.w[2]);
        MandrillPoints(io, cam.mandrill, kFixedPoints);
    }
}

// Counts 16-bit words, not bytes, starting after the size word itself. The first 2 are the cam
// count and its filler; a general cam with three lines and two points adds 40 + 16, which makes
// 58. An unknown type adds only its type word and ends the sum, just as SerializePX9CamSetting
// stops there. A change to that method's layout must be matched here.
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
    CamIo io(ar, false);
    // The tag is big-endian although the rest of the section is little-endian, so it bypasses io.
    PadBE<quint16>(ar, 21);
    io.Pad<quint16>(GetPX9CamSettingSize());
    io.Count(list);
    io.Pad<quint16>();
    for (CCamSetting& cam : list) {
        io(cam.wType);
        if (cam.wType == 0) {
            io.Pad<quint16>();
            General(io, cam.general, true, Ratio::Shape11);
        } else if (cam.wType == 1) {
            tagCamFlyCut& f = cam.flyCut;
            // The first order has two more values between its count and its length: wLast with a
            // filler word, then dwLast.
            Orders(io, f.orders, f.fifth, [&] {
                io(f.wLast);
                io.Pad<quint16>();
                io(f.dwLast);
            });
            FlyCutTail(io, f);
        } else if (cam.wType == 2) {
            // Two filler words instead of one: after the type and count words they put the first
            // length at byte 8 of the cam.
            Orders(io, cam.followCut.orders, cam.followCut.fifth, [&] {
                io.Pad<quint16>();
                io.Pad<quint16>();
            });
            FollowCutTail(io, cam.followCut);
        } else {
            return; // an unknown type ends the section
        }
        io.Count(cam.mandrill.points);
        io.Pad<quint16>();
        io.Pad<quint16>();
        // The list form carries w[0], which the fixed forms leave out, and writes fillers where
        // they carry w[1] and w[2].
        io(cam.mandrill.w[0]);
        MandrillPoints(io, cam.mandrill, kListPoints);
    }
}
