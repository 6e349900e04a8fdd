/*
 * Gives extension modules their default settings, gathers the element references they use and
 * holds the buffer-memory table that kind-10 modules share.
 */
#include "baslet/sysblock/extmodule.h"

std::array<CGP, kCGPCount> tCGP;

void ClearCGPTable() {
    // Clearing byUsed is what makes the writer skip a node.
    for (CGP& record : tCGP)
        for (BFMNode& node : record.E)
            node = BFMNode{0, 0, 0, 0};
}

SpecModal::SpecModal(const QString& name, int channels)
    : strName(name), arrChannels(size_t(std::max(0, channels))) {
    InitData();
}

// Resets the user's settings but keeps the name, the buffer-memory nodes and the slot.
void SpecModal::InitData() {
    wId = 0;
    nKind = 255;
    nPrivate1 = -1;
    wFlags = 0;
    byLayout1 = 3;
    for (QString& text : strElem)
        text.clear();
    A.fill(0);
    B.fill(0);
    C.fill(0);
    const quint16 w[5] = {0, 3950, 0, 0, 0};
    // Each value fills one row for all eight channels, so W[1] is 3950 throughout.
    for (int i = 0; i < 5; ++i)
        W[size_t(i)].fill(w[i]);
    for (auto& refs : R)
        for (QString& text : refs)
            text.clear();
    E.fill(1);
    const qint32 v[7] = {8388607, 0, 100, 0, 10, -10, 0};
    for (int i = 0; i < 7; ++i)
        V[size_t(i)].fill(v[i]);
    const quint16 u[4] = {5, 1000, 0, 0};
    for (int i = 0; i < 4; ++i)
        U[size_t(i)].fill(u[i]);
    F.fill(0);
    G.fill(0);
}

QString SpecModal::GetAllElem() const {
    QString all;
    auto add = [&all](const QString& text) {
        if (!text.isEmpty())
            all += text + QLatin1Char(';');
    };
    for (const QString& text : strElem)
        add(text);
    // The channel loop is outside to keep each channel's references together.
    for (int channel = 0; channel < kSpecChannels; ++channel)
        for (const auto& refs : R)
            add(refs[size_t(channel)]);
    return all;
}
