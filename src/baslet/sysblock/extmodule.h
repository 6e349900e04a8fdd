#pragma once
// One extension module: its description (code, kind, channels and buffer-memory items) and the user's
// per-channel settings and element references.

#include <QString>

#include <array>
#include <vector>

struct BFMNode {
    quint16 wId = 0xFFFF; // buffer-memory item; 0xFFFF when the module has none here
    quint16 wValue = 0;
    quint8 byList = 0; // BFM list 0 to 3
    quint8 byUsed = 0;

    bool Belongs(int list) const { return byUsed != 0 && byList == list; }
};

struct SpecChannel {
    quint16 wHead = 0;
    std::array<BFMNode, 12> nodes; // 0 and 1 the mode items
};

inline constexpr int kSpecChannels = 8;
inline constexpr int kSpecRefs = 17;

class SpecModal {
public:
    SpecModal(const QString& name = {}, int channels = 0);
    void InitData();
    // Every non-empty element reference followed by ";": the module's five, then channel by channel.
    QString GetAllElem() const;
    int GetChannelCount() const { return int(arrChannels.size()); }

    quint16 wId = 0;
    qint32 nKind = 255; // 255: no module of the special-module list
    qint32 nPrivate1 = -1;
    qint32 nPrivate2 = 0;
    QString strName;
    std::array<BFMNode, 7> M;
    std::vector<SpecChannel> arrChannels;
    quint16 wFlags = 0;
    qint16 wSlot = 0; // 1-based slot; -1 for the left extension
    std::array<QString, 5> strElem;
    quint8 byLayout1 = 3;
    quint8 byLayout2 = 0;
    std::array<quint8, kSpecChannels> A{}, B{}, C{};
    std::array<std::array<quint16, kSpecChannels>, 5> W{};
    std::array<std::array<QString, kSpecChannels>, kSpecRefs> R;
    std::array<quint8, kSpecChannels> E{};
    std::array<std::array<qint32, kSpecChannels>, 7> V{};  // V0 to V6
    std::array<std::array<quint16, kSpecChannels>, 4> U{}; // U0 to U3
    std::array<quint8, kSpecChannels> F{}, G{};
};

// The identifier a module reports, as the model descriptions know it: 18 was renumbered 23.
inline quint16 g_ModuleIdForLookup(quint16 reported) {
    return reported == 18 ? 23 : reported;
}

// Buffer-memory record of a kind-10 module, which keeps its items outside the module record.
struct CGP {
    std::array<BFMNode, 19> E;
};

inline constexpr int kCGPCount = 8;
// One record per module position 0 to 7, shared by every system block of the process.
extern std::array<CGP, kCGPCount> tCGP;
void ClearCGPTable();
