/*
 * Shows what a slave's device file says of it, with nothing to edit. The constructor copies the
 * values out of the slave into read-only fields, one grid row per entry of a table, and does not
 * keep the slave afterwards. OnInitDialog then sets the title and makes the labels bold, finding
 * them by the control ids the constructor gave them.
 */
#include "ladrion/canopen/canopenslaveinfodlg.h"

#include "ladrion/canopen/canopentext.h"

#include "baslet/fieldbus/canopendata.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Pads to eight digits, so 0x191 reads 0x00000191.
QString Hex8(quint32 value) {
    return platform::FormatText(u"0x%08X"_qs, value);
}
} // namespace

CCanopenSlaveInfoDlg::CCanopenSlaveInfoDlg(const tagCanSlave& slave, QWidget* parent)
    : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* grid = new QGridLayout;
    // The label ids must stay the unbroken run 2388 to 2395, because OnInitDialog walks exactly
    // that range to set the bold font.
    const struct {
        int label;
        const char* key;
        int id;
        QString value;
    } rows[] = {{2388, "782", 1749, slave.strProductName},
                {2389, "813", 1831, Hex8(slave.dwProductCode)},
                {2390, "814", 1750, slave.strVendorName},
                {2391, "3975005", 1832, Hex8(slave.dwVendorId)},
                {2392, "816", 1247, Hex8(slave.dwDeviceType)},
                {2393, "3975006", 1833, slave.strOrderCode},
                {2394, "818", 1655, Hex8(quint32(slave.nRevision))},
                {2395, "819", 1834, slave.strDescription}};
    int row = 0;
    // The row counter moves on only with the value field, so a label and its value share a grid
    // row.
    for (const auto& r : rows) {
        grid->addWidget(WithControlId(new QLabel(CanText(r.key), client), r.label), row, 0);
        auto* value = WithControlId(new QLineEdit(r.value, client), r.id);
        value->setReadOnly(true);
        value->setMinimumWidth(260);
        grid->addWidget(value, row++, 1);
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = WithControlId(new QPushButton(CanText("62"), client), IDOK);
    ok->setDefault(true);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Room for the labels once they are bold.
    client->resize(client->sizeHint() + QSize(60, 0));
}

bool CCanopenSlaveInfoDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CanText("811"));
    for (int id = 2388; id <= 2395; ++id)
        GetDlgItem(id)->setFont(GetBoldFont());
    return true;
}
