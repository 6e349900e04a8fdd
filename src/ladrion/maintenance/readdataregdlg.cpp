/*
 * Reads a range of D registers from the controller, lists them and writes them as text into the
 * project's data block file. OnReadFromRam checks the range against the limits fetched in
 * OnInitDialog, fills m_arrValues and the grid, and only then enables the two write buttons.
 * m_arrValues keeps the raw words: choosing a format redraws a cell from them, and WriteDataBlock
 * builds its text from them, not from the grid. The registered opener passes the monitoring state
 * in and hands back whether and where a block was written.
 */
#include "ladrion/maintenance/readdataregdlg.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dbdata.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/texthelpers.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The position is the format number that FormatValue switches on: 0 signed, 1 unsigned, 2 binary,
// 3 octal, 4 hexadecimal. A change of order has to be made in both places.
constexpr const char16_t* kFormatKeys[] = {u"210610", u"210611", u"210612", u"210613", u"210614"};
constexpr int kFormatCount = int(std::size(kFormatKeys));
constexpr int kBannerWidth = 51;
// Four digits make 9999 the largest address that can be typed.
constexpr int kAddressDigits = 4;

QString Text(const char16_t* key) {
    return g_language.GetString(QString::fromUtf16(key));
}

QString FormatName(int format) {
    return Text(kFormatKeys[format]);
}

QString Stamp() {
    return QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_qs);
}

// Column 3 is edited with a list of the format names; the other columns are read only.
class FormatDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* list = new QComboBox(parent);
        for (int format = 0; format < kFormatCount; ++format)
            list->addItem(FormatName(format));
        return list;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* list = static_cast<QComboBox*>(editor);
        // findText gives -1 for an unknown text; the list then opens on the first format.
        list->setCurrentIndex(std::max(0, list->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // Storing the name makes the grid emit itemChanged, and that signal is what gets the value
        // redrawn.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

QTableWidgetItem* Cell(const QString& text, bool editable = false) {
    auto* item = new QTableWidgetItem(text);
    // A new table item is editable by default, so the flag has to be removed for the other
    // columns.
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

CReadDataRegDlg::CReadDataRegDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    const auto button = [client](int id) {
        auto* b = new QPushButton(client);
        b->setObjectName(QString::number(id));
        return b;
    };
    auto* group = new QGroupBox(client);
    group->setObjectName(QString::number(IDC_RANGE_GROUP));
    auto* hint = new QLabel(group);
    hint->setObjectName(QString::number(IDC_HINT));
    auto* first = new QLineEdit(group);
    first->setObjectName(QString::number(IDC_FIRST));
    auto* last = new QLineEdit(group);
    last->setObjectName(QString::number(IDC_LAST));
    for (QLineEdit* edit : {first, last})
        edit->setMaxLength(kAddressDigits);
    auto* read = button(IDC_READ);
    auto* range = new QHBoxLayout(group);
    range->addWidget(first);
    range->addWidget(new QLabel(u"-"_qs, group));
    range->addWidget(last);
    range->addWidget(hint, 1);
    range->addWidget(read);

    auto* grid = new QTableWidget(0, 4, client);
    grid->setObjectName(QString::number(IDC_GRID));
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid does not take ownership of a delegate, so it is made the delegate's parent to have
    // it deleted along with the grid.
    grid->setItemDelegateForColumn(COL_FORMAT, new FormatDelegate(grid));
    // Any trigger, a single click included, opens the format list; cells without the editable flag
    // ignore it.
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Column widths of the design, in twips (15 per pixel).
    const int widths[] = {400, 800, 1200, 1200};
    // The division drops the remainder: 400 gives 26 pixels, 800 gives 53 and 1200 gives 80, after
    // which the last column stretches.
    for (int column = 0; column < 4; ++column)
        grid->setColumnWidth(column, widths[column] / 15);
    grid->horizontalHeader()->setStretchLastSection(true);

    auto* merge = button(IDC_MERGE);
    auto* overwrite = button(IDC_OVERWRITE);
    auto* close = button(IDCANCEL);
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(merge);
    buttons->addWidget(overwrite);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(group);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    client->resize(QSize(460, 420));

    connect(read, &QPushButton::clicked, this, [this] { OnReadFromRam(); });
    connect(merge, &QPushButton::clicked, this, [this] { OnMergeDataBlock(); });
    connect(overwrite, &QPushButton::clicked, this, [this] { OnOverwriteDataBlock(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    // This signal also fires for changes made by code, which is why the fill and the redraw block
    // it.
    connect(grid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { OnGridFormatChanged(item->row(), item->column()); });
}

bool CReadDataRegDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text(u"210609"));
    static_cast<QGroupBox*>(GetDlgItem(IDC_RANGE_GROUP))->setTitle(Text(u"464"));
    static_cast<QLabel*>(GetDlgItem(IDC_HINT))->setText(Text(u"465"));
    static_cast<QPushButton*>(GetDlgItem(IDC_READ))->setText(Text(u"466"));
    static_cast<QPushButton*>(GetDlgItem(IDC_MERGE))->setText(Text(u"467"));
    static_cast<QPushButton*>(GetDlgItem(IDC_OVERWRITE))->setText(Text(u"468"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text(u"174"));
    // One text holds all the headings, parted by '|' in column order.
    Grid()->setHorizontalHeaderLabels(Text(u"210299").split(u'|'));
    // There are no values to write until a read has succeeded.
    EnableWrite(false);
    int base = 10;
    // Without a hardware model the limits keep the values they had. base only serves the call and
    // is not used afterwards.
    if (IHardwareDobrin* hardware = theApp.GetHardwareDobrin())
        hardware->GetSoftElementRange(u"D"_qs, 10, m_nDFirst, m_nDLast, base);
    return true;
}

// One table drives both directions: the members go into the fields, or each field is parsed into
// its member. The fields are taken in order, and the first bad one is reported and gets the focus.
bool CReadDataRegDlg::DoDataExchange(bool saveAndValidate) {
    const std::pair<int, std::int32_t*> edits[] = {{IDC_FIRST, &m_nStartAddr}, {IDC_LAST, &m_nEndAddr}};
    for (const auto& [id, member] : edits) {
        auto* edit = static_cast<QLineEdit*>(GetDlgItem(id));
        if (!saveAndValidate) {
            edit->setText(QString::number(*member));
            continue;
        }
        bool ok = false;
        // Blanks around the number are accepted, so " 100 " gives 100, while "D100" or an empty
        // field is refused.
        const int value = edit->text().trimmed().toInt(&ok);
        if (!ok) {
            platform::MessageBoxByKey(u"210622"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            edit->setFocus();
            return false;
        }
        *member = value;
    }
    return true;
}

QTableWidget* CReadDataRegDlg::Grid() const {
    return static_cast<QTableWidget*>(GetDlgItem(IDC_GRID));
}

void CReadDataRegDlg::EnableWrite(bool enable) {
    GetDlgItem(IDC_MERGE)->setEnabled(enable);
    GetDlgItem(IDC_OVERWRITE)->setEnabled(enable);
}

// Works in stages, each ending the method on failure: take the fields, clear the old result, check
// the range, read, fill the grid. After a refused range or a failed read the grid is therefore
// empty and writing is off.
void CReadDataRegDlg::OnReadFromRam() {
    if (!DoDataExchange(true))
        return;
    Grid()->setRowCount(0);
    // Off until this read succeeds: m_nStartAddr already belongs to the new range, while
    // m_arrValues may still hold the words of the previous one.
    EnableWrite(false);
    const auto refuse = [this](const char16_t* key, int focus) {
        platform::MessageBoxByKey(QString::fromUtf16(key), platform::MB_OK | platform::MB_ICONWARNING);
        GetDlgItem(focus)->setFocus();
    };
    // The unsigned difference catches two errors in one test. From 10 to 9 it is -1, which becomes
    // 4294967295 and is over any limit; equal addresses give 0, a range of one register. The limit
    // is one less than kMaxRegisters because both ends are included.
    if (std::uint32_t(m_nEndAddr - m_nStartAddr) > kMaxRegisters - 1)
        return refuse(u"210606", IDC_FIRST);
    // With both ends inside the limits and in order, every register between them is inside too.
    if (m_nStartAddr < m_nDFirst || m_nStartAddr > m_nDLast)
        return refuse(u"210607", IDC_FIRST);
    if (m_nEndAddr < m_nDFirst || m_nEndAddr > m_nDLast)
        return refuse(u"210608", IDC_LAST);
    // Both ends count: D100 to D109 is 10 registers.
    const int count = m_nEndAddr - m_nStartAddr + 1;
    // Sized before the read, one zeroed word for each register asked for.
    m_arrValues = QVector<std::uint16_t>(count, 0);
    const int result =
        CommLink().ReadSeriesWordElem(0, u"D%1"_qs.arg(m_nStartAddr), std::uint16_t(count), &m_arrValues);
    // Called for success as well as failure; only success goes on to the grid.
    CMainFrame::ReportCommResult(result, u"210609"_qs);
    if (result != COMM_RESULT_DONE)
        return;
    QTableWidget* grid = Grid();
    // Setting items would emit itemChanged and call OnGridFormatChanged for each row while it is
    // still being built.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        grid->setItem(i, COL_ROW, Cell(QString::number(i + 1)));
        grid->setItem(i, COL_ELEMENT, Cell(u"D%1"_qs.arg(m_nStartAddr + i)));
        // Every row starts in format 0, and the name in the format column must agree with the
        // format used here.
        grid->setItem(i, COL_VALUE, Cell(FormatValue(0, m_arrValues[i])));
        grid->setItem(i, COL_FORMAT, Cell(FormatName(0), true));
    }
    EnableWrite(true);
}

// The prefix names the base, and digits are not padded. The word 65535 reads -1, 65535,
// 2#1111111111111111, 8#177777 and 16#ffff in formats 0 to 4; the word 5 in binary is 2#101.
QString CReadDataRegDlg::FormatValue(int format, std::uint16_t value) {
    switch (format) {
    case 0:
        return QString::number(std::int16_t(value));
    case 1:
        return QString::number(value);
    case 2:
        return u"2#"_qs + QString::number(value, 2);
    case 3:
        return u"8#"_qs + QString::number(value, 8);
    default:
        return u"16#"_qs + QString::number(value, 16);
    }
}

void CReadDataRegDlg::OnGridFormatChanged(int row, int column) {
    // The signal comes for every column, and only a format change on a row backed by a value
    // counts.
    if (column != COL_FORMAT || row < 0 || row >= m_arrValues.size())
        return;
    QTableWidget* grid = Grid();
    const QString name = grid->item(row, COL_FORMAT)->text();
    // The cell holds only the translated name, so the number is found by comparing names; a name
    // that matches none leaves the value as it was.
    for (int format = 0; format < kFormatCount; ++format)
        if (name == FormatName(format)) {
            // Writing the value is itself an item change, and blocking the signal keeps this
            // method from being entered again.
            const QSignalBlocker quiet(grid);
            grid->item(row, COL_VALUE)->setText(FormatValue(format, m_arrValues[row]));
            return;
        }
}

// Encloses a heading with the stamp and one line per register between two rules of slashes. The
// values are signed decimal whatever format the grid shows: first 100 with the words 65535 and 7
// gives D100 with -1 and D101 with 7, before g_fFormatRAMDBLine gets each line.
QString CReadDataRegDlg::BuildBlock(int first, const QVector<std::uint16_t>& values, const QString& stamp) {
    const QString rule = QString(kBannerWidth, u'/') + u'\n';
    // The leading line break keeps the rule on a line of its own when the block is appended to
    // text that does not end in one.
    QString block = u'\n' + rule + Text(u"210603") + stamp + u'\n';
    for (int i = 0; i < values.size(); ++i) {
        QString line = u"D%1\t\t%2\n"_qs.arg(first + i).arg(std::int16_t(values[i]));
        g_fFormatRAMDBLine(line);
        block += line;
    }
    return block + rule;
}

// Puts the block behind the existing text when merge is set and in place of it otherwise. The file
// is saved first and the project entry updated after, so every early return leaves the entry
// unchanged.
void CReadDataRegDlg::WriteDataBlock(bool merge) {
    // Refused while monitoring, a state the opener sets before the dialog runs.
    if (m_bMonitoring == 1) {
        platform::MessageBoxByKey(u"210602"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // Taken once, so the block's heading and the file's recorded times agree.
    const QString stamp = Stamp();
    const QString block = BuildBlock(m_nStartAddr, m_arrValues, stamp);
    const QList<tagFileProp>* files = theApp.GetProjectFiles();
    const tagFileProp* found = nullptr;
    if (files)
        for (const tagFileProp& file : *files)
            if (file.dwType == FILE_TYPE_DB && !file.bRemoved) {
                found = &file;
                break;
            }
    if (!found) {
        platform::MessageBoxByKey(u"210605"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // A copy: the path and times set below reach the project only through SetFileProp.
    tagFileProp entry = *found;
    CDBData data;
    // The entry has no file yet, so one is placed in a DATA folder beside the project: /work/a.prj
    // leads to /work/DATA/DatBlock.DB. There is nothing to merge with, so both buttons do the same
    // here, and only this case sets the creation time.
    if (entry.strPath.isEmpty()) {
        const QString folder = QFileInfo(theApp.GetProjectFilePath()).absolutePath() + u"/DATA"_qs;
        QDir().mkpath(folder);
        entry.strPath = folder + u"/DatBlock.DB"_qs;
        entry.strCreateTime = stamp;
        data.SetText(block);
    } else if (QFileInfo::exists(entry.strPath) && !data.OpenFile(entry.strPath)) {
        // A data block that cannot be read is left as it is.
        platform::MessageBoxByKey(u"210754"_qs, platform::MB_OK | platform::MB_ICONWARNING, entry.strPath);
        return;
    } else {
        // Reached with the old text loaded, or with nothing loaded when no file exists at the
        // entry's path.
        data.SetText(merge ? data.GetText() + block : block);
    }
    if (!data.SaveFile(entry.strPath)) {
        platform::MessageBoxByKey(u"210752"_qs, platform::MB_OK | platform::MB_ICONWARNING, entry.strPath);
        return;
    }
    entry.strModifyTime = stamp;
    theApp.GetProjCenter()->SetFileProp(entry.dwFileId, entry, true);
    platform::MessageBoxByKey(u"210604"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
    // Set only after a completed write, so the opener can tell a real change from a dialog that
    // was merely closed.
    m_bDataBlockWritten = 1;
    m_nDataBlockFileId = std::int32_t(entry.dwFileId);
}

void RegisterReadDataRegDialog() {
    RegisterDialog(dialogkey::kReadDataRegisters, [](DialogArgs& args) {
        CReadDataRegDlg dialog(args.parent);
        // The same map carries values in and out; without a "monitoring" entry the state counts as
        // off.
        dialog.m_bMonitoring = args.results.value(u"monitoring"_qs).toBool() ? 1 : 0;
        const int answer = dialog.DoModal();
        // Handed back whatever the answer: the block is written while the dialog is open, and its
        // Close button goes through OnCancel.
        args.results[u"dataBlockChanged"_qs] = dialog.m_bDataBlockWritten != 0;
        args.results[u"dataBlockFileId"_qs] = dialog.m_nDataBlockFileId;
        return answer;
    });
}
