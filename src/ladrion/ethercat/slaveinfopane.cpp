/*
 * Builds two stacked columns of labels from one table and fills them from the slave. The
 * constructor creates a caption and a value label for every table row, OnInitialUpdate sets the
 * captions bold, and OnUpdate writes the caption texts and then the values. Table, label arrays
 * and value list are matched by position alone, so their order has to stay the same.
 */
#include "ladrion/ethercat/slaveinfopane.h"

#include "ladrion/ethercat/ethercatdoc.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QLabel>

namespace {

struct Row {
    int captionId;
    const char* captionKey;
    int valueId;
};
// Device name, vendor, type, product code, revision, profile and file.
constexpr std::array<Row, 7> kRows{{{2388, "401", 1749},
                                    {2389, "814", 1750},
                                    {2390, "816", 1247},
                                    {2391, "813", 1751},
                                    {2392, "818", 1655},
                                    {2393, "931", 1752},
                                    {2394, "932", 1753}}};

// Gives eight upper-case digits with leading zeros: 0x1a2b becomes "0x00001A2B". The prefix is
// added after toUpper so that its x stays small.
QString Hex(quint32 value) {
    return u"0x"_qs + QString::number(value, 16).toUpper().rightJustified(8, u'0');
}

} // namespace

CEtherCATSlaveInfoDlg::CEtherCATSlaveInfoDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent) {
    auto* grid = new QGridLayout(GetClient());
    grid->setColumnStretch(0, 1);
    for (size_t i = 0; i < kRows.size(); ++i) {
        m_captions[i] = WithControlId(new QLabel(GetClient()), kRows[i].captionId);
        m_values[i] = WithControlId(new QLabel(u"--"_qs, GetClient()), kRows[i].valueId);
        m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(m_captions[i], int(2 * i), 0);
        grid->addWidget(m_values[i], int(2 * i + 1), 0);
    }
    // Seven pairs fill grid rows 0 to 13; the empty row 14 takes the spare height and keeps the
    // labels together at the top.
    grid->setRowStretch(int(2 * kRows.size()), 1);
    GetClient()->resize(DialogUnitRect({0, 0, 287, 195}).size());
}

void CEtherCATSlaveInfoDlg::OnInitialUpdate() {
    CEtherCATPane::OnInitialUpdate();
    for (QLabel* caption : m_captions)
        caption->setFont(GetBoldFont());
}

void CEtherCATSlaveInfoDlg::OnUpdate() {
    for (size_t i = 0; i < kRows.size(); ++i)
        m_captions[i]->setText(g_language.GetString(QString::fromLatin1(kRows[i].captionKey)));
    const tagEtherCATSlave& slave = *GetDocument()->GetSlave();
    // The order follows kRows. A slave without a vendor name shows its vendor number instead.
    const std::array<QString, 7> values{
        slave.strText1,        slave.strName.isEmpty() ? Hex(slave.dwVendorId) : slave.strName,
        slave.strText3,        Hex(slave.dwProductCode),
        Hex(slave.dwRevision), QString::number(slave.wDevFlags),
        slave.strText4};
    for (size_t i = 0; i < values.size(); ++i)
        m_values[i]->setText(values[i]);
}
