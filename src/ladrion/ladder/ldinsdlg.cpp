/*
 * Lets the user compose one instruction line. Choosing a group fills the name box, choosing a name
 * fills the grid with operand rows, and OK joins the name and the values into a line that is
 * checked and handed to the document. The grid is also the working state: values, required marks
 * and directions are read back from its cells. m_strCurrent is the name whose operands are loaded.
 * Names go through g_fConvertString with 1 for display and with 0 for looking them up. Typing in
 * the name box filters its list until the drop-down closes.
 */
#include "ladrion/ladder/ldinsdlg.h"

#include "baslet/core/languagetext.h"
#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/ladder/kindnames.h"
#include "ladrion/ladder/ldcheckreport.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/ldelemselectdlg.h"
#include "ladrion/ladder/ldgridcompletion.h"
#include "ladrion/ladder/ldoperandtext.h"
#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/ladder/ldelement.h"
#include "baslet/widgets/flexgrid.h"
#include "compiler/compilerinterfaces.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString kGroupPath = QStringLiteral("//INSTRUCTION_DESC/INSTRUCTTYPE/instruct");
constexpr int kCompareGroup = 1;
// Group 0 stands for every application instruction and lists none of its own: it gathers the members of
// the other groups but the basic, comparison and output instructions.
constexpr int kAllApplicationGroup = 0;
constexpr int kNotApplicationGroups[] = {kCompareGroup, 2, 40};
constexpr int kVLineKind = CLDElement::VLine;
// An operand of this data type shows STRING in the kinds column instead of a list made from its
// mask.
constexpr quint32 kAnyStringType = 0xFFFF;

// The model descriptions give captions and operand texts as language keys; other texts stand as they are.
QString ModelText(const QString& text) {
    // An empty text is returned as it is, without a look-up.
    return text.isEmpty() ? text : g_language.GetString(text, 1);
}

// The name box: editable, and it tells when its drop-down closes.
class CNameCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set by the dialog's constructor; while it is empty, closing the list reports nothing.
    std::function<void()> onCloseUp;

    // The close-up is reported after the pick that closed the list has reached the box, as the list
    // hides before it hands the chosen entry on.
    void hidePopup() override {
        // Read before the base call, which hides the list. hidePopup can also be called when no
        // list is open, and that must not count as a close-up.
        const bool wasShown = view()->isVisible();
        QComboBox::hidePopup();
        if (wasShown && onCloseUp)
            QMetaObject::invokeMethod(
                this, [this] { onCloseUp(); }, Qt::QueuedConnection);
    }
};

} // namespace

// Builds the controls and connects them. Texts, groups and the preset line follow in OnInitDialog.
CLDInsDlg::CLDInsDlg(CLDDoc* document, IInstructionDobrin* instructions, int mode, const QString& line,
                     QWidget* parent)
    : CScrollDialog(IDD, parent), m_pDoc(document), m_pInstructions(instructions), m_nMode(mode),
      m_strLine(line) {
    QWidget* client = GetClient();
    // Stores the control id as object name and returns the pointer with its own type, so that it
    // can wrap the creation of any control.
    const auto named = [](auto* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    auto* groupLabel = named(new QLabel(client), IDC_GROUP_LABEL);
    m_pGroup = named(new QComboBox(client), IDC_GROUP);
    auto* nameLabel = named(new QLabel(client), IDC_NAME_LABEL);
    auto* names = new CNameCombo(client);
    m_pName = named(names, IDC_NAME);
    m_pName->setEditable(true);
    // Typed text is a filter and must not become an entry of the list when Enter is pressed.
    m_pName->setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completion would compete with the filtered drop-down of OnNameEditChange for the
    // typed text.
    m_pName->setCompleter(nullptr);
    m_pName->setMaxVisibleItems(20);
    m_pHelp = named(new QToolButton(client), IDC_HELP);
    m_pHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    auto* descriptionLabel = named(new QLabel(client), IDC_DESCRIPTION_LABEL);
    m_pDescription = named(new QPlainTextEdit(client), IDC_DESCRIPTION);
    m_pDescription->setReadOnly(true);
    m_pDescription->setMaximumHeight(m_pDescription->fontMetrics().height() * 4);
    m_pGrid = named(new CVSFlexGrid(client), IDC_GRID);
    auto* ok = named(new QPushButton(client), IDOK);
    ok->setDefault(true);
    auto* cancel = named(new QPushButton(client), IDCANCEL);

    auto* layout = new QGridLayout(client);
    layout->addWidget(groupLabel, 0, 0);
    layout->addWidget(m_pGroup, 0, 1);
    layout->addWidget(nameLabel, 0, 2);
    layout->addWidget(m_pName, 0, 3);
    layout->addWidget(m_pHelp, 0, 4);
    layout->addWidget(descriptionLabel, 1, 0);
    layout->addWidget(m_pDescription, 1, 1, 1, 4);
    layout->addWidget(m_pGrid, 2, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 0, 1, 5);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(2, 1);
    client->resize(620, 330);

    // The local table is fetched from the document on each request, so the completion does not
    // keep a pointer to it. Without a document there is no list.
    m_pCompletion = new CGridCompletion(this, m_pGrid, ColValue,
                                        [this] { return m_pDoc ? m_pDoc->GetLVTList() : nullptr; });

    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_pHelp, &QToolButton::clicked, this, [this] { OnHelpButton(); });
    // activated is sent for a user's choice and not for an index set by code, so filling the boxes
    // does not run these handlers.
    connect(m_pGroup, &QComboBox::activated, this, [this] { OnGroupSelChange(); });
    connect(m_pName, &QComboBox::activated, this, [this] { OnNameSelChange(); });
    // textEdited is not sent for text set by code. OnNameEditChange can therefore write to the
    // field without calling itself.
    connect(m_pName->lineEdit(), &QLineEdit::textEdited, this, &CLDInsDlg::OnNameEditChange);
    names->onCloseUp = [this] { OnNameCloseUp(); };
    // Typing goes on in the name field while its drop-down shows the matching names.
    m_pName->view()->installEventFilter(this);
    m_pGrid->viewport()->installEventFilter(this);

    connect(m_pGrid, &CVSFlexGrid::DblClick, this, [this] { OnGridDblClick(); });
}

CLDInsDlg::~CLDInsDlg() = default;

// The order matters: the grid must have its columns before a name is selected, and the groups must
// be loaded before the names. An opening line presets the name and then its operands.
bool CLDInsDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    if (GetKindName(0).isEmpty())
        SetConstantKindName(Text("210569"));
    setWindowTitle(m_strCaption);
    m_pHelp->setToolTip(Text("210570"));
    const struct {
        int id;
        const char* key;
    } texts[] = {{IDC_GROUP_LABEL, "451"}, {IDC_NAME_LABEL, "452"}, {IDC_DESCRIPTION_LABEL, "453"}};
    for (const auto& t : texts)
        static_cast<QLabel*>(GetDlgItem(t.id))->setText(Text(t.key));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    SetupGrid();

    const qsizetype blank = m_strLine.indexOf(u' ');
    // The first blank separates name and operands: "MOV D0 D1" gives "MOV" and "D0 D1". A line
    // without a blank is all name.
    m_strInitName = (blank < 0 ? m_strLine : m_strLine.left(blank)).toUpper();
    m_strInitOperands = blank < 0 ? QString() : m_strLine.mid(blank + 1);
    // A mode other than 0 restricts the dialog to the comparison instructions.
    if (m_nMode != 0)
        LoadCompareGroup();
    else
        LoadGroups();
    if (m_pGroup->count() > 0) {
        // Setting the index by code does not send activated, so the names are loaded by hand.
        m_pGroup->setCurrentIndex(0);
        LoadNames();
    }
    if (!m_strInitName.isEmpty()) {
        // Only the first group is searched: an instruction of another group is not preselected.
        const int found = m_pName->findText(g_fConvertString(m_strInitName, 1), Qt::MatchStartsWith);
        if (found >= 0) {
            m_pName->setCurrentIndex(found);
            OnNameSelChange();
            // Has to follow OnNameSelChange, which creates the operand rows and empties their
            // value cells.
            PresetOperands();
        }
    }
    return true;
}

void CLDInsDlg::SetupGrid() {
    // Only the header row exists at first; LoadOperands adds the operand rows.
    m_pGrid->SetRows(1);
    m_pGrid->SetColumnHeaders(Text("210997"));
    m_pGrid->SetCols(kColumns);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetEditable(CVSFlexGrid::EditKbd);
    ApplyColumnWidths();
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
}

void CLDInsDlg::ApplyColumnWidths() {
    const int width = m_pGrid->ClientWidth();
    // Each number is the part of the width a column gets. At 600 pixels the columns are 100, 60,
    // 60, 54, 100 and 150 wide, and the stretched last section takes the remaining 76.
    const int divisors[] = {6, 10, 10, 11, 6, 4};
    for (int col = 0; col < 6; ++col)
        m_pGrid->SetColWidth(col, width / divisors[col]);
}

void CLDInsDlg::LoadGroups() {
    QStringList types;
    QStringList captions;
    if (!m_pInstructions || !m_pInstructions->GetGroups(kGroupPath, types, captions))
        return;
    // Types and captions are parallel lists; the shorter one sets the limit. The type number is
    // kept as item data, from which LoadNames reads it.
    for (qsizetype i = 0; i < std::min(types.size(), captions.size()); ++i)
        m_pGroup->addItem(ModelText(captions[i]), types[i].toInt());
}

void CLDInsDlg::LoadCompareGroup() {
    QString caption;
    if (m_pInstructions && m_pInstructions->GetGroupCaption(kGroupPath, kCompareGroup, caption))
        m_pGroup->addItem(ModelText(caption), kCompareGroup);
    // The box is locked even if the caption could not be read, so the user cannot leave the
    // comparison group.
    m_pGroup->setEnabled(false);
}

// Collects the names of the selected group. The old names are removed first, so an early return
// leaves an empty list and not the names of the previous group.
void CLDInsDlg::LoadNames() {
    m_allNames.clear();
    m_sortedNames.clear();
    FillNameList({});
    m_strCurrent.clear();
    const QVariant type = m_pGroup->currentData();
    if (!m_pInstructions || !type.isValid() || type.toInt() == -1)
        return;
    QStringList groups{QString::number(type.toInt())};
    // The collecting group draws on the groups present in the box. With 0, 1, 2, 3, 5 and 40
    // listed, the names of 3 and 5 are gathered.
    if (type.toInt() == kAllApplicationGroup) {
        groups.clear();
        for (int i = 0; i < m_pGroup->count(); ++i) {
            const int other = m_pGroup->itemData(i).toInt();
            if (other != kAllApplicationGroup && !std::ranges::count(kNotApplicationGroups, other))
                groups << QString::number(other);
        }
    }
    QSet<QString> seen;
    for (const QString& group : std::as_const(groups)) {
        QStringList stored;
        QList<int> images;
        m_pInstructions->GetGroupInstructions(kGroupPath, group, stored, 0, images, 0);
        for (const QString& name : std::as_const(stored)) {
            const QString shown = g_fConvertString(name, 1);
            // Duplicates are judged by the display spelling: a name found in several groups, or
            // two stored names shown alike, appears once.
            if (!seen.contains(shown)) {
                seen.insert(shown);
                m_allNames << shown;
            }
        }
    }
    m_sortedNames = m_allNames;
    // The order ignores case, and the stable sort keeps names that differ only in case in the
    // order in which they were collected.
    std::stable_sort(m_sortedNames.begin(), m_sortedNames.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    FillNameList(m_sortedNames);
}

// Replaces the entries without sending signals. Adding to an empty combo box selects the first
// entry, so the index is set back to -1. The edit field is empty afterwards, and a caller that
// needs its text must write it again.
void CLDInsDlg::FillNameList(const QStringList& names) {
    m_bRefilling = true;
    const QSignalBlocker quiet(m_pName);
    m_pName->clear();
    m_pName->addItems(names);
    m_pName->setCurrentIndex(-1);
    m_bRefilling = false;
}

void CLDInsDlg::OnGroupSelChange() {
    // Forgetting the current name makes OnNameSelChange load the operands again even if the same
    // name is picked in the new group.
    m_strCurrent.clear();
    m_pDescription->clear();
    m_pGrid->SetRows(1);
    LoadNames();
}

// Narrows the list to the names that match the typed text and opens it. An empty result does not
// open the drop-down.
void CLDInsDlg::OnNameEditChange(const QString& text) {
    FillNameList(FilterNames(m_sortedNames, text));
    m_pName->setEditText(text);
    if (m_pName->count() > 0 && !m_pName->view()->isVisible())
        m_pName->showPopup();
    // The text is written once more after opening the drop-down, so that what the user typed
    // stands whatever the opening did to the field.
    m_pName->setEditText(text);
    m_pName->lineEdit()->setCursorPosition(static_cast<int>(text.size()));
    m_pName->unsetCursor();
    // Tells OnNameCloseUp that the box holds a filtered list, which has to be replaced by the full
    // one.
    m_bFilterActive = true;
}

// Ends a filtered search: settles on a name, loads its operands and restores the full list. A list
// that was opened without typing is left to the activated signal.
void CLDInsDlg::OnNameCloseUp() {
    if (!m_bFilterActive || m_bRefilling)
        return;
    m_bFilterActive = false;
    const QString typed = m_pName->currentText();
    // If the user closed the list without picking, the first match is taken.
    if (m_pName->count() > 0 && m_pName->currentIndex() < 0) {
        const QSignalBlocker quiet(m_pName);
        m_pName->setCurrentIndex(0);
    }
    // The index belongs to the filtered list and is lost with the refill, so the name itself is
    // kept. OnNameSelChange also needs that index and must run before the refill.
    const QString selected =
        m_pName->currentIndex() >= 0 ? m_pName->itemText(m_pName->currentIndex()) : QString();
    OnNameSelChange();
    FillNameList(m_sortedNames);
    const QSignalBlocker quiet(m_pName);
    // The name is looked up again in the full list, where it has another index. If nothing
    // matched, the typed text is put back.
    if (!selected.isEmpty())
        m_pName->setCurrentIndex(m_pName->findText(selected, Qt::MatchFixedString));
    else
        m_pName->setEditText(typed);
    m_pName->lineEdit()->selectAll();
}

void CLDInsDlg::OnNameSelChange() {
    const int index = m_pName->currentIndex();
    if (index < 0)
        return;
    const QString name = m_pName->itemText(index).toUpper();
    // Choosing the loaded name again must not reload it, as LoadOperands would wipe the values
    // already entered. It also prevents a second load when a pick is followed by the close-up.
    if (name == m_strCurrent)
        return;
    m_strCurrent = name;
    LoadOperands(g_fConvertString(name, 0));
}

// Reads the operand descriptions of an instruction and rebuilds the grid from them. The member
// lists run parallel, indexed by operand, and the number of masks decides the number of operands.
// The other lists may be shorter, which is why they are read with value().
void CLDInsDlg::LoadOperands(const QString& stored) {
    m_masks.clear();
    m_dataTypes.clear();
    m_directions.clear();
    m_optional.clear();
    m_descriptions.clear();
    m_names.clear();
    if (m_pInstructions) {
        const QString path = InstructionOperandPath(stored);
        QList<quint32> indexMasks;
        m_pInstructions->GetOperandInputTypes(path, m_masks, indexMasks);
        m_pInstructions->GetOperandTypes(path, m_dataTypes, m_directions, &m_optional);
        m_pInstructions->GetOperandTexts(path, m_descriptions, m_names);
        for (QString& text : m_descriptions)
            text = ModelText(text);
        for (QString& text : m_names)
            text = ModelText(text);
    }
    const auto count = static_cast<int>(m_masks.size());
    QString description;
    if (m_pInstructions)
        m_pInstructions->GetDescription(stored, description, 0);
    description = ModelText(description);
    // Most instructions have no description in the model: their syntax tells what they take.
    if (description.isEmpty()) {
        description = m_strCurrent;
        for (int operand = 0; operand < count; ++operand)
            description += u" ["_qs +
                           OperandLabel(m_names.value(operand), m_descriptions.value(operand), operand + 1) +
                           u']';
    }
    m_pDescription->setPlainText(description);
    const bool asc = stored.compare(u"ASC", Qt::CaseInsensitive) == 0;
    // ASC shows at most two rows, its first operand as a string and its last one. With nine
    // operands, row 1 stands for operand 0 and row 2 for operand 8.
    const int rows = asc ? std::min(count, 2) : count;
    m_pGrid->SetRows(1 + rows);
    for (int row = 1; row <= rows; ++row) {
        // Rows are reused from one instruction to the next, so an old value has to be cleared.
        m_pGrid->SetTextMatrix(row, ColValue, QString());
        if (asc)
            FillOperandRow(row, row == 1 ? 0 : count - 1,
                           row == 1 ? kStringDataType : m_dataTypes.value(count - 1));
        else
            FillOperandRow(row, row - 1, m_dataTypes.value(row - 1));
    }
    ColourGrid();
}

// Row and operand are separate arguments because they do not run in step for ASC. An operand
// missing from the lists gets direction 1 and counts as required.
void CLDInsDlg::FillOperandRow(int row, int operand, quint32 dataType) {
    const QString name = m_names.value(operand);
    m_pGrid->SetTextMatrix(row, ColName, OperandLabel(name, m_descriptions.value(operand), row));
    m_pGrid->SetTextMatrix(row, ColDirection, InstructionDirectionName(m_directions.value(operand, 1)));
    m_pGrid->SetTextMatrix(row, ColType, DataTypeWord(dataType));
    // The mark is more than display: BuildOperandText compares this cell with "*" to tell whether
    // a value is required.
    m_pGrid->SetTextMatrix(row, ColRequired,
                           m_optional.value(operand) == 0 ? QStringLiteral("*") : QString());
    m_pGrid->SetTextMatrix(row, ColKinds,
                           dataType == kAnyStringType
                               ? QStringLiteral("STRING")
                               : KindListText(m_masks.value(operand), SupportsVariables()));
    QString description;
    // Line breaks become blanks so that the description stays on one line of its cell.
    if (!name.isEmpty())
        description =
            QString(m_descriptions.value(operand)).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    m_pGrid->SetTextMatrix(row, ColDescription, description);
}

// An invalid QColor leaves the value column without a colour of its own. The other columns take
// the button colour, which sets them apart as not editable.
void CLDInsDlg::ColourGrid() {
    const QColor face = palette().color(QPalette::Button);
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        for (int col = 0; col < kColumns; ++col) {
            m_pGrid->SetCellAlignment(row, col, Qt::AlignLeft | Qt::AlignVCenter);
            m_pGrid->SetCellBackColor(row, col, col == ColValue ? QColor() : face);
        }
    }
}

void CLDInsDlg::PresetOperands() {
    // OnInitDialog finds the name by its beginning, so a longer name may have been selected. The
    // operands are filled in only if the names are equal.
    if (m_strInitOperands.isEmpty() || m_strInitName != m_strCurrent)
        return;
    const QStringList values = PresetValues(m_strInitOperands);
    // Value k goes into row k + 1, below the header. Surplus values are dropped, and rows without
    // a value stay empty.
    for (int k = 0; k < values.size() && k + 1 < m_pGrid->Rows(); ++k)
        m_pGrid->SetTextMatrix(k + 1, ColValue, values[k]);
}

// A double click in the value column opens the editor; one in the kinds column opens the element
// selection, except for a POINTER operand.
void CLDInsDlg::OnGridDblClick() {
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    // Row 0 is the header, and a negative row means that the click hit no row.
    if (row <= 0)
        return;
    if (col == ColValue) {
        // EditCell takes no position, so the clicked cell is made the current one first.
        m_pGrid->SetRow(row);
        m_pGrid->SetCol(col);
        m_pGrid->EditCell();
    } else if (col == ColKinds && m_pGrid->TextMatrix(row, ColType) != u"POINTER") {
        // The selection dialog counts from 0, without the header row. The cell is changed only
        // when that dialog is confirmed.
        CLDElemSelectDlg select(m_pInstructions, m_strCurrent, row - 1, this);
        if (select.DoModal() == IDOK)
            m_pGrid->SetTextMatrix(row, ColValue, select.GetResult());
    }
}

CLDFindElemDlg* CLDInsDlg::GetCompletion() const {
    return m_pCompletion->GetList();
}

void CLDInsDlg::CloseCompletion() {
    m_pCompletion->Close();
}

void CLDInsDlg::ShowCompletion(const QString& text) {
    m_pCompletion->Show(text);
}

void CLDInsDlg::OnSymbolPicked(const QString& symbol) {
    m_pCompletion->OnSymbolPicked(symbol);
}

bool CLDInsDlg::eventFilter(QObject* watched, QEvent* event) {
    // The columns share the grid's width as it is once laid out and whenever it changes.
    if (watched == m_pGrid->viewport() && event->type() == QEvent::Resize)
        ApplyColumnWidths();
    if (watched == m_pName->view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Control characters are not printable, so Enter, Escape and the arrow keys stay with the
        // list for moving and picking.
        const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (typing || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            // The forwarded key edits the name field and so leads to OnNameEditChange. Returning
            // true keeps the list from using the same key for its own search.
            QCoreApplication::sendEvent(m_pName->lineEdit(), event);
            return true;
        }
        return false;
    }
    return CScrollDialog::eventFilter(watched, event);
}

// Reads the grid back into operand entries. When asked, it appends one direction per row,
// including rows without a value, so that the directions keep the order of the rows.
QString CLDInsDlg::BuildOperandText(QList<quint32>* directions) const {
    QList<OperandEntry> operands;
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        operands.append({m_pGrid->TextMatrix(row, ColValue), m_pGrid->TextMatrix(row, ColRequired) == u"*"});
        if (directions)
            directions->append(DirectionNumber(m_pGrid->TextMatrix(row, ColDirection)));
    }
    // The leading :: is needed: without it the name would resolve to this member and not to the
    // free function.
    return ::BuildOperandText(operands);
}

// Takes the line through its stages: name, vertical line, declarations, check and placement. A
// stage that fails moves the focus to the field concerned and leaves the dialog open with its
// entries.
void CLDInsDlg::OnOK() {
    CloseCompletion();
    // Text still in the open cell editor has to reach its cell before the cells are read below.
    m_pGrid->FinishEditing();
    const QString name = m_pName->currentText().trimmed();
    if (m_pName->findText(name, Qt::MatchStartsWith) < 0) {
        platform::MessageBoxByKey(QStringLiteral("210176"), platform::MB_OK | platform::MB_ICONWARNING);
        m_pName->setFocus();
        return;
    }
    const QString stored = g_fConvertString(name, 0);
    int kind = -1;
    // A vertical line has no operands to check, so it is inserted directly and the dialog closes.
    if (m_pInstructions && m_pInstructions->GetElemType(stored, kind, 0) && kind == kVLineKind) {
        if (m_pDoc)
            m_pDoc->InsertVLine();
        CScrollDialog::OnOK();
        return;
    }
    QList<quint32> directions;
    const QString operands = BuildOperandText(&directions);
    // Without operands the line is the bare name, with no blank behind it.
    const QString line = operands.isEmpty() ? stored : stored + u' ' + operands;
    // A declaration the user refused leaves the line unplaced, as the CALL dialog does.
    if (SupportsVariables() && DefineLineVariables(line, m_pDoc, 1) > 1) {
        m_pGrid->setFocus();
        return;
    }
    // No result means that the line did not pass the check; the user can correct the operands and
    // try again.
    const std::unique_ptr<tagCheckResult> result = CheckInstructionLine(::GetILVerifier(true), line);
    if (!result) {
        m_pGrid->setFocus();
        return;
    }
    // The parameter kinds of the check are replaced by the directions shown in the grid, one for
    // each row.
    result->lstParamKinds.clear();
    for (const quint32 direction : std::as_const(directions))
        result->lstParamKinds.append(direction);
    result->bKeep = 1;
    // The dialog closes only once the document has accepted the result; otherwise the grid gets
    // the focus for another try.
    if (m_pDoc && m_pDoc->ShowCheckResult(result.get())) {
        CScrollDialog::OnOK();
        return;
    }
    m_pGrid->setFocus();
}

void CLDInsDlg::OnCancel() {
    // The completion list is hidden before the dialog goes, here as in OnOK.
    CloseCompletion();
    CScrollDialog::OnCancel();
}

void CLDInsDlg::OnHelpButton() {
    // Help is looked up for the text in the field, which need not be a name from the list; an
    // empty field does nothing.
    const QString name = m_pName->currentText();
    if (!name.isEmpty())
        ShowHelpIndex(name);
}
