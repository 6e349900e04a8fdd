/*
 * Lets the user write one bit or one word value to the controller from a dialog. FillCombos sorts
 * the copied candidates into a bit list and a word list and picks a starting value; the button
 * handlers check the input and end in SendWrite, which hands a one-entry map to the main frame. An
 * element name takes one of two routes: a writable address gets a fresh entry, and other text has
 * to match a candidate's name. The value and base live in m_strValue and m_nBase, which UpdateData
 * moves to and from the controls, so a handler has to call UpdateData(true) before it relies on
 * them.
 */
#include "ladrion/monitor/debugnewdlg.h"

#include "ladrion/monitor/debugdlg.h"
#include "ladrion/monitor/setelementvalues.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/setelementdialog.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "trellink/commtypes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The fixed false result lets a validator show the message and fail in a single return statement.
bool Refuse(const QString& key, const QString& text) {
    platform::ShowMessageBox(platform::MessageBoxRequest{key, text, {}, platform::MB_OK});
    return false;
}

bool Refuse(const char* key) {
    const QString name = QString::fromLatin1(key);
    return Refuse(name, platform::LookupText(name));
}

// The element, in canonical form, when it is an address that may be written.
bool IsWritableAddress(QString& name) {
    // The order matters: CheckAndFormatElemAddr takes the name by reference and rewrites it in
    // canonical form, and DecimalName then works on that form. Text that is not an address stops
    // at the first test.
    return CheckAndFormatElemAddr(name) && CanForceOrWrite(DecimalName(name), 0);
}

// strtod reads as far as the text makes a number and gives 0 when nothing parses, so a bad text
// cannot be told from a real 0 here.
double ReadReal(const QString& text) {
    return std::strtod(text.toLatin1().constData(), nullptr);
}

// INT and WORD as one type, DINT and DWORD as another.
int PlainType(int dataType) {
    // The trip to the type's name and back is what merges the pairs. The result can then be
    // compared with the code of the text chosen in the type list.
    return CDebugDlg::GetTypeCode(CDebugDlg::GetTypeName(dataType));
}

} // namespace

// Builds controls and connections only; texts and list contents follow in OnInitDialog. The
// candidates are cloned because the dialog stays open after the call that created it, while the
// ladder view's map in RegisterDebugNewDialog is destroyed as soon as that call returns.
CDebugNewDlg::CDebugNewDlg(int, const CSoftAddrMap* candidates, int selected, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pElements(candidates ? candidates->Clone() : nullptr),
      m_nSelected(selected) {
    QWidget* client = GetClient();
    auto* bitGroup = WithControlId(new QGroupBox(client), IDC_BIT_GROUP);
    m_pBitElement = WithControlId(new QComboBox(bitGroup), IDC_BIT_ELEMENT);
    auto* bitGrid = new QGridLayout(bitGroup);
    bitGrid->addWidget(WithControlId(new QLabel(bitGroup), IDC_BIT_LABEL), 0, 0);
    bitGrid->addWidget(m_pBitElement, 0, 1, 1, 2);
    // The buttons take columns 0, 1 and 2 of the second row, so the element box above spans the
    // two columns beside its label.
    int column = 0;
    for (int id : {IDC_WRITE_ON, IDC_WRITE_OFF, IDC_TOGGLE})
        bitGrid->addWidget(WithControlId(new QPushButton(bitGroup), id), 1, column++);

    auto* wordGroup = WithControlId(new QGroupBox(client), IDC_WORD_GROUP);
    m_pWordElement = WithControlId(new QComboBox(wordGroup), IDC_WORD_ELEMENT);
    m_pValue = WithControlId(new QLineEdit(wordGroup), IDC_VALUE);
    m_pBase = WithControlId(new QComboBox(wordGroup), IDC_BASE);
    m_pType = WithControlId(new QComboBox(wordGroup), IDC_TYPE);
    auto* wordGrid = new QGridLayout(wordGroup);
    wordGrid->addWidget(WithControlId(new QLabel(wordGroup), IDC_WORD_LABEL), 0, 0);
    wordGrid->addWidget(m_pWordElement, 0, 1, 1, 2);
    wordGrid->addWidget(WithControlId(new QLabel(wordGroup), IDC_VALUE_LABEL), 1, 0);
    wordGrid->addWidget(m_pValue, 1, 1, 1, 2);
    wordGrid->addWidget(m_pBase, 2, 1);
    wordGrid->addWidget(m_pType, 2, 2);
    wordGrid->addWidget(WithControlId(new QPushButton(wordGroup), IDC_SET_WORD), 3, 2);

    // Editable boxes let the user enter an address that is not among the candidates; WriteBit and
    // OnSetWord test it with IsWritableAddress.
    for (QComboBox* combo : {m_pBitElement, m_pWordElement}) {
        combo->setEditable(true);
        // Enter neither adds the typed text to the list nor writes.
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    // These texts also serve as keys: SyncValueType looks them up with findText and GetTypeCode
    // turns the chosen one into a type code. They must therefore stay untranslated and spelled the
    // same in all three places.
    m_pType->addItems({u"INT"_qs, u"DINT"_qs, u"REAL"_qs, u"STRING"_qs});

    auto* close = WithControlId(new QPushButton(client), IDOK);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(bitGroup);
    layout->addWidget(wordGroup);
    layout->addLayout(closeRow);
    client->resize(340, 260);

    // The cast is unchecked, so an id passed here has to belong to a push button.
    const auto button = [this](int id) { return static_cast<QPushButton*>(GetDlgItem(id)); };
    connect(button(IDC_WRITE_ON), &QPushButton::clicked, this, &CDebugNewDlg::OnWriteOn);
    connect(button(IDC_WRITE_OFF), &QPushButton::clicked, this, &CDebugNewDlg::OnWriteOff);
    connect(button(IDC_TOGGLE), &QPushButton::clicked, this, &CDebugNewDlg::OnToggleBit);
    connect(button(IDC_SET_WORD), &QPushButton::clicked, this, &CDebugNewDlg::OnSetWord);
    connect(close, &QPushButton::clicked, this, &CDebugNewDlg::accept);
    // activated comes from a choice by the user, not from setCurrentIndex, which is why
    // SetElements and OnInitDialog call SyncValueType themselves.
    connect(m_pWordElement, &QComboBox::activated, this, &CDebugNewDlg::SyncValueType);
    // No button takes Enter: the filter below decides what it does.
    for (QPushButton* push : client->findChildren<QPushButton*>())
        push->setAutoDefault(false);
    // This has to follow the creation of the controls, since a control added later would miss the
    // filter. The search is recursive and so also reaches the line edits inside the editable combo
    // boxes.
    for (QWidget* control : client->findChildren<QWidget*>())
        control->installEventFilter(this);
}

CDebugNewDlg::~CDebugNewDlg() = default;

bool CDebugNewDlg::OnInitDialog() {
    setWindowTitle(Text("528"));
    for (const auto& [id, key] : std::initializer_list<std::pair<int, const char*>>{
             {IDC_BIT_LABEL, "523"}, {IDC_WORD_LABEL, "523"}, {IDC_VALUE_LABEL, "210573"}})
        static_cast<QLabel*>(GetDlgItem(id))->setText(Text(key));
    static_cast<QGroupBox*>(GetDlgItem(IDC_BIT_GROUP))->setTitle(Text("521"));
    static_cast<QGroupBox*>(GetDlgItem(IDC_WORD_GROUP))->setTitle(Text("522"));
    for (const auto& [id, key] : std::initializer_list<std::pair<int, const char*>>{{IDC_WRITE_ON, "524"},
                                                                                    {IDC_WRITE_OFF, "525"},
                                                                                    {IDC_TOGGLE, "526"},
                                                                                    {IDC_SET_WORD, "527"},
                                                                                    {IDOK, "174"}})
        static_cast<QPushButton*>(GetDlgItem(id))->setText(Text(key));
    m_pBase->clear();
    // The order must match BaseDecimal = 0 and BaseHex = 1, because DoDataExchange uses the list
    // index directly as the base.
    m_pBase->addItems({Text("210514"), Text("210515")});
    if (m_pElements)
        FillCombos();
    if (!CScrollDialog::OnInitDialog())
        return false;
    SyncValueType();
    return true;
}

// Moves data without judging it and reports success in both directions; checking the value is left
// to CheckWordValue, so syncing the controls shows no message.
bool CDebugNewDlg::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        m_strValue = m_pValue->text();
        // currentIndex is -1 when nothing is chosen, and max turns that into 0, which is
        // BaseDecimal.
        m_nBase = std::max(0, m_pBase->currentIndex());
    } else {
        m_pValue->setText(m_strValue);
        m_pBase->setCurrentIndex(m_nBase);
    }
    return true;
}

void CDebugNewDlg::SetElements(const CSoftAddrMap* candidates, int selected) {
    m_pElements.reset();
    m_nSelected = selected;
    // With null the lists keep their old items, but no candidate stands behind them: FindCandidate
    // then returns null, and only writable addresses can still be sent.
    if (!candidates)
        return;
    m_pElements.reset(candidates->Clone());
    FillCombos();
    // The new value has to reach the edit box first, because SyncValueType starts with
    // UpdateData(true) and would otherwise replace it with the box's old text.
    UpdateData(false);
    SyncValueType();
}

// Needs m_pElements to be set; both callers test for that.
void CDebugNewDlg::FillCombos() {
    m_pBitElement->clear();
    m_pWordElement->clear();
    m_strValue.clear();
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    int displayType = 0;
    CResourceCenter::GetData(u"DisplayType"_qs, displayType);
    int bitSelection = -1;
    int wordSelection = -1;
    bool hex = false;
    for (int i = 0; i < m_pElements->GetCount(); ++i) {
        // The map is read through its numeric text keys, so i is also the index that m_nSelected
        // refers to. A missing key gives null and is passed over.
        tagSoftAddr* entry = m_pElements->Find(QString::number(i));
        if (!entry || entry->m_bSkip || entry->m_bNoFixedAddr)
            continue;
        // Only plain addresses go through the write tests; a variable is accepted under its name.
        if (!entry->IsVariable()) {
            // The copy keeps the canonical form of the address.
            if (!CheckAndFormatElemAddr(entry->m_strName) ||
                !CanForceOrWrite(DecimalName(entry->m_strName), 0) ||
                (hardware && hardware->IsReadOnlyElement(entry->m_strName)))
                continue;
        }
        // Pointers are not offered in the lists. FindCandidate does not skip them, though, so a
        // pointer can still be written by typing its name.
        if (entry->m_nDataType == ZQM_DATA_POINTER)
            continue;
        if (entry->m_nDataType == ZQM_DATA_BOOL) {
            // A bit name is listed once. The selection below is therefore looked up by name, since
            // the selected candidate may share an item added for an earlier one.
            if (m_pBitElement->findText(entry->m_strName, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                m_pBitElement->addItem(entry->m_strName);
            if (i == m_nSelected)
                bitSelection =
                    m_pBitElement->findText(entry->m_strName, Qt::MatchExactly | Qt::MatchCaseSensitive);
            continue;
        }
        // The data type travels with the item, and SyncValueType reads it back from there.
        m_pWordElement->addItem(entry->m_strName, entry->m_nDataType);
        // The first usable word supplies the value until the preselected one replaces it. With
        // words at 1, 3 and 5 and m_nSelected 3, entry 1 sets the value, entry 3 overrides it and
        // entry 5 is skipped.
        if (wordSelection >= 0 && i != m_nSelected)
            continue;
        wordSelection = m_pWordElement->count() - 1;
        QString value = entry->m_strValue.trimmed();
        if (entry->m_nDataType == ZQM_DATA_ANY)
            value = PointerDisplayText(value);
        if (entry->m_nDataType != ZQM_DATA_STRING) {
            // Strings are kept out of this branch, because for them NULL or lower-case letters can
            // be real content.
            if (value == u"NULL")
                value = QStringLiteral("0");
            // For an ANY entry the declared type decides the hexadecimal format, as its own type
            // says nothing about the value behind it.
            const int shownType =
                entry->m_nDataType == ZQM_DATA_ANY ? entry->m_nDeclType : entry->m_nDataType;
            if (displayType != 0 && shownType != ZQM_DATA_STRING)
                g_FormatDecToHex(value, shownType);
            value = value.toUpper();
            // Once a value came in hexadecimal, the base stays hexadecimal.
            hex = hex || value.startsWith(u"16#") || value.startsWith(u"0X");
        }
        m_strValue = value;
    }
    // On an empty list index 0 selects nothing and the current index stays -1, a case
    // SyncValueType tests for.
    m_pBitElement->setCurrentIndex(bitSelection >= 0 ? bitSelection : 0);
    m_pWordElement->setCurrentIndex(wordSelection >= 0 ? wordSelection : 0);
    m_nBase = hex ? BaseHex : BaseDecimal;
    m_pBase->setCurrentIndex(m_nBase);
}

void CDebugNewDlg::SyncValueType() {
    UpdateData(true);
    const int index = m_pWordElement->currentIndex();
    // Typed text that differs from the current item has no known type, so the type list stays as
    // the user left it.
    if (index < 0 || m_pWordElement->itemText(index) != m_pWordElement->currentText())
        return;
    QString type;
    switch (m_pWordElement->itemData(index).toInt()) {
    case ZQM_DATA_WORD:
    case ZQM_DATA_INT:
        type = u"INT"_qs;
        break;
    case ZQM_DATA_DWORD:
    case ZQM_DATA_DINT:
    case ZQM_DATA_POINTER:
        type = u"DINT"_qs;
        break;
    case ZQM_DATA_ANY:
        // The value text is the only hint for an ANY entry: 3.5 selects REAL and 35 selects DINT.
        type = m_strValue.contains(u'.') ? u"REAL"_qs : u"DINT"_qs;
        break;
    case ZQM_DATA_REAL:
        type = u"REAL"_qs;
        break;
    case ZQM_DATA_STRING:
        type = u"STRING"_qs;
        break;
    default:
        break;
    }
    if (!type.isEmpty())
        m_pType->setCurrentIndex(m_pType->findText(type));
    m_pValue->selectAll();
}

// Works on m_strValue and m_nBase, so the caller has to run UpdateData(true) first. A string
// passes unchanged, even when empty or padded with spaces.
bool CDebugNewDlg::CheckWordValue(QString& value) const {
    const int type = CDebugDlg::GetTypeCode(m_pType->currentText());
    if (type == ZQM_DATA_STRING) {
        value = m_strValue;
        return true;
    }
    QString text = m_strValue.trimmed().toUpper();
    bool hex = m_nBase == BaseHex;
    // A prefix overrides the base list: 0x1F entered with the decimal base becomes 1F and is read
    // as 31.
    for (const char16_t* prefix : {u"16#", u"0X"}) {
        if (text.startsWith(QStringView(prefix))) {
            text = text.mid(QStringView(prefix).size());
            hex = true;
            break;
        }
    }
    if (text.isEmpty())
        return Refuse("210428");
    if (type != ZQM_DATA_INT && type != ZQM_DATA_DINT && type != ZQM_DATA_REAL) {
        value = text;
        return true;
    }
    double number = 0;
    const bool isNumber = hex ? IsNumber16String(text, number) : IsNumberString(text, number);
    // A number with a decimal point is refused for the integer types, so 2.5 is accepted for REAL
    // but not for INT.
    if (!isNumber || (type != ZQM_DATA_REAL && text.contains(u'.')))
        return Refuse("210426");
    if (type == ZQM_DATA_REAL) {
        value = TransFloatToString(static_cast<float>(ReadReal(text)), -1);
        return true;
    }
    // A hexadecimal number is the bit pattern of the type: 16#FFFF is -1 as an INT.
    const double span = type == ZQM_DATA_INT ? 65536.0 : 4294967296.0;
    if (hex && number >= span / 2 && number < span)
        number -= span;
    const QString name = m_pWordElement->currentText().trimmed();
    if (const auto refusal = CheckIntegerRange(name, number, type, theApp.GetHardwareDobrin()))
        return Refuse(refusal->key, refusal->text);
    value = QString::number(qint64(number));
    return true;
}

// Returns a copy, so setting a value on it leaves the dialog's own list alone. On failure key
// holds the last key tried, so callers must test the pointer and not the key.
std::unique_ptr<tagSoftAddr> CDebugNewDlg::FindCandidate(const QString& name, QString& key) const {
    if (!m_pElements)
        return nullptr;
    for (int i = 0; i < m_pElements->GetCount(); ++i) {
        key = QString::number(i);
        const tagSoftAddr* entry = m_pElements->Find(key);
        if (entry && !entry->m_bSkip && entry->m_strName == name)
            return std::make_unique<tagSoftAddr>(*entry);
    }
    return nullptr;
}

void CDebugNewDlg::SendWrite(std::unique_ptr<tagSoftAddr> entry, const QString& key) {
    // A copied candidate brings its force state and flag along; both are reset before the entry is
    // sent.
    entry->m_nForceState = FORCE_NONE;
    entry->m_nFlag = 0;
    auto* map = new CSoftAddrMap;
    // release() hands the entry to the map, and OctToDec has to run after it because it works on
    // the map's content. This code keeps no pointer to either once SendElementList has the map.
    map->SetAt(key, entry.release());
    map->OctToDec();
    CMainFrame::SendElementList(CMD_WRITE_ELEMS, map);
}

void CDebugNewDlg::WriteBit(bool on) {
    QString name = m_pBitElement->currentText();
    QString key;
    std::unique_ptr<tagSoftAddr> entry;
    if (IsWritableAddress(name)) {
        // A fresh entry takes its key from the address itself, whereas a candidate keeps the key
        // it has in the dialog's map.
        entry = std::make_unique<tagSoftAddr>(name, 0, QString(), ZQM_DATA_BOOL, 0);
        key = entry->GetKey();
    } else if (entry = FindCandidate(name, key); !entry || entry->m_nDataType != ZQM_DATA_BOOL) {
        return;
    }
    entry->m_strValue = on ? u"ON"_qs : u"OFF"_qs;
    SendWrite(std::move(entry), key);
}

void CDebugNewDlg::OnWriteOn() {
    // The last state asked for is remembered, so an invert after ON writes OFF.
    m_bToggle = true;
    WriteBit(true);
}

void CDebugNewDlg::OnWriteOff() {
    m_bToggle = false;
    WriteBit(false);
}

// Inverts the remembered state, not one read from the controller: in a new dialog m_bToggle is
// false, so the first press writes ON.
void CDebugNewDlg::OnToggleBit() {
    m_bToggle = !m_bToggle;
    WriteBit(m_bToggle);
}

void CDebugNewDlg::OnSetWord() {
    UpdateData(true);
    QString name = m_pWordElement->currentText().trimmed();
    const int type = CDebugDlg::GetTypeCode(m_pType->currentText());
    QString value;
    // The value is checked before the element, so a bad value brings its message even when the
    // element could not be written.
    if (!CheckWordValue(value))
        return;
    QString key;
    std::unique_ptr<tagSoftAddr> entry;
    if (IsWritableAddress(name)) {
        // A plain address takes no text; strings can be written to candidates only.
        if (type == ZQM_DATA_STRING)
            return;
        entry = std::make_unique<tagSoftAddr>(name, 0, QString(), type, 0);
        key = entry->GetKey();
    } else {
        entry = FindCandidate(name, key);
        if (!entry)
            return;
        // A pointer is written as its address, the value behind it as any type, anything else as itself.
        const int own = entry->m_nDataType;
        // PlainType makes a WORD candidate match the list's INT, while the same candidate with
        // DINT is turned away without a message.
        const bool fits =
            own == ZQM_DATA_POINTER ? type == ZQM_DATA_DINT : own == ZQM_DATA_ANY || PlainType(own) == type;
        if (!fits)
            return;
        // Behind an ANY entry a REAL goes out as the integer text of g_FloatToInt's result; other
        // REAL targets keep the number text from CheckWordValue.
        if (own == ZQM_DATA_ANY && type == ZQM_DATA_REAL)
            value = QString::number(g_FloatToInt(static_cast<float>(ReadReal(value))));
    }
    entry->m_strValue = value;
    SendWrite(std::move(entry), key);
}

bool CDebugNewDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter writes from the value box alone. Returning true for the other controls
            // swallows the key, so it cannot press a button or close the dialog.
            if (watched == m_pValue)
                OnSetWord();
            return true;
        }
    }
    return CScrollDialog::eventFilter(watched, event);
}

void CDebugNewDlg::OnOK() {
    if (GetSetElementDialog() == this)
        CloseSetElementDialog();
    else
        CScrollDialog::OnOK();
}

void CDebugNewDlg::OnCancel() {
    if (GetSetElementDialog() == this)
        CloseSetElementDialog();
    else
        CScrollDialog::OnCancel();
}

void RegisterDebugNewDialog() {
    RegisterSetElementDialog(
        [](int mode, CSoftAddrMap& candidates, int selected, QWidget* existing) -> QWidget* {
            // The cast gives null when no window exists or it has another class, and then a new
            // dialog is built. An open one is refilled in place and keeps its toggle state.
            if (auto* open = qobject_cast<CDebugNewDlg*>(existing)) {
                open->SetElements(&candidates, selected);
                open->raise();
                open->activateWindow();
                return open;
            }
            auto* dialog = new CDebugNewDlg(mode, &candidates, selected);
            dialog->show();
            return dialog;
        });
    // The ladder view opens it through the dialog registry, with the preselected operand's index.
    RegisterDialog(dialogkey::kSetElement, [](DialogArgs& args) {
        // An empty map stands in for missing elements, because the call below needs a map to refer
        // to.
        const std::unique_ptr<CSoftAddrMap> candidates(args.elements ? args.elements->Clone()
                                                                     : new CSoftAddrMap);
        ShowSetElementDialog(args.mode, *candidates, args.results.value(u"selected"_qs).toInt());
        // The dialog is shown without waiting for it, so this result does not tell what the user
        // did.
        return int(CScrollDialog::IDOK);
    });
}
