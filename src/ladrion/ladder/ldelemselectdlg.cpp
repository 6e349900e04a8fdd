/*
 * Lets the user put together one operand of an instruction from a type, a number and, where they
 * apply, a digit count and an index. The operand's type masks fill the list, and choosing a type
 * decides which input rows appear and what they accept. Row visibility is shared state: the
 * composing step reads just the rows that are shown, so showing or hiding a row also changes the
 * result. OK stores the text only if something could be composed; otherwise the dialog stays open.
 */
#include "ladrion/ladder/ldelemselectdlg.h"

#include "baslet/core/languagetext.h"
#include "baslet/widgets/multibasespin.h"
#include "ladrion/ladder/kindnames.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Item data of the type list: element kinds carry 0 or 1 (indexable); the constant forms and the MODRW
// choices carry their own codes.
enum : int {
    kPlain = 0,
    kIndexable = 1,
    kConstDec = 100,
    kConstBin,
    kConstOct,
    kConstHex,
    kModRwFirst = 200
};

// The next two are bit positions in the type masks, while kLastOfferedEntry is the exclusive end
// of the loop over them.
constexpr int kConstantBit = 0;
constexpr int kStringBit = 23;
constexpr int kLastOfferedEntry = 26;
constexpr quint32 kStringTypes = (1u << 23) | (1u << 30);
const QString kString = QStringLiteral("STRING");
const QString kBitD = QStringLiteral("Dx.y");
// Runs parallel to the eight MODRW entries of the type list: item data kModRwFirst + 6 picks "15".
// Order and count must match the loop in FillTypes.
constexpr const char* kModRwValues[] = {"1", "2", "3", "4", "5", "6", "15", "16"};

// One validator shared by the fields; being static it outlives them, and the fields don't own it.
const QRegularExpressionValidator* Digits() {
    static const QRegularExpressionValidator digits(QRegularExpression(QStringLiteral("[0-9]*")));
    return &digits;
}

} // namespace

CLDElemSelectDlg::CLDElemSelectDlg(IInstructionDobrin* instructions, const QString& name, int operandIndex,
                                   QWidget* parent)
    : CScrollDialog(IDD, parent), m_pInstructions(instructions), m_strName(name), m_nOperand(operandIndex) {
    QWidget* client = GetClient();
    auto* typeLabel = new QLabel(client);
    typeLabel->setObjectName(QString::number(IDC_TYPE_LABEL));
    m_pType = new QComboBox(client);
    m_pType->setObjectName(QString::number(IDC_TYPE));
    m_value = MakeRow(IDC_VALUE_LABEL, IDC_VALUE, IDC_VALUE_SPIN);
    m_n = MakeRow(IDC_N_LABEL, IDC_N, IDC_N_SPIN);
    m_index = MakeRow(IDC_INDEX_LABEL, IDC_INDEX, IDC_INDEX_SPIN);
    QHBoxLayout* buttons = MakeOkCancelRow(this, GetClient());
    auto* grid = new QGridLayout(client);
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(m_pType, 0, 1, 1, 2);
    int line = 1;
    for (const Row* row : {&m_value, &m_n, &m_index}) {
        grid->addWidget(row->label, line, 0);
        grid->addWidget(row->edit, line, 1);
        grid->addWidget(row->spin, line, 2);
        ++line;
    }
    grid->addLayout(buttons, line, 0, 1, 3);
    // After the loop line is the button row, so the stretch goes to the index row above it and
    // keeps the buttons at the bottom.
    grid->setRowStretch(line - 1, 1);
    client->resize(330, 190);
    connect(m_pType, &QComboBox::currentIndexChanged, this, [this] { OnTypeSelChange(); });
}

CLDElemSelectDlg::Row CLDElemSelectDlg::MakeRow(int labelId, int editId, int spinId) {
    Row row{new QLabel(GetClient()), new QLineEdit(GetClient()), new CMultiBaseSpin(GetClient())};
    row.label->setObjectName(QString::number(labelId));
    row.edit->setObjectName(QString::number(editId));
    row.spin->setObjectName(QString::number(spinId));
    // The spin steps the number; the field shows it as the spin writes it.
    row.spin->setFixedWidth(row.spin->sizeHint().height());
    // The coupling runs one way: stepping the spin rewrites the field, but typing in the field
    // does not move the spin.
    connect(row.spin, &QSpinBox::valueChanged, this,
            [edit = row.edit, spin = row.spin] { edit->setText(spin->text()); });
    return row;
}

// A hidden row is left out of the operand, as ComposeOperand goes by the visibility of the edit
// field. withSpin false keeps the field without its spin.
void CLDElemSelectDlg::ShowRow(const Row& row, bool show, bool withSpin) {
    row.label->setVisible(show);
    row.edit->setVisible(show);
    row.spin->setVisible(show && withSpin);
    row.spin->setEnabled(show && withSpin);
}

bool CLDElemSelectDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("454"));
    const struct {
        int id;
        const char* key;
    } texts[] = {{IDC_TYPE_LABEL, "347"}, {IDC_N_LABEL, "455"}, {IDC_INDEX_LABEL, "456"}};
    for (const auto& t : texts)
        static_cast<QLabel*>(GetDlgItem(t.id))->setText(Text(t.key));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    // Has to precede FillTypes, which shows the rows of the first type.
    for (const Row* row : {&m_value, &m_n, &m_index})
        ShowRow(*row, false, false);
    FillTypes();
    return true;
}

bool CLDElemSelectDlg::IsAsc() const {
    return m_strName.compare(u"ASC", Qt::CaseInsensitive) == 0;
}

// Operands count from 0, so this is the third operand of MODRW, offered as a fixed list of
// choices.
bool CLDElemSelectDlg::IsModRwChoice() const {
    return m_nOperand == 2 && m_strName.compare(u"MODRW", Qt::CaseInsensitive) == 0;
}

void CLDElemSelectDlg::FillTypes() {
    // Filling a combo box changes its current index and would fire OnTypeSelChange half way; it is
    // called once at the end instead.
    const QSignalBlocker quiet(m_pType);
    m_pType->clear();
    QList<quint32> masks;
    QList<quint32> indexMasks;
    if (m_pInstructions) {
        m_pInstructions->GetOperandInputTypes(InstructionOperandPath(g_fConvertString(m_strName, 0)), masks,
                                              indexMasks);
    }
    // For ASC, operand 0 uses the first mask and any later operand the last one. Without masks the
    // index falls outside the list, and the type list stays empty.
    qsizetype at = m_nOperand;
    if (IsAsc())
        at = m_nOperand == 0 ? 0 : masks.size() - 1;
    if (at < 0 || at >= masks.size())
        return;
    const quint32 mask = masks[at];
    // value() gives 0 when there is no such entry, so no type then counts as indexable.
    const quint32 indexMask = indexMasks.value(at);
    if (IsAsc() && m_nOperand == 0) {
        m_pType->addItem(kString, kPlain);
    } else if (IsModRwChoice()) {
        for (int i = 0; i < 8; ++i)
            m_pType->addItem(g_language.GetString(QString::number(210792 + i), 1), kModRwFirst + i);
    } else {
        const bool modRw = m_strName.compare(u"MODRW", Qt::CaseInsensitive) == 0;
        // A mask with bits 0 and 2 set gives the constant forms followed by the kind name of bit
        // 2. The string bit is skipped here and handled after the loop, so that STRING appears
        // once even if both string bits are set.
        for (int bit = 0; bit < kLastOfferedEntry; ++bit) {
            if (bit == kStringBit || !(mask & (1u << bit)))
                continue;
            if (bit == kConstantBit) {
                m_pType->addItem(Text("210514"), kConstDec);
                // MODRW is offered decimal and hexadecimal constants only.
                if (!modRw) {
                    m_pType->addItem(Text("210512"), kConstBin);
                    m_pType->addItem(Text("210513"), kConstOct);
                }
                m_pType->addItem(Text("210515"), kConstHex);
                continue;
            }
            m_pType->addItem(GetKindName(bit), (indexMask & (1u << bit)) ? kIndexable : kPlain);
        }
        if (mask & kStringTypes)
            m_pType->addItem(kString, kPlain);
    }
    if (m_pType->count() > 0) {
        m_pType->setCurrentIndex(0);
        OnTypeSelChange();
    }
}

QStringList CLDElemSelectDlg::GetTypes() const {
    QStringList types;
    for (int i = 0; i < m_pType->count(); ++i)
        types << m_pType->itemText(i);
    return types;
}

void CLDElemSelectDlg::OnTypeSelChange() {
    const QString text = m_pType->currentText();
    // The type is the entry's text up to an opening bracket. If it is the same as before, the
    // function returns early and keeps what has been typed.
    const QString type = text.left(text.indexOf(u'(') < 0 ? text.size() : text.indexOf(u'('));
    if (type == m_strLastType)
        return;
    m_strLastType = type;
    for (const Row* row : {&m_value, &m_n, &m_index})
        ShowRow(*row, false, false);
    m_value.edit->setText(QStringLiteral("0"));
    m_index.edit->clear();
    m_n.edit->setText(QStringLiteral("1"));
    // Emptied before the early returns below, so that constants and strings are composed without
    // the letters of an earlier choice.
    m_strLetters.clear();
    if (IsModRwChoice())
        return;
    QLineEdit* value = m_value.edit;
    value->setValidator(Digits());
    value->setMaxLength(kValueMaxLength);
    const int data = m_pType->currentData().toInt();
    if (data >= kConstDec && data <= kConstHex) {
        // The digits-only validator would reject a minus sign and the hexadecimal digits A to F.
        if (data == kConstDec || data == kConstHex)
            value->setValidator(nullptr);
        m_value.label->setText(Text("210572"));
        ShowRow(m_value, true, false);
        return;
    }
    if (type == kString) {
        value->setValidator(nullptr);
        if (IsAsc()) {
            value->setMaxLength(kAscMaxLength);
            value->clear();
        } else {
            value->setMaxLength(kStringMaxLength);
            // The field starts with a pair of quotes and the cursor between them, ready for the
            // text.
            value->setText(QStringLiteral("\"\""));
            value->setCursorPosition(1);
            value->setFocus();
        }
        m_value.label->setText(kString);
        ShowRow(m_value, true, false);
        return;
    }
    QString letters = type;
    // "KnX" shows the digit count row and goes on as "X", so the number's range and label are
    // those of the plain device.
    if (letters.startsWith(u"Kn")) {
        ApplyKn(g_fConvertString(m_strName, 0));
        letters = letters.mid(2);
    }
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    m_value.spin->SetElementRange(hardware, letters);
    // These types take input that is more than digits, such as the point in "5.1", so they have
    // neither validator nor spin.
    const bool free = letters == u"F" || letters == u"H" || letters == kBitD;
    if (free)
        value->setValidator(nullptr);
    m_value.label->setText(letters + Text("210573"));
    ShowRow(m_value, true, !free);
    if (data == kIndexable) {
        m_index.spin->SetElementRange(hardware, QStringLiteral("Z"));
        ShowRow(m_index, true, true);
    }
    m_strLetters = letters;
}

// Sets the range of the digit count. Flags 2 or 4 alone give 1 to 4, flags 8, 16 or 32 alone give
// 5 to 8, and both groups or none give 1 to 8.
void CLDElemSelectDlg::ApplyKn(const QString& converted) {
    int maxN = 8;
    int minN = 1;
    int describedMax = 0;
    int describedMin = 0;
    quint32 flags = 0;
    if (m_pInstructions)
        m_pInstructions->GetOperandKnRange(converted, m_nOperand, describedMax, describedMin, flags);
    const bool has16 = flags & (2 | 4);
    const bool has32 = flags & (8 | 16 | 32);
    if (has16) {
        maxN = has32 ? 8 : 4;
    } else if (has32) {
        minN = 5;
    }
    // The described limits can only narrow the range, and 0 means none is given: with 1 to 4, a
    // described maximum of 3 gives 1 to 3, while 8 changes nothing.
    if (describedMax != 0 && describedMax < maxN)
        maxN = describedMax;
    if (describedMin != 0 && describedMin > minN)
        minN = describedMin;
    {
        // Keeps the spin from writing into the field while its range and value change; the field
        // is set explicitly below.
        const QSignalBlocker quiet(m_n.spin);
        m_n.spin->setRange(minN, maxN);
        m_n.spin->setValue(maxN);
    }
    m_n.edit->setValidator(Digits());
    m_n.edit->setText(QString::number(maxN));
    ShowRow(m_n, true, true);
}

// Joins the visible parts in order: "KnX" with count 4 and number 0 gives "K4X0", and "D" with
// number 100 and index 2 gives "D100Z2". An empty result means that something is missing.
QString CLDElemSelectDlg::ComposeOperand() {
    const int chosen = m_pType->findText(m_pType->currentText());
    if (chosen < 0)
        return {};
    const int data = m_pType->itemData(chosen).toInt();
    if (IsModRwChoice())
        return data >= kModRwFirst ? QString::fromLatin1(kModRwValues[data - kModRwFirst]) : QString();
    QString operand;
    const auto required = [](QLineEdit* edit) {
        if (edit->text().isEmpty()) {
            edit->setFocus();
            return false;
        }
        return true;
    };
    // isVisibleTo asks whether the row would show along with the dialog, so the answer does not
    // depend on the dialog itself being on screen.
    if (m_n.edit->isVisibleTo(this)) {
        if (!required(m_n.edit))
            return {};
        operand = u'K' + m_n.edit->text();
    }
    if (m_value.edit->isVisibleTo(this)) {
        if (!required(m_value.edit))
            return {};
        const QString value = m_value.edit->text();
        // The letters are the pattern "Dx.y" here, not a prefix, so a plain D is written: "5.3"
        // gives "D5.3".
        if (m_strLetters == kBitD) {
            operand += u'D' + value;
        } else {
            static const QMap<int, QString> prefixes{{kConstBin, QStringLiteral("2#")},
                                                     {kConstOct, QStringLiteral("8#")},
                                                     {kConstHex, QStringLiteral("16#")}};
            // Types without an entry get an empty prefix. Hexadecimal 1F becomes "16#1F", and a
            // decimal constant stays as typed.
            operand += prefixes.value(data) + m_strLetters + value;
        }
    }
    // The index is optional, so an empty field is skipped rather than refused.
    if (m_index.edit->isVisibleTo(this) && !m_index.edit->text().isEmpty())
        operand += u'Z' + m_index.edit->text();
    return operand;
}

void CLDElemSelectDlg::OnOK() {
    const QString operand = ComposeOperand();
    if (operand.isEmpty()) {
        // Taken before the message box, which takes the focus. ComposeOperand has just put it on
        // the empty field, and the user should return there.
        QWidget* focus = focusWidget();
        platform::MessageBoxByKey(QStringLiteral("210176"), platform::MB_OK | platform::MB_ICONWARNING);
        if (focus)
            focus->setFocus();
        return;
    }
    m_strResult = operand;
    CScrollDialog::OnOK();
}
