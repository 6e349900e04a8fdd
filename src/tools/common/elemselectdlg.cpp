/*
 * Lets the user choose one channel: an element, an axis parameter or a project variable, with its
 * type and colour. The kind list steers the dialog. It holds the rows of the kind table, then the
 * axis entry, then a variable entry if there are variables, and the code tells them apart by
 * position alone. OnInitDialog fills the lists, SelectChannel sets them from m_elem, and
 * OnKindChanged shows the matching controls and refills the types. OnOK goes the other way, from
 * the controls into m_elem.
 */
#include "tools/common/elemselectdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/oscillochannel.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/dialogfont.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartdefs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>

namespace tools {

struct CElemSelectDlg::Kind {
    const char* letters;
    // A plain value even where the numbers are octal: 1023 is shown as 1777 for X and Y.
    int largest;
    bool octal;
    std::initializer_list<const char*> types;
};

namespace {

using Kind = CElemSelectDlg::Kind;

constexpr int kAxisCount = 64;
constexpr int kCounterDoubleFrom = 200; // C200 and above count in 32 bits

// The row order is the order of the list entries, and CurrentKind finds a row by its index. S must
// stay ahead of SM and SD, because SelectChannel takes the first entry that begins with the
// letters.
const Kind kFullKinds[] = {
    {"X", 1023, true, {"BOOL"}},
    {"Y", 1023, true, {"BOOL"}},
    {"M", 10239, false, {"BOOL"}},
    {"S", 4095, false, {"BOOL"}},
    {"SM", 1023, false, {"BOOL"}},
    {"C", 263, false, {"BOOL", "INT", "DINT", "REAL"}},
    {"T", 511, false, {"BOOL", "INT"}},
    {"D", 7999, false, {"INT", "DINT", "REAL"}},
    {"SD", 1023, false, {"INT", "DINT"}},
    {"R", 32767, false, {"INT", "DINT", "REAL"}},
    {"W", 32767, false, {"INT", "DINT", "REAL"}},
};
// The rows for forms other than Full: no bit registers, and no BOOL for C and T.
const Kind kWordKinds[] = {
    {"C", 263, false, {"INT", "DINT", "REAL"}},   {"T", 511, false, {"INT"}},
    {"D", 7999, false, {"INT", "DINT", "REAL"}},  {"SD", 1023, false, {"INT", "DINT"}},
    {"R", 32767, false, {"INT", "DINT", "REAL"}}, {"W", 32767, false, {"INT", "DINT", "REAL"}},
};

std::span<const Kind> KindsOf(CElemSelectDlg::Form form) {
    if (form == CElemSelectDlg::Form::Full)
        return kFullKinds;
    return kWordKinds;
}

// Other texts, an empty one included, count as INT.
int TypeOfText(const QString& text) {
    if (text == u"BOOL")
        return ZQM_DATA_BOOL;
    if (text == u"DINT")
        return ZQM_DATA_DINT;
    if (text == u"REAL")
        return ZQM_DATA_REAL;
    return ZQM_DATA_INT;
}

// DWORD is shown as DINT. BOOL without withBool ends up as INT, because a list without BOOL has no
// such entry.
QString TextOfType(int type, bool withBool) {
    if (type == ZQM_DATA_BOOL && withBool)
        return u"BOOL"_qs;
    if (type == ZQM_DATA_DINT || type == ZQM_DATA_DWORD)
        return u"DINT"_qs;
    if (type == ZQM_DATA_REAL)
        return u"REAL"_qs;
    return u"INT"_qs;
}

// The number text as the kind reads it: octal stops at the first digit 8 or 9, like any other digit
// that does not belong.
qint64 ReadNumber(const QString& text, bool octal) {
    // Octal 17 gives 1 * 8 + 7 = 15, octal 18 stops after the 1 and gives 1, and an empty text
    // gives 0.
    qint64 value = 0;
    for (const QChar c : text) {
        const int digit = c.digitValue();
        if (digit < 0 || digit >= (octal ? 8 : 10))
            break;
        value = value * (octal ? 8 : 10) + digit;
        // This bound lies far above the largest number of each kind, so a long row of digits
        // cannot overflow and is still refused by the range test in OnOK.
        if (value > 0xFFFFFF)
            break;
    }
    return value;
}

QString VariableName(const tagOscilloElem& variable) {
    return variable.strName.section(u'#', 0, 0);
}

} // namespace

CElemSelectDlg::CElemSelectDlg(bool newChannel, Form form, QList<tagOscilloElem> variables, QWidget* parent)
    : CScrollDialog(IDD, parent), m_bNewChannel(newChannel), m_form(form), m_variables(std::move(variables)) {
    m_bScroll = false;
    // A complete channel to start from, so the dialog has something to show if m_elem is not set
    // before it opens.
    m_elem.strName = u"X0"_qs;
    m_elem.dwDataType = ZQM_DATA_BOOL;
    m_elem.dwColor = 0xFFFFFF;
    QWidget* client = GetClient();
    auto* grid = new QGridLayout;
    const auto label = [&](int id, int row) {
        auto* text = WithControlId(new QLabel(client), id);
        grid->addWidget(text, row, 0);
        return text;
    };
    label(2388, 0);
    m_pKind = WithControlId(new QComboBox(client), IDC_KIND);
    grid->addWidget(m_pKind, 0, 1);
    // The number, the axis and the variable share the places of one row each.
    QLabel* numberLabel = label(1021, 1);
    m_pNumber = WithControlId(new QLineEdit(client), IDC_NUMBER);
    grid->addWidget(m_pNumber, 1, 1);
    QLabel* axisLabel = label(1022, 1);
    m_pAxis = WithControlId(new QComboBox(client), IDC_AXIS);
    grid->addWidget(m_pAxis, 1, 1);
    QLabel* parameterLabel = label(1023, 2);
    m_pParameter = WithControlId(new QComboBox(client), IDC_PARAMETER);
    grid->addWidget(m_pParameter, 2, 1);
    QLabel* variableLabel = label(1024, 2);
    m_pVariable = WithControlId(new QComboBox(client), IDC_VARIABLE);
    grid->addWidget(m_pVariable, 2, 1);
    label(2389, 3);
    m_pType = WithControlId(new QComboBox(client), IDC_TYPE);
    grid->addWidget(m_pType, 3, 1);
    label(2390, 4);
    m_pColour = WithControlId(new QPushButton(client), IDC_COLOUR);
    grid->addWidget(m_pColour, 4, 1);
    // OnKindChanged shows and hides these groups; a control missing from its group would stay
    // visible for all kinds.
    m_elementControls = {numberLabel, m_pNumber};
    m_axisControls = {axisLabel, m_pAxis, parameterLabel, m_pParameter};
    m_variableControls = {variableLabel, m_pVariable};

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = WithControlId(new QPushButton(client), IDOK);
    ok->setDefault(true);
    auto* cancel = WithControlId(new QPushButton(client), IDCANCEL);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_pKind, &QComboBox::currentIndexChanged, this, &CElemSelectDlg::OnKindChanged);
    // The parameter and the variable each bring their own type, so a change of either refills the
    // type list. The axis number has no influence on it.
    connect(m_pParameter, &QComboBox::currentIndexChanged, this, &CElemSelectDlg::FillTypes);
    connect(m_pVariable, &QComboBox::currentIndexChanged, this, &CElemSelectDlg::FillTypes);
    connect(m_pColour, &QPushButton::clicked, this, &CElemSelectDlg::OnColour);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CElemSelectDlg::OnInitDialog() {
    setWindowTitle(Text(m_bNewChannel ? "1003" : "1004"));
    const std::pair<int, const char*> labels[] = {{2388, "1005"}, {1021, "276"},  {1022, "868"},
                                                  {1023, "1006"}, {1024, "1007"}, {2389, "379"},
                                                  {2390, "1008"}};
    // The casts hold because the constructor gave these ids to labels.
    for (const auto& [id, key] : labels)
        static_cast<QLabel*>(GetDlgItem(id))->setText(Text(key));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));

    // Without the blockers the first entry added would become current and run OnKindChanged while
    // the other lists are still empty. They last until the function returns, which is why
    // OnKindChanged is called by hand below.
    const QSignalBlocker blockKinds(m_pKind);
    for (const Kind& kind : KindsOf(m_form)) {
        const QString letters = QString::fromLatin1(kind.letters);
        // Gives texts such as X(0~1777). They have to begin with the letters, since SelectChannel
        // searches for that beginning.
        m_pKind->addItem(kind.octal ? platform::FormatText(u"%s(0~%o)"_qs, letters, kind.largest)
                                    : platform::FormatText(u"%s(0~%d)"_qs, letters, kind.largest),
                         kind.largest);
    }
    // Must come directly after the table rows, with the variable entry behind it: IsAxisKind and
    // IsVariableKind compare with exactly these positions.
    m_pKind->addItem(Text("1009"), 0);
    if (!m_variables.isEmpty())
        m_pKind->addItem(Text("1010"), 0);
    const QSignalBlocker blockVariables(m_pVariable);
    for (const tagOscilloElem& variable : m_variables)
        m_pVariable->addItem(VariableName(variable));
    const QSignalBlocker blockParameters(m_pParameter);
    for (int axis = 0; axis < kAxisCount; ++axis)
        m_pAxis->addItem(u"Axis%1"_qs.arg(axis));
    for (const tagAxisParameter& parameter : AxisParameters())
        m_pParameter->addItem(QString::fromLatin1(parameter.name), parameter.code);
    SelectChannel();
    OnKindChanged();
    // Comes after OnKindChanged, which fills the type list. A text that is not in the list leaves
    // the selection as it is.
    m_pType->setCurrentText(TextOfType(int(m_elem.dwDataType), m_form == Form::Full));
    ShowColour();
    CDialogFont().ApplyTo(GetClient());
    GetClient()->resize(GetClient()->sizeHint().expandedTo(QSize(320, 0)));
    return CScrollDialog::OnInitDialog();
}

void CElemSelectDlg::SelectChannel() {
    const std::span<const Kind> kinds = KindsOf(m_form);
    const int axisKind = int(kinds.size());
    const QString name = m_elem.strName;
    m_pNumber->setText(u"0"_qs);
    if (name.contains(u'#')) {
        // A variable channel cannot be shown without a variable list, so the dialog starts on the
        // first kind.
        if (m_variables.isEmpty()) {
            m_pKind->setCurrentIndex(0);
            return;
        }
        int index = 0;
        for (int i = 0; i < m_variables.size(); ++i) {
            // The # is part of the comparison, so Speed#D10 finds Speed# and passes over Speed2#.
            // If nothing matches, the first variable stays chosen.
            if (m_variables[i].strName.startsWith(name.section(u'#', 0, 0) + u'#')) {
                index = i;
                break;
            }
        }
        m_pVariable->setCurrentIndex(index);
        m_pKind->setCurrentIndex(axisKind + 1);
        return;
    }
    // Splits the name at its first digit: SM12 gives SM and 12.
    qsizetype digits = 0;
    while (digits < name.size() && !name[digits].isDigit())
        ++digits;
    const QString prefix = name.left(digits);
    const QString number = name.mid(digits);
    if (prefix == u"AXIS") {
        // An axis number outside 0 to 63 is brought to the nearest end, and an unknown parameter
        // code selects the first parameter.
        m_pAxis->setCurrentIndex(std::clamp(number.toInt(), 0, kAxisCount - 1));
        const int parameter = m_pParameter->findData(m_elem.wAxisParam);
        m_pParameter->setCurrentIndex(parameter >= 0 ? parameter : 0);
        m_pKind->setCurrentIndex(axisKind);
        return;
    }
    // For S12 the entries S, SM and SD all begin with S; the first one in table order is taken.
    for (qsizetype i = 0; i < qsizetype(kinds.size()); ++i) {
        if (!prefix.isEmpty() && m_pKind->itemText(int(i)).startsWith(prefix)) {
            m_pKind->setCurrentIndex(int(i));
            m_pNumber->setText(number);
            return;
        }
    }
    m_pKind->setCurrentIndex(0);
}

// Null for the axis and variable entries and when nothing is selected, so callers use it as the
// test for an element. Otherwise it points into a constant table and stays valid.
const CElemSelectDlg::Kind* CElemSelectDlg::CurrentKind() const {
    const std::span<const Kind> kinds = KindsOf(m_form);
    const int index = m_pKind->currentIndex();
    return index >= 0 && index < int(kinds.size()) ? &kinds[size_t(index)] : nullptr;
}

bool CElemSelectDlg::IsAxisKind() const {
    return m_pKind->currentIndex() == int(KindsOf(m_form).size());
}

bool CElemSelectDlg::IsVariableKind() const {
    return !m_variables.isEmpty() && m_pKind->currentIndex() == int(KindsOf(m_form).size()) + 1;
}

void CElemSelectDlg::OnKindChanged() {
    for (QWidget* control : m_elementControls)
        control->setVisible(CurrentKind() != nullptr);
    for (QWidget* control : m_axisControls)
        control->setVisible(IsAxisKind());
    for (QWidget* control : m_variableControls)
        control->setVisible(IsVariableKind());
    FillTypes();
}

void CElemSelectDlg::FillTypes() {
    // Read before the list is cleared, so that a change of kind keeps the type where it can: REAL
    // chosen for D stays REAL for R, but T does not offer it and starts at its first type, BOOL.
    const QString remembered = m_pType->currentText();
    const QSignalBlocker block(m_pType);
    m_pType->clear();
    if (IsAxisKind()) {
        // With no selection the index is -1, which is taken as the first parameter.
        const int index = std::max(m_pParameter->currentIndex(), 0);
        const int type = AxisParameters()[index].type;
        m_pType->addItem(type == ZQM_DATA_DINT || type == ZQM_DATA_DWORD ? u"DINT"_qs : u"INT"_qs);
    } else if (IsVariableKind()) {
        const int index = std::max(m_pVariable->currentIndex(), 0);
        const int type = int(m_variables[index].dwDataType);
        m_pType->addItem(type == ZQM_DATA_DWORD ? u"INT"_qs : TextOfType(type, m_form == Form::Full));
    } else if (const Kind* kind = CurrentKind()) {
        for (const char* type : kind->types)
            m_pType->addItem(QString::fromLatin1(type));
    }
    int selected = 0;
    for (int i = 0; i < m_pType->count(); ++i) {
        if (!remembered.isEmpty() && m_pType->itemText(i).startsWith(remembered)) {
            selected = i;
            break;
        }
    }
    m_pType->setCurrentIndex(selected);
}

void CElemSelectDlg::ShowColour() {
    const QColor colour = ColorFromColorRef(m_elem.dwColor);
    m_pColour->setStyleSheet(u"background-color: %1;"_qs.arg(colour.name()));
}

void CElemSelectDlg::OnColour() {
    if (const std::optional<QColor> chosen =
            platform::PromptColour(Text("1008"), ColorFromColorRef(m_elem.dwColor))) {
        // m_elem takes the colour at once, while the name and type wait for OnOK.
        m_elem.dwColor = ColorRefFromColor(*chosen);
        ShowColour();
    }
}

void CElemSelectDlg::OnOK() {
    if (IsAxisKind()) {
        const tagAxisParameter& parameter = AxisParameters()[std::max(m_pParameter->currentIndex(), 0)];
        // Written in capitals, the form SelectChannel compares with when the channel is opened
        // again.
        m_elem.strName = u"AXIS%1"_qs.arg(m_pAxis->currentIndex());
        m_elem.wAxisParam = parameter.code;
        // The type shown is the type stored, so a DWORD parameter is kept as DINT.
        m_elem.dwDataType = quint32(TypeOfText(m_pType->currentText()));
    } else if (IsVariableKind()) {
        const tagOscilloElem& variable = m_variables[std::max(m_pVariable->currentIndex(), 0)];
        m_elem.strName = variable.strName;
        // Taken from the variable and not from the type list, whose texts merge some types into
        // one.
        m_elem.dwDataType = variable.dwDataType;
        m_elem.wAxisParam = 0;
    } else if (const Kind* kind = CurrentKind()) {
        const qint64 number = ReadNumber(m_pNumber->text(), kind->octal);
        // For X the text 2000 reads as 1024 and exceeds 1023. The dialog then stays open with the
        // text selected, and m_elem keeps its name and type.
        if (number > kind->largest) {
            platform::MessageBoxByKey(u"1020"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            m_pNumber->setFocus();
            m_pNumber->selectAll();
            return;
        }
        int type = TypeOfText(m_pType->currentText());
        const QString letters = QString::fromLatin1(kind->letters);
        if (letters == u"C") {
            // C200 with INT is stored as DINT, and C199 with DINT or REAL as INT. BOOL passes
            // unchanged on both sides of the limit.
            if (number >= kCounterDoubleFrom && type == ZQM_DATA_INT)
                type = ZQM_DATA_DINT;
            else if (number < kCounterDoubleFrom && (type == ZQM_DATA_DINT || type == ZQM_DATA_REAL))
                type = ZQM_DATA_INT;
        }
        // The name is built from the number as read, in the kind's own base: 017 typed for X reads
        // as 15 and gives X17.
        m_elem.strName = letters + (kind->octal ? QString::number(number, 8) : QString::number(number));
        m_elem.dwDataType = quint32(type);
        // Clears the code that a former axis channel may have left in m_elem.
        m_elem.wAxisParam = 0;
    }
    CScrollDialog::OnOK();
}

} // namespace tools
