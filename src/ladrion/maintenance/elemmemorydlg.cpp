/*
 * Runs the dialog that shows a table of element memory and lets a person edit, import, export and
 * upload it. The values live in m_ElemData; the grid is a picture of them, refilled through
 * BuildGrid or FillRow after a change. View() gathers the dialog's settings for the elemmemory
 * functions, which do the layout and conversion. OnInitDialog loads the file and the stored
 * settings, and changes stay in memory until SaveTable writes both back.
 */
#include "ladrion/maintenance/elemmemorydlg.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/modelrecords.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"
#include "platform/widgets/waitcursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowsAbove = 10;
constexpr quint16 kFlagElemMemory = 0x8000;
constexpr quint16 kFlagCustomVars = 0x4000;
constexpr quint16 kFlagLongBlocks = 0x0200;
constexpr quint32 kVarAreaStart = 0x0E000000;
constexpr quint16 kAdvancedBigEndian = 0x20;
// Ten words of two bytes: the text one grid row holds.
constexpr int kTextBytes = 20;

QPushButton* Button(QWidget* parent, int id) {
    auto* button = WithControlId(new QPushButton(parent), id);
    // Enter never closes the dialog: no button is the default one.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds and lays out the controls; OnInitDialog adds captions and the loaded values. Later
// methods find a control by id through GetDlgItem and cast it to the type created here, so a type
// changed here must be changed in those casts too.
CElemMemoryDlg::CElemMemoryDlg(const QString& filePath, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strFilePath(filePath) {
    QWidget* client = GetClient();
    auto* area = WithControlId(new QComboBox(client), IDC_AREA);
    auto* dataType = WithControlId(new QComboBox(client), IDC_DATA_TYPE);
    dataType->addItems({u"INT"_qs, u"DINT"_qs, u"REAL"_qs});
    auto* display = WithControlId(new QComboBox(client), IDC_DISPLAY);
    auto* stringInput = WithControlId(new QCheckBox(client), IDC_STRING_INPUT);
    auto* oddAlign = WithControlId(new QCheckBox(client), IDC_ODD_ALIGN);
    auto* jump = WithControlId(new QLineEdit(client), IDC_JUMP);
    jump->setValidator(new QIntValidator(0, 9999999, jump));
    jump->installEventFilter(this);
    auto* range = WithControlId(new QLineEdit(client), IDC_RANGE);
    range->setReadOnly(true);
    auto* grid = WithControlId(new CVSFlexGrid(client), IDC_GRID);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);

    auto* choices = new QHBoxLayout;
    choices->addWidget(WithControlId(new QLabel(client), IDC_AREA_LABEL));
    for (QWidget* control : std::initializer_list<QWidget*>{area, dataType, display, stringInput, oddAlign})
        choices->addWidget(control);
    choices->addStretch();
    auto* place = new QHBoxLayout;
    place->addWidget(WithControlId(new QLabel(client), IDC_JUMP_LABEL));
    place->addWidget(jump);
    place->addWidget(range);
    place->addStretch();
    auto* buttons = new QHBoxLayout;
    for (int id : {int(IDC_UPLOAD), int(IDC_IMPORT), int(IDC_EXPORT)})
        buttons->addWidget(Button(client, id));
    buttons->addStretch();
    for (int id : {IDOK, IDCANCEL})
        buttons->addWidget(Button(client, id));
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(choices);
    layout->addLayout(place);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    client->resize(QSize(780, 520));

    connect(static_cast<QPushButton*>(GetDlgItem(IDOK)), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDCANCEL)), &QPushButton::clicked, this,
            [this] { OnCancel(); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_UPLOAD)), &QPushButton::clicked, this,
            &CElemMemoryDlg::OnUpload);
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_IMPORT)), &QPushButton::clicked, this,
            &CElemMemoryDlg::OnImport);
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_EXPORT)), &QPushButton::clicked, this,
            &CElemMemoryDlg::OnExport);
    // activated and clicked come from the user's action only, so the setCurrentIndex and
    // setChecked calls in OnInitDialog don't start these handlers before the grid is built.
    connect(area, &QComboBox::activated, this, &CElemMemoryDlg::OnAreaChanged);
    connect(dataType, &QComboBox::activated, this, &CElemMemoryDlg::OnDataTypeChanged);
    connect(display, &QComboBox::activated, this, &CElemMemoryDlg::OnDisplayChanged);
    connect(oddAlign, &QCheckBox::clicked, this, &CElemMemoryDlg::OnOddAlignChanged);
    connect(stringInput, &QCheckBox::clicked, this, [this](bool on) {
        m_bStringInput = on;
        OnEnterCell(); // the current cell's edit rule follows at once
    });
    connect(grid, &CVSFlexGrid::EnterCell, this, &CElemMemoryDlg::OnEnterCell);
    connect(grid, &CVSFlexGrid::BeforeEdit, this,
            [grid](int, int, bool& cancel) { cancel = grid->Editable() == CVSFlexGrid::EditNone; });
    connect(grid, &CVSFlexGrid::AfterEdit, this, &CElemMemoryDlg::OnAfterEdit);
    connect(grid, &CVSFlexGrid::DblClick, this, [grid] {
        if (grid->Editable() != CVSFlexGrid::EditNone)
            grid->EditCell();
    });
}

CVSFlexGrid* CElemMemoryDlg::Grid() const {
    return static_cast<CVSFlexGrid*>(GetDlgItem(IDC_GRID));
}

int CElemMemoryDlg::Area() const {
    // The list holds a prefix of D, M, R, W: its index is the area's number.
    return qMax(0, static_cast<QComboBox*>(GetDlgItem(IDC_AREA))->currentIndex());
}

// The area is read straight from its list, while the other settings come from members that a
// change handler must update before it redraws. Display index 1 is hex.
ElemMemoryView CElemMemoryDlg::View() const {
    ElemMemoryView view;
    view.area = Area();
    view.dataType = m_nDataType;
    view.hex = m_nDisplayFormat == 1;
    view.stringInput = m_bStringInput;
    view.oddAlign = m_bOddAlign;
    view.lowWordFirst = m_bLowWordFirst;
    return view;
}

// The order matters: the table and its settings are read first, then the area list is filled and
// its index set, because UpdateRange and BuildGrid depend on both.
bool CElemMemoryDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("211026"));
    static_cast<QLabel*>(GetDlgItem(IDC_AREA_LABEL))->setText(Text("347"));
    static_cast<QLabel*>(GetDlgItem(IDC_JUMP_LABEL))->setText(Text("584"));
    static_cast<QCheckBox*>(GetDlgItem(IDC_STRING_INPUT))->setText(Text("585"));
    static_cast<QCheckBox*>(GetDlgItem(IDC_ODD_ALIGN))->setText(Text("586"));
    static_cast<QComboBox*>(GetDlgItem(IDC_DISPLAY))->addItems({Text("210514"), Text("210515")});
    const struct {
        int id;
        const char* key;
    } buttons[] = {{IDC_UPLOAD, "210325"},
                   {IDC_IMPORT, "3966000"},
                   {IDC_EXPORT, "3966001"},
                   {IDOK, "62"},
                   {IDCANCEL, "63"}};
    for (const auto& button : buttons)
        static_cast<QPushButton*>(GetDlgItem(button.id))->setText(Text(button.key));

    CDataManageCenter* hub = theApp.GetDataCenter();
    const tagSysBlockInfo* settings = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    // Low word first needs a data center, support for the end mode, a settings block and a clear
    // 0x20 bit. If one of these fails, the first word of a pair counts as the high one.
    m_bLowWordFirst = hub && hub->IsSupportEndMode() && settings &&
                      (settings->AdvanceSetting.wValue & kAdvancedBigEndian) == 0;
    bool loaded = false;
    if (QFile::exists(m_strFilePath)) {
        loaded = m_ElemData.OpenElemMemory(m_strFilePath) != 0;
        // A damaged table opens empty; its file is replaced only when the person saves.
        if (!loaded)
            platform::MessageBoxByKey(u"3966002"_qs, platform::MB_OK | platform::MB_ICONWARNING,
                                      QDir::toNativeSeparators(m_strFilePath));
    }
    // The second argument is 1 when no table was read, either because the file is absent or
    // because it failed to open. OnUpload passes 0 after its own successful read.
    theApp.InitElemMemoryData(m_ElemData, loaded ? 0 : 1);
    m_bStringInput = m_ElemData.m_bStringInput != 0;
    m_bOddAlign = m_ElemData.m_bOddAlign != 0;
    // Stored numbers outside the lists are replaced: a data type of 7 becomes 0, INT, and a format
    // of 5 becomes 0.
    m_nDataType = m_ElemData.m_nDataType <= 2 ? int(m_ElemData.m_nDataType) : 0;
    m_nDisplayFormat = m_ElemData.m_nFormat == 1 ? 1 : 0;
    static_cast<QCheckBox*>(GetDlgItem(IDC_STRING_INPUT))->setChecked(m_bStringInput);
    static_cast<QCheckBox*>(GetDlgItem(IDC_ODD_ALIGN))->setChecked(m_bOddAlign);

    const int type = hub ? hub->GetElemMemoryType() : 0;
    auto* area = static_cast<QComboBox*>(GetDlgItem(IDC_AREA));
    area->addItems({u"D"_qs, u"M"_qs});
    // R comes before W so that the list index equals the area number Area() returns. ExportRows
    // uses the same thresholds.
    if (type > 1)
        area->addItem(u"R"_qs);
    if (type > 2)
        area->addItem(u"W"_qs);
    area->setCurrentIndex(int(m_ElemData.m_nAreaIndex) < area->count() ? int(m_ElemData.m_nAreaIndex) : 0);
    static_cast<QComboBox*>(GetDlgItem(IDC_DATA_TYPE))->setCurrentIndex(m_nDataType);
    static_cast<QComboBox*>(GetDlgItem(IDC_DISPLAY))->setCurrentIndex(m_nDisplayFormat);
    m_strElemType = elemmemory::AreaLetter(Area());
    UpdateRange();
    BuildGrid(true);
    return true;
}

// True reads the jump field into its member, false writes the jump number and the range out. An
// empty field reads as 0, since toUInt gives 0 for text that is no number.
bool CElemMemoryDlg::DoDataExchange(bool saveAndValidate) {
    auto* jump = static_cast<QLineEdit*>(GetDlgItem(IDC_JUMP));
    if (saveAndValidate) {
        m_nJumpNumber = jump->text().toUInt();
    } else {
        jump->setText(QString::number(m_nJumpNumber));
        static_cast<QLineEdit*>(GetDlgItem(IDC_RANGE))->setText(m_strRange);
    }
    return true;
}

// For 8000 elements in D the text is D0 - D7999; an area without elements shows an empty range.
// m_strElemType must already match the selected area.
void CElemMemoryDlg::UpdateRange() {
    const int count = m_ElemData.GetAreaSize(Area());
    m_strRange =
        count > 0 ? QStringLiteral("%1%2 - %1%3").arg(m_strElemType).arg(0).arg(count - 1) : QString();
    static_cast<QLineEdit*>(GetDlgItem(IDC_RANGE))->setText(m_strRange);
    // M shows ON or OFF whatever the type and format, so both choices are disabled there.
    const bool words = Area() != CElemMemoryData::AREA_M;
    GetDlgItem(IDC_DATA_TYPE)->setEnabled(words);
    GetDlgItem(IDC_DISPLAY)->setEnabled(words);
}

// Pass true when headers, widths or the number of columns may change, false when only cell texts
// do. OnEnterCell runs afterwards because the current cell may now show another element or lie
// outside the area. It can also overwrite m_nJumpNumber, so callers that need the old number save
// it first.
void CElemMemoryDlg::BuildGrid(bool columns) {
    elemmemory::FillGrid(*Grid(), View(), m_ElemData, columns, Text("210516"));
    OnEnterCell();
}

void CElemMemoryDlg::FillRow(int row) {
    elemmemory::FillGridRow(*Grid(), View(), m_ElemData, row);
}

// Sets the edit rule for the current cell and keeps the jump field in step with it. For a pair the
// number is that of its first element. The text column can be edited only while text input is on,
// and not in M.
void CElemMemoryDlg::OnEnterCell() {
    CVSFlexGrid* grid = Grid();
    const ElemMemoryView view = View();
    const int row = grid->Row();
    const int col = grid->Col();
    if (row >= 1 && col >= 1 && col < view.TextColumn() &&
        elemmemory::CellInArea(view, m_ElemData, row, col)) {
        m_nJumpNumber = unsigned(elemmemory::CellElement(view, row, col));
        static_cast<QLineEdit*>(GetDlgItem(IDC_JUMP))->setText(QString::number(m_nJumpNumber));
        grid->SetCellEdit(true, view.area == CElemMemoryData::AREA_M ? u"ON|OFF"_qs : QString());
        return;
    }
    grid->SetCellEdit(row >= 1 && col == view.TextColumn() && view.stringInput &&
                      view.area != CElemMemoryData::AREA_M);
}

// Writes a finished edit into m_ElemData, then redraws the row from it. The branches go by
// priority: text column, cells without an element, M, text input, then numbers, so ParseValue is
// reached only when text input is off.
void CElemMemoryDlg::OnAfterEdit(int row, int col) {
    const ElemMemoryView view = View();
    const QString typed = Grid()->TextMatrix(row, col);
    const int element = elemmemory::CellElement(view, row, col);
    if (col == view.TextColumn()) {
        QList<quint16> words = elemmemory::PackText(typed, kTextBytes);
        // Emptied text has to become ten zero words here, since PackText gives none and the old
        // text would stay. Shorter text writes just its own words: AB changes one word and leaves
        // the other nine.
        if (typed.isEmpty())
            words = QList<quint16>(kTextBytes / 2, 0);
        elemmemory::StoreWords(m_ElemData, view.area, 10 * (row - 1), words);
    } else if (element < 0) {
        return;
    } else if (view.area == CElemMemoryData::AREA_M) {
        m_ElemData.SetWord(view.area, element, typed == u"ON"_qs ? 1 : 0);
    } else if (view.stringInput) {
        // Text typed into a value cell is stored as characters, up to two bytes for INT and four
        // for a pair: 12 in an INT cell becomes 0x3231, not the number 12.
        elemmemory::StoreWords(m_ElemData, view.area, element,
                               elemmemory::PackText(typed, view.dataType == ElemMemoryView::INT ? 2 : 4));
    } else {
        quint32 value = 0;
        switch (elemmemory::ParseValue(view, typed, value)) {
        case elemmemory::ValueError::None:
            elemmemory::StoreValue(view, m_ElemData, element, value);
            break;
        case elemmemory::ValueError::Hex:
            platform::MessageBoxByKey(u"210861"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            break;
        case elemmemory::ValueError::Number:
            platform::MessageBoxByKey(u"210290"_qs, platform::MB_OK | platform::MB_ICONWARNING, typed);
            break;
        case elemmemory::ValueError::Range:
            // The ranges the set-element dialog names too.
            platform::MessageBoxByKey(view.dataType == ElemMemoryView::INT ? u"210429"_qs : u"210430"_qs,
                                      platform::MB_OK | platform::MB_ICONWARNING);
            break;
        }
    }
    // The row shows the image again: a refused entry its old value, a pair or a text its new words.
    FillRow(row);
    m_bModified = true;
}

// Selects the cell that holds element n and scrolls so that up to ten rows stay above it: element
// 250 in a word view is in row 26, and the top row becomes 16. Near the start the top row stops at
// the first row below the header.
void CElemMemoryDlg::JumpToElement(int n) {
    CVSFlexGrid* grid = Grid();
    const QPoint cell = elemmemory::JumpCell(View(), n);
    // An empty area has just the header row, so even element 0 has no cell to select.
    if (cell.y() >= grid->Rows())
        return;
    grid->Select(cell.y(), cell.x());
    grid->SetTopRow(qMax(cell.y() - kRowsAbove, grid->FixedRows()));
}

// activated also fires when the same area is picked again; the letter test then skips the refill,
// and only the jump to element 0 remains.
void CElemMemoryDlg::OnAreaChanged() {
    const QString letter = elemmemory::AreaLetter(Area());
    if (letter != m_strElemType) {
        m_strElemType = letter;
        UpdateRange();
        BuildGrid(true);
    }
    JumpToElement(0);
}

void CElemMemoryDlg::OnDataTypeChanged() {
    const int type = static_cast<QComboBox*>(GetDlgItem(IDC_DATA_TYPE))->currentIndex();
    if (type == m_nDataType)
        return;
    // BuildGrid can replace m_nJumpNumber through OnEnterCell, so the element is saved to be found
    // again in the new layout. Element 23 is in row 3, column 4 as INT, and in column 2 as DINT
    // without odd alignment, in the pair 22 and 23.
    const unsigned number = m_nJumpNumber;
    m_nDataType = type;
    BuildGrid(true);
    JumpToElement(int(number));
}

void CElemMemoryDlg::OnDisplayChanged() {
    const int format = static_cast<QComboBox*>(GetDlgItem(IDC_DISPLAY))->currentIndex();
    if (format == m_nDisplayFormat)
        return;
    // Hex and decimal use the same columns, so headers and widths are left alone.
    m_nDisplayFormat = format;
    BuildGrid(false);
}

void CElemMemoryDlg::OnOddAlignChanged() {
    m_bOddAlign = static_cast<QCheckBox*>(GetDlgItem(IDC_ODD_ALIGN))->isChecked();
    // The flag shifts pairs only, so single words need no redraw; the setting is still kept for a
    // later change to a wide type.
    if (!View().Wide())
        return;
    const unsigned number = m_nJumpNumber;
    BuildGrid(true);
    JumpToElement(int(number));
}

// Handles Enter in the jump field: the typed number is read and, if it lies inside the area, its
// cell is selected. Otherwise the selection stays. Returning true ends the key event here, so it
// does not reach the field or the dialog.
bool CElemMemoryDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GetDlgItem(IDC_JUMP) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DoDataExchange(true);
            if (m_nJumpNumber < unsigned(m_ElemData.GetAreaSize(Area())))
                JumpToElement(int(m_nJumpNumber));
            return true;
        }
    }
    return CScrollDialog::eventFilter(watched, event);
}

// Replaces the table with one fetched over the communication link. It stops at the first step that
// fails: confirmation, link information, feature flag, then the transfer into a temporary file.
// The values in m_ElemData are replaced only after that file has opened once in a separate table.
void CElemMemoryDlg::OnUpload() {
    if (platform::MessageBoxByKey(u"3996307"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    tagZQMInfo info;
    if (const int result = CommLink().GetZQMInfo(info); result != COMM_RESULT_DONE)
        return RefuseUpload(result);
    if (!info.HasFlag(kFlagElemMemory)) {
        platform::MessageBoxByKey(u"3996308"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    CDataManageCenter* hub = theApp.GetDataCenter();
    const QString folder = (hub ? hub->GetProjectPath() : QString()) + u"/Temp"_qs;
    QDir().mkpath(folder);
    tagElemMemoryFlag flag;
    flag.strFilePath = folder + u"/PLCELEM.elem"_qs;
    for (int area = CElemMemoryData::AREA_D; area <= CElemMemoryData::AREA_W; ++area) {
        const int count = m_ElemData.GetAreaSize(area);
        if (count <= 0)
            continue;
        // The range runs from 0 to the last element, so 8000 elements give 0 and 7999. Areas of
        // size 0 are skipped above, since count - 1 would be -1 and wrap to a huge unsigned
        // number.
        flag.areas[size_t(area)] = {true, 0, std::uint32_t(count - 1)};
        flag.areaSizes[size_t(area)] = std::uint32_t(count);
    }
    tagZqmCapability capability;
    // One word covers 16 units above kVarAreaStart, rounded up: 17 units need 2 words. The
    // comparison with the start comes first so that the subtraction can't go below zero.
    if (info.HasFlag(kFlagCustomVars) && hub && hub->IsSupportCustomVar() && theApp.GetHardwareDobrin() &&
        theApp.GetHardwareDobrin()->GetZqmCapability(capability) && capability.VarHold > kVarAreaStart)
        flag.nVarWords = (capability.VarHold - kVarAreaStart + 15) / 16;
    int result = COMM_RESULT_FAILED;
    bool read = false;
    {
        CWaitCursor wait;
        // A file left from an earlier upload must go first, or the exists check below could take
        // it for the new one.
        QFile::remove(flag.strFilePath);
        // Only an image that reads whole replaces the table: a failed read leaves it as it was.
        CElemMemoryData uploaded;
        result = CommLink().UploadElemMemoryWait(flag, info.HasFlag(kFlagLongBlocks) ? 158 : 70);
        // The && chain stops at the first failure: the file is opened into the local table as a
        // trial, and m_ElemData reads it only if that worked.
        read = result == COMM_RESULT_DONE && QFile::exists(flag.strFilePath) &&
               uploaded.OpenElemMemory(flag.strFilePath) && m_ElemData.OpenElemMemory(flag.strFilePath);
        QFile::remove(flag.strFilePath);
    }
    if (result != COMM_RESULT_DONE)
        return RefuseUpload(result);
    if (!read) {
        platform::MessageBoxByKey(u"3996310"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    theApp.InitElemMemoryData(m_ElemData, 0);
    m_bModified = true;
    BuildGrid(true);
    platform::MessageBoxByKey(u"210811"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Builds the reason in two steps: the message for the result code is formatted with a further
// text, and the outcome becomes the argument of the upload message.
void CElemMemoryDlg::RefuseUpload(int result) {
    const QString why =
        platform::FormatText(g_language.GetString(CErrorCenter::GetCommMsg(result)), Text("3996311"));
    platform::MessageBoxByKey(u"3996309"_qs, platform::MB_OK | platform::MB_ICONWARNING, why);
}

// Merges a CSV file into the table rather than replacing it: ImportRows overwrites the elements
// the file names and skips rows it can't read. A file that fails to load leaves the table
// untouched.
void CElemMemoryDlg::OnImport() {
    QString path;
    if (!g_ImportFile(this, path, u"Element.csv"_qs, u"csv"_qs, {{u"*.csv"_qs, u"*.csv"_qs}}))
        return;
    QList<tagCsvData> rows;
    if (!CCsvDataManager::LoadData(rows, path)) {
        platform::MessageBoxByKey(u"211024"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    elemmemory::ImportRows(m_ElemData, rows);
    m_bModified = true;
    BuildGrid(true);
    JumpToElement(0);
    platform::MessageBoxByKey(u"3996605"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Writes the values now in m_ElemData, whether or not they have been saved. A filter of 0 ends
// without a file.
void CElemMemoryDlg::OnExport() {
    QString path;
    const int filter =
        g_ExportFile(this, path, Text("210170"), u"Element.csv"_qs, u"csv"_qs, CsvFileFilters());
    if (filter == 0)
        return;
    CDataManageCenter* hub = theApp.GetDataCenter();
    // Without a data center the memory type is 0, so only D and M are exported.
    const QList<tagCsvData> rows = elemmemory::ExportRows(m_ElemData, hub ? hub->GetElemMemoryType() : 0,
                                                          Text("210936"), Text("210942"));
    const bool written = CCsvDataManager::SaveData(rows, path, filter == 1 ? 1 : 0) != 0;
    platform::MessageBoxByKey(written ? u"3996604"_qs : u"211023"_qs, platform::MB_OK);
}

// Copies the view settings into the table before saving, so OnInitDialog can restore them next
// time. The result tells OnOK whether the dialog may close.
bool CElemMemoryDlg::SaveTable() {
    m_ElemData.m_nAreaIndex = quint32(Area());
    m_ElemData.m_nDataType = quint32(m_nDataType);
    m_ElemData.m_nFormat = quint32(m_nDisplayFormat);
    m_ElemData.m_bStringInput = m_bStringInput ? 1 : 0;
    m_ElemData.m_bOddAlign = m_bOddAlign ? 1 : 0;
    if (m_ElemData.SaveElemMemory(m_strFilePath))
        return true;
    // The table stays open with its values rather than close with them unsaved.
    platform::MessageBoxByKey(u"3966003"_qs, platform::MB_OK | platform::MB_ICONERROR,
                              QDir::toNativeSeparators(m_strFilePath));
    return false;
}

// An open cell editor is finished before saving; otherwise the text still in it would miss the
// file.
void CElemMemoryDlg::OnOK() {
    if (Grid()->IsEditing())
        Grid()->FinishEditing();
    if (SaveTable())
        CScrollDialog::OnOK();
}

// Asks only when m_bModified is set, which a change of view settings alone does not do. Yes goes
// through OnOK, so a failed save keeps the dialog open; No closes without writing, and any other
// answer returns to the dialog.
void CElemMemoryDlg::OnCancel() {
    if (m_bModified) {
        switch (
            platform::MessageBoxByKey(u"210994"_qs, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION)) {
        case platform::IDYES:
            return OnOK();
        case platform::IDNO:
            break;
        default:
            return;
        }
    }
    CScrollDialog::OnCancel();
}
