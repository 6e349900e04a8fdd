/*
 * Lets the user pick the target of one process data entry, kept as a kind and an index. The kind
 * tells the three cases apart: none, an element letter, or IO_TARGET_AXIS plus the axis number,
 * with the index being an element number or an axis item. OnInitDialog turns the pair into a radio
 * choice and control values, RefreshRange fits the number field to the chosen letter, and
 * DoDataExchange checks the input before it replaces the pair. The getters therefore return the
 * old target until an input has been accepted.
 */
#include "ladrion/ethercat/elementinputdlg.h"

#include "baslet/core/languagetext.h"
#include "baslet/widgets/multibasespin.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/fieldbus/iotargetname.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Item texts have consecutive keys, so the 21 items use 938 to 958.
constexpr int kFirstItemKey = 938;

} // namespace

// D, R and W hold 16 bits apiece, rounded up: 16 bits take one element, 17 or 32 take two. X, Y, M
// and S hold one bit, so 16 bits take sixteen. The range tests rely on the kinds being numbered in
// the order D, R, W, X, Y, M, S.
int CEtherCATElemInputDlg::ElementSize(int kind, int bitSize) {
    if (kind >= IO_TARGET_D && kind <= IO_TARGET_W)
        return (bitSize + 15) / 16;
    if (kind >= IO_TARGET_X && kind <= IO_TARGET_S)
        return bitSize;
    return 0;
}

// The letters stand in the order of the kinds, counted from 1. The combo box rows use the same
// order, which is why its index plus 1 is the kind elsewhere.
QString CEtherCATElemInputDlg::KindLetter(int kind) {
    static const char* const letters[] = {"D", "R", "W", "X", "Y", "M", "S"};
    return kind >= IO_TARGET_D && kind <= IO_TARGET_S ? QString::fromLatin1(letters[kind - 1]) : QString();
}

CEtherCATElemInputDlg::CEtherCATElemInputDlg(quint16 kind, quint16 index, quint16 bitSize, QWidget* parent)
    : CScrollDialog(IDD, parent), m_wKind(kind), m_wIndex(index), m_wBitSize(bitSize),
      m_pNone(WithControlId(new QRadioButton, IDC_NONE)),
      m_pElement(WithControlId(new QRadioButton, IDC_ELEMENT)),
      m_pAxisRadio(WithControlId(new QRadioButton, IDC_AXIS_RADIO)),
      m_pKind(WithControlId(new QComboBox, IDC_KIND)),
      m_pNumber(WithControlId(new CMultiBaseSpin, IDC_NUMBER)),
      m_pRange(WithControlId(new QLabel, IDC_RANGE)), m_pAxis(WithControlId(new QComboBox, IDC_AXIS)),
      m_pItem(WithControlId(new QComboBox, IDC_ITEM)) {
    QWidget* client = GetClient();
    auto* radios = new QButtonGroup(this);
    for (QRadioButton* radio : {m_pNone, m_pElement, m_pAxisRadio})
        radios->addButton(radio);
    auto* grid = new QGridLayout;
    grid->addWidget(m_pNone, 0, 0, 1, 3);
    grid->addWidget(m_pElement, 1, 0, 1, 3);
    grid->addWidget(m_pKind, 2, 0);
    grid->addWidget(m_pNumber, 2, 1);
    grid->addWidget(m_pRange, 2, 2);
    grid->addWidget(m_pAxisRadio, 3, 0, 1, 3);
    grid->addWidget(WithControlId(new QLabel, IDC_AXIS_CAPTION), 4, 0);
    grid->addWidget(m_pAxis, 4, 1, 1, 2);
    grid->addWidget(WithControlId(new QLabel, IDC_ITEM_CAPTION), 5, 0);
    grid->addWidget(m_pItem, 5, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(MakeOkCancelRow(this, client));
    // A provisional range covering the 16-bit index; RefreshRange narrows it once the model's
    // limits are known.
    m_pNumber->setRange(0, 0xFFFF);
    client->resize(DialogUnitRect({0, 0, 230, 150}).size());

    // clicked is emitted for user action but not for setChecked(), so OnInitDialog has to call
    // EnableControls itself.
    for (QRadioButton* radio : {m_pNone, m_pElement, m_pAxisRadio})
        connect(radio, &QRadioButton::clicked, this, &CEtherCATElemInputDlg::EnableControls);
    connect(m_pKind, &QComboBox::currentIndexChanged, this, &CEtherCATElemInputDlg::RefreshRange);
}

bool CEtherCATElemInputDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("936"));
    m_pNone->setText(Text("72"));
    m_pElement->setText(Text("3983005"));
    m_pAxisRadio->setText(Text("937"));
    static_cast<QLabel*>(GetDlgItem(IDC_AXIS_CAPTION))->setText(Text("868"));
    static_cast<QLabel*>(GetDlgItem(IDC_ITEM_CAPTION))->setText(Text("817"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    {
        // Clearing and filling the box changes its current index, which would run RefreshRange for
        // each intermediate state.
        const QSignalBlocker quiet(m_pKind);
        m_pKind->clear();
        for (int kind = IO_TARGET_D; kind <= IO_TARGET_S; ++kind)
            m_pKind->addItem(KindLetter(kind));
    }
    m_pAxis->clear();
    for (int axis = 0; axis < kAxisCount; ++axis)
        m_pAxis->addItem(u"Axis%1"_qs.arg(axis));
    m_pItem->clear();
    for (int item = 0; item < kAxisItems; ++item)
        m_pItem->addItem(g_language.GetString(QString::number(kFirstItemKey + item)));

    // Tested first because axis kinds lie above the element kinds. Values past the end fall back
    // to the last row: IO_TARGET_AXIS + 70 shows Axis63, and item 25 shows item 20.
    if (m_wKind >= IO_TARGET_AXIS) {
        m_pAxisRadio->setChecked(true);
        m_pAxis->setCurrentIndex(qMin(m_wKind - IO_TARGET_AXIS, kAxisCount - 1));
        m_pItem->setCurrentIndex(qMin(int(m_wIndex), kAxisItems - 1));
    } else if (m_wKind >= IO_TARGET_D && m_wKind <= IO_TARGET_S) {
        m_pElement->setChecked(true);
        const QSignalBlocker quiet(m_pKind);
        m_pKind->setCurrentIndex(m_wKind - 1);
    } else {
        m_pNone->setChecked(true);
    }
    // The range must be set before the number, or the stored index would be clamped to limits of
    // another kind. The index is used as a number just for an element, since for an axis it is an
    // item.
    RefreshRange();
    if (m_pElement->isChecked())
        m_pNumber->setValue(m_wIndex);
    EnableControls();
    return true;
}

void CEtherCATElemInputDlg::EnableControls() {
    const bool element = m_pElement->isChecked();
    const bool axis = m_pAxisRadio->isChecked();
    m_pNumber->setEnabled(element);
    m_pKind->setEnabled(element);
    m_pAxis->setEnabled(axis);
    m_pItem->setEnabled(axis);
}

// Keeps the typed number across a change of letter as far as the new range allows. Without a
// hardware description or a range for the letter, the former limits and label stay.
void CEtherCATElemInputDlg::RefreshRange() {
    const int kept = m_pNumber->value();
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    const QString letter = KindLetter(m_pKind->currentIndex() + 1);
    int first = 0;
    int last = 0;
    int base = 10;
    if (!hardware || !hardware->GetSoftElementRange(letter, 8, first, last, base))
        return;
    m_pNumber->SetElementRange(hardware, letter);
    m_pNumber->setValue(kept); // clamped into the range
    m_pRange->setText(u"(%1~%2)"_qs.arg(first).arg(last));
}

bool CEtherCATElemInputDlg::DoDataExchange(bool saveAndValidate) {
    // Nothing to do in this direction, as OnInitDialog has already filled the controls.
    if (!saveAndValidate)
        return true;
    if (m_pNone->isChecked()) {
        m_wKind = IO_TARGET_NONE;
        m_wIndex = 0;
        return true;
    }
    if (m_pAxisRadio->isChecked()) {
        m_wKind = quint16(IO_TARGET_AXIS + m_pAxis->currentIndex());
        m_wIndex = quint16(m_pItem->currentIndex());
        return true;
    }
    const int kind = m_pKind->currentIndex() + 1;
    // The spin holds the element number itself; in octal it shows and is typed as octal digits.
    bool ok = false;
    const int number = m_pNumber->cleanText().toInt(&ok, m_pNumber->GetBase());
    // The last element occupied must fit as well: a 32-bit entry at D100 ends at 101 and is
    // refused if the range stops at 100. The minimum of 1 keeps an entry of 0 bits from ending
    // before its start.
    const int end = number + qMax(ElementSize(kind, m_wBitSize), 1) - 1;
    if (!ok || number < m_pNumber->minimum() || end > m_pNumber->maximum()) {
        platform::MessageBoxByKey(u"1020"_qs, platform::MB_OK);
        m_pNumber->setFocus();
        // Kind and index are assigned after this check, so a refused input leaves both as they
        // were.
        return false;
    }
    m_wKind = quint16(kind);
    m_wIndex = quint16(number);
    return true;
}
