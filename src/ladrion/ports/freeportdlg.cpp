/*
 * Edits the free-port block of a controller port: a serial format, a choice of two in the
 * valid-bytes list, and four frame fields, each with a check box and a number. OnInitDialog
 * unpacks the block's format byte, flag byte and four words into the controls, and OnOK packs them
 * back. Boxes, edits, limits and flag bits are parallel arrays over one field index, so their
 * order must agree. Field 0 is the exception: its switch is a bit of the format byte, not of the
 * flag byte.
 */
#include "ladrion/ports/freeportdlg.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/sysblock/serialportsetting.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/spinbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr std::array<int, CFreePortDlg::kFields> kSpinIds{1078, 1079, 1080, 1081};
// The upper limit of each field, used for its spin button and again in OnOK: 40000 passes in
// fields 0 and 1 but is refused in fields 2 and 3.
constexpr std::array<quint32, CFreePortDlg::kFields> kHighest{65535, 65535, 32767, 32767};
constexpr std::array<const char*, CFreePortDlg::kFields> kKeys{"485", "486", "487", "488"};
constexpr int kFirstWord = 4; // words 5 to 8 of the block
constexpr quint8 kStartOn = 0x80;
constexpr quint8 kValidByte = 0x10;
// Bits 0-2 of the flag byte: end character, inter-character and inter-frame time-out.
constexpr quint8 kFlagOfField[CFreePortDlg::kFields] = {0, 0x01, 0x02, 0x04};
constexpr quint8 kDefaultFormat = 0x02;
constexpr quint16 kDefaultFrameGap = 200;
} // namespace

CFreePortDlg::CFreePortDlg(QWidget* parent) : CPortBlockDlg(IDD, parent) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    QGridLayout* serial =
        portblock::MakeSerialGroup(client, {2388, 2389, 2390, 2391}, {1067, 1254, 1068, 1070}, m_lists);
    layout->addWidget(serial->parentWidget());
    auto* grid = new QGridLayout;
    m_pValidBytes = portblock::AddListRow(grid, 1335, "482", IDC_VALID_BYTES);
    m_pValidBytes->addItems({portblock::Text("483"), portblock::Text("484")});
    for (int f = 0; f < kFields; ++f) {
        const int row = grid->rowCount();
        m_checks[size_t(f)] =
            WithControlId(new QCheckBox(portblock::Text(kKeys[size_t(f)]), client), kCheckIds[size_t(f)]);
        grid->addWidget(m_checks[size_t(f)], row, 0);
        m_edits[size_t(f)] = AddEditWithSpin(grid, row, 1, kEditIds[size_t(f)], kSpinIds[size_t(f)], 15, 0,
                                             qint32(kHighest[size_t(f)]));
        // The clicked signal comes from the user and not from setChecked, which is why ShowFields
        // calls OnCheck itself.
        connect(m_checks[size_t(f)], &QCheckBox::clicked, this, [this, f] { OnCheck(f); });
    }
    layout->addLayout(grid);
    layout->addLayout(portblock::MakeButtonRow(this, client, IDC_DEFAULT, [this] { OnDefault(); }));
    client->resize(client->sizeHint().expandedTo(QSize(300, 0)));
}

bool CFreePortDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(portblock::Text("481"));
    CTamberlinApp::SetDialogHelpID(this, IDD);
    // Without a block the controls stay as built, and OnOK closes without storing anything.
    if (!m_pBlock)
        return true;
    const quint8 format = portblock::FormatByte(*m_pBlock);
    m_flag = portblock::FlagByte(*m_pBlock);
    portblock::ShowFormat(m_lists, portblock::DecodeFormat(format));
    m_pValidBytes->setCurrentIndex((m_flag & kValidByte) ? 1 : 0);
    std::array<bool, kFields> on{};
    std::array<quint16, kFields> values{};
    for (int f = 0; f < kFields; ++f) {
        // With format 0x82 and flag 0x15, fields 0, 1 and 3 are on, field 2 is off, and the
        // valid-bytes list stands at index 1.
        on[size_t(f)] = f == 0 ? (format & kStartOn) != 0 : (m_flag & kFlagOfField[f]) != 0;
        values[size_t(f)] = m_pBlock->w[size_t(kFirstWord + f)];
    }
    // A field whose box is off still shows its stored value, so that OK keeps it.
    ShowFields(on, values);
    return true;
}

void CFreePortDlg::ShowFields(const std::array<bool, kFields>& on,
                              const std::array<quint16, kFields>& values) {
    for (int f = 0; f < kFields; ++f) {
        m_checks[size_t(f)]->setChecked(on[size_t(f)]);
        m_edits[size_t(f)]->setText(QString::number(values[size_t(f)]));
        OnCheck(f);
    }
}

void CFreePortDlg::OnCheck(int field) {
    portblock::EnableWithSpin(m_edits[size_t(field)], m_checks[size_t(field)]->isChecked());
}

// Changes the controls only; the block keeps its values until OK. Just the inter-frame time-out is
// left on, at 200.
void CFreePortDlg::OnDefault() {
    portblock::ShowFormat(m_lists, portblock::DecodeFormat(kDefaultFormat));
    m_pValidBytes->setCurrentIndex(0);
    ShowFields({false, false, false, true}, {0, 0, 0, kDefaultFrameGap});
}

void CFreePortDlg::OnOK() {
    // Read as 32 bits, so that 70000 can be compared with the limit instead of being cut to 4464.
    std::array<quint32, kFields> values{};
    CDataExchange dx(true);
    for (int f = 0; f < kFields; ++f)
        dx.Number(m_edits[size_t(f)], values[size_t(f)]);
    if (!dx.Ok())
        return;
    // Every value is checked, whether its box is on or not: OK stores them all.
    for (int f = 0; f < kFields; ++f) {
        if (values[size_t(f)] > kHighest[size_t(f)]) {
            RefuseField(m_edits[size_t(f)], {}, "210315", 0, int(kHighest[size_t(f)]));
            return;
        }
    }
    quint8 format = portblock::EncodeFormat(portblock::ReadFormat(m_lists));
    if (m_checks[0]->isChecked())
        format |= kStartOn;
    // Only the masked bits are carried over from the flag byte read at the start. The rest is
    // rebuilt from the controls, so a cleared box clears its bit.
    quint8 flag = m_flag & portblock::kMarkMask;
    for (int f = 1; f < kFields; ++f)
        if (m_checks[size_t(f)]->isChecked())
            flag |= kFlagOfField[f];
    if (m_pValidBytes->currentIndex() == 1)
        flag |= kValidByte;
    // Written after every check has passed, so a refused value leaves the block as it was. The
    // cast to 16 bits loses nothing, because no limit is above 65535.
    if (m_pBlock) {
        portblock::SetFormatAndFlag(*m_pBlock, format, flag);
        for (int f = 0; f < kFields; ++f)
            m_pBlock->w[size_t(kFirstWord + f)] = quint16(values[size_t(f)]);
    }
    done(IDOK);
}
