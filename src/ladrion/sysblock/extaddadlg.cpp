/*
 * Sets up a left analog module with two inputs and one output, working on the caller's record by
 * reference. The constructor builds one group of controls per channel, OnInitDialog fills them
 * from the record, and StoreAndClose packs them back. In between the controls hold the only edited
 * state, and the record stays as it was. For the output, Convert keeps the analog and digital
 * fields in step when the mode, range or typed text changes.
 */
#include "ladrion/sysblock/extaddadlg.h"

#include "ladrion/shell/operandcheck.h"
#include "ladrion/sysblock/leftmodulecommon.h"
#include "ladrion/sysblock/leftmoduleoutput.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kCurrentModule = 55;
// Each channel has one byte in the record's A array: the top bit enables it, the low four bits
// hold the mode, and bits 5 and 6 the range. An enabled channel with mode 2 and the first range is
// 0x80 | 0x02 | 0 = 0x82.
constexpr quint8 kEnabled = 0x80;
constexpr quint8 kModeBits = 0x0F;
constexpr quint8 kRangeBits[3] = {0, 0x20, 0x40};
// These numbers are stored in the record's C array and also match the order of the buttons in
// m_stop.
enum StopState : quint8 { kCleared = 0, kHeld = 1, kPreset = 2 };

} // namespace

CExtAdDaDlg::CExtAdDaDlg(SpecModal& module, QWidget* parent) : CScrollDialog(IDD, parent), m_module(module) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* channels = new QHBoxLayout;
    const char* names[kChannels] = {"3967011", "3967012", "3967013"};
    for (int c = 0; c < kChannels; ++c) {
        Channel& ch = m_channels[size_t(c)];
        auto* group = new QGroupBox(SysText(names[c]), client);
        auto* grid = new QGridLayout(group);
        int row = 0;
        ch.enable = WithControlId(new QCheckBox(SysText("1"), group), IDC_ENABLE + c);
        grid->addWidget(ch.enable, row++, 0, 1, 2);
        grid->addWidget(new QLabel(SysText("2"), group), row, 0);
        ch.mode = WithControlId(new QComboBox(group), IDC_MODE + c);
        // The item data, not the list position, is the stored mode: a current module has modes 1
        // and 2 at positions 0 and 1, any other kind only mode 0.
        if (m_module.nKind == kCurrentModule) {
            ch.mode->addItem(SysText("3967002"), 1);
            ch.mode->addItem(SysText("3967003"), 2);
        } else {
            ch.mode->addItem(SysText("3967004"), 0);
        }
        grid->addWidget(ch.mode, row++, 1);
        // The output's filter pointer stays null, and OnInitDialog and StoreAndClose test for that
        // before they touch it.
        if (c != kOutput) {
            grid->addWidget(new QLabel(SysText("3"), group), row, 0);
            ch.filter = WithControlId(new QComboBox(group), IDC_FILTER + c);
            // One entry for each byte value makes the list index equal to the stored filter, so
            // loading and storing need no lookup.
            for (int value = 0; value <= 255; ++value)
                ch.filter->addItem(QString::number(value));
            grid->addWidget(ch.filter, row++, 1);
        }
        grid->addWidget(new QLabel(SysText("7"), group), row++, 0, 1, 2);
        // The button group keeps the ranges exclusive among themselves. In the output's box the
        // stop state buttons have the same parent, and without the group choosing one of them
        // would uncheck the range.
        auto* ranges = new QButtonGroup(group);
        const char* rangeKeys[3] = {"3967005", "3967006", "3967007"};
        for (int k = 0; k < 3; ++k) {
            // The IDs run three to a channel: the second range of the output gets 2220 + 3 * 2 + 1
            // = 2227.
            ch.ranges[size_t(k)] =
                WithControlId(new QRadioButton(SysText(rangeKeys[k]), group), IDC_RANGE + 3 * c + k);
            ranges->addButton(ch.ranges[size_t(k)]);
            grid->addWidget(ch.ranges[size_t(k)], row++, 0, 1, 2);
        }
        grid->addWidget(new QLabel(SysText(c == kOutput ? "60" : "51") + SysText("3967010"), group), row++, 0,
                        1, 2);
        ch.element = WithControlId(new QLineEdit(group), IDC_ELEMENT + c);
        grid->addWidget(ch.element, row++, 0, 1, 2);
        if (c == kOutput) {
            grid->addWidget(new QLabel(SysText("9"), group), row++, 0, 1, 2);
            const char* stopKeys[3] = {"10", "11", "12"};
            for (int k = 0; k < 3; ++k) {
                m_stop[size_t(k)] =
                    WithControlId(new QRadioButton(SysText(stopKeys[k]), group), IDC_STOP_CLEARED + k);
                grid->addWidget(m_stop[size_t(k)], row++, 0, 1, 2);
                connect(m_stop[size_t(k)], &QRadioButton::clicked, this, [this] { OnStopStateClicked(); });
            }
            grid->addWidget(new QLabel(SysText("13"), group), row, 0);
            auto* analog = new QHBoxLayout;
            m_pAnalog = WithControlId(new QLineEdit(group), IDC_ANALOG);
            m_pUnit = WithControlId(new QLabel(group), IDC_UNIT);
            analog->addWidget(m_pAnalog, 1);
            analog->addWidget(m_pUnit);
            grid->addLayout(analog, row++, 1);
            grid->addWidget(new QLabel(SysText("14"), group), row, 0);
            m_pDigital = WithControlId(new QLineEdit(group), IDC_DIGITAL);
            m_pDigital->setEnabled(false);
            grid->addWidget(m_pDigital, row++, 1);
            // This connection must come after the mode list is filled and the value fields exist.
            // Adding the first item selects it, which would otherwise run Convert on null
            // pointers.
            connect(ch.mode, &QComboBox::currentIndexChanged, this, [this] { OnOutputModeChange(); });
            for (QRadioButton* range : ch.ranges)
                connect(range, &QRadioButton::clicked, this, [this] { Convert(true); });
            // An empty field is passed over so that the user can clear it and type a new value.
            // Typing converts without clamping; StoreAndClose converts once more with it.
            connect(m_pAnalog, &QLineEdit::textChanged, this, [this](const QString& text) {
                if (!text.isEmpty())
                    Convert(false);
            });
        }
        grid->setRowStretch(row, 1);
        channels->addWidget(group);
    }
    layout->addLayout(channels);
    layout->addLayout(MakeLeftModuleButtonRow(this, client, IDC_AUTO_ASSIGN, [this] { OnAutoAssign(); }));
    client->resize(client->sizeHint().expandedTo(QSize(600, 0)));
}

bool CExtAdDaDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(m_module.strName, 1));
    for (int c = 0; c < kChannels; ++c) {
        Channel& ch = m_channels[size_t(c)];
        const quint8 modeByte = m_module.A[size_t(c)];
        ch.enable->setChecked((modeByte & kEnabled) != 0);
        {
            // Signals are held back so that the output's conversion does not run before its
            // digital value is loaded. findData gives -1 for a mode that is not in the list, which
            // qMax turns into the first entry: on a current module a stored 0 is shown as mode 1.
            const QSignalBlocker block(ch.mode);
            ch.mode->setCurrentIndex(qMax(0, ch.mode->findData(int(modeByte & kModeBits))));
        }
        // Only the range 0 to 20000 is offered.
        ch.ranges[0]->setChecked(true);
        // The hidden buttons stay unchecked, so RangeChoice returns 0 and the range bits are
        // stored as 0.
        ch.ranges[1]->hide();
        ch.ranges[2]->hide();
        ch.element->setText(m_module.R[0][size_t(c)]);
        if (ch.filter)
            ch.filter->setCurrentIndex(m_module.B[size_t(c)]);
    }
    const quint8 stop = m_module.C[kOutput];
    // Any stored value other than kHeld and kPreset is shown as cleared.
    m_stop[stop == kHeld ? 1 : stop == kPreset ? 2 : 0]->setChecked(true);
    // The record keeps only the digital value. It must be in its field before OnOutputModeChange
    // runs below, because Convert reads both texts; the analog field starts empty and takes the
    // text Convert gets back.
    m_pDigital->setText(QString::number(m_module.W[0][kOutput]));
    {
        const QSignalBlocker block(m_pAnalog);
        m_pAnalog->clear();
    }
    OnOutputModeChange();
    // setChecked does not emit clicked, so the analog field has to be enabled or disabled by this
    // call.
    OnStopStateClicked();
    return true;
}

int CExtAdDaDlg::OutputMode() const {
    return m_channels[kOutput].mode->currentData().toInt();
}

int CExtAdDaDlg::RangeChoice(const Channel& channel) const {
    for (int k = 0; k < 3; ++k)
        if (channel.ranges[size_t(k)]->isChecked())
            return k;
    return 0;
}

// Passes both texts to ConvertOutputValue and shows the result. The analog text is replaced only
// when it differs, since setText moves the cursor while the user types, and with signals blocked,
// since textChanged would call Convert again.
int CExtAdDaDlg::Convert(bool clamp) {
    const tagOutputConversion out =
        ConvertOutputValue(OutputMode(), m_pAnalog->text(), m_pDigital->text(), clamp);
    if (out.analog != m_pAnalog->text()) {
        const QSignalBlocker block(m_pAnalog);
        m_pAnalog->setText(out.analog);
    }
    m_pDigital->setText(QString::number(out.digital));
    return out.digital;
}

void CExtAdDaDlg::OnOutputModeChange() {
    const int mode = OutputMode();
    m_pUnit->setText(SysText(mode == 1 || mode == 2 ? "3967000" : "3967001"));
    Convert(true);
}

// Only the preset state uses the analog value. Disabling the field keeps its text, so going back
// to preset finds it again.
void CExtAdDaDlg::OnStopStateClicked() {
    m_pAnalog->setEnabled(m_stop[2]->isChecked());
}

void CExtAdDaDlg::OnAutoAssign() {
    std::vector<QLineEdit*> edits;
    for (const Channel& ch : m_channels)
        edits.push_back(ch.element);
    AssignConsecutiveElements(edits, ZQM_DATA_INT, u"D"_qs);
}

void CExtAdDaDlg::StoreAndClose() {
    std::vector<QLineEdit*> edits;
    for (int c = 0; c < kChannels; ++c) {
        const Channel& ch = m_channels[size_t(c)];
        quint8 modeByte = quint8(ch.mode->currentData().toInt()) | kRangeBits[RangeChoice(ch)];
        if (ch.enable->isChecked())
            modeByte |= kEnabled;
        m_module.A[size_t(c)] = modeByte;
        if (ch.filter)
            m_module.B[size_t(c)] = quint8(ch.filter->currentIndex());
        edits.push_back(ch.element);
    }
    const quint8 stop = m_stop[1]->isChecked() ? kHeld : m_stop[2]->isChecked() ? kPreset : kCleared;
    m_module.C[kOutput] = stop;
    // Only the preset state stores a value, the others write 0. Converting again with clamping
    // covers text that was last converted while typing.
    m_module.W[0][kOutput] = stop == kPreset ? quint16(Convert(true)) : 0;
    QList<tagPdoObject> newVariables;
    // The edits are in channel order, the same order in which OnInitDialog reads R[0]. The list of
    // new variables is handed on only after this call has had it.
    StoreChannelElements(edits, m_module, ZQM_DATA_INT, newVariables);
    DefineNewVariables(newVariables);
    // done is called directly because this also runs for Cancel, and the caller has to learn in
    // both cases that the record was written.
    done(IDOK);
}

void CExtAdDaDlg::OnOK() {
    StoreAndClose();
}

void CExtAdDaDlg::OnCancel() {
    StoreAndClose();
}
