/*
 * Lists the project's program units with a tick box each and adds or removes password protection
 * on the ticked ones. FillFileList builds the rows, and each row carries its unit's file id and a
 * number that combines type and protection state. OnEncrypt and OnDecrypt read the fields, ask for
 * confirmation and hand a step to RunTicked, which walks the ticked rows, writes a result text in
 * each and reports the totals. A step changes the unit's file first, then the project's entry,
 * then the row, so the list follows what was really done.
 */
#include "ladrion/maintenance/filecryptdlg.h"

#include "ladrion/maintenance/unitprotection.h"
#include "ladrion/shell/projecthooks.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "platform/widgets/waitcursor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace {

// Lies above the 16 type bits in a row's item data: a protected unit of type 3 is stored as
// 0x80000003, which is negative as an int.
constexpr quint32 kProtectedBit = 0x80000000u;

// The row's item data: a negative value marks a protected unit.
quint32 ItemData(const QModelIndex& first) {
    return quint32(first.data(CFileCryptDlg::kItemDataRole).toInt());
}

bool IsProtectedRow(const QTreeWidgetItem* row) {
    return (quint32(row->data(0, CFileCryptDlg::kItemDataRole).toInt()) & kProtectedBit) != 0;
}

// Rows drawn by state: protected ones on light grey, the focused one white on blue, the others black on
// white; the view's own selection highlight is left out.
class FileRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem row(option);
        initStyleOption(&row, index);
        // With these flags left in, the style would draw its own highlight and focus frame over
        // the colours chosen below.
        row.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QColor back = Qt::white;
        QColor fore = Qt::black;
        const QModelIndex first = index.siblingAtColumn(0);
        // Focus is tested before protection, so a focused protected row is blue, not grey.
        if (first.data(CFileCryptDlg::kFocusedRole).toBool()) {
            back = QColor(30, 144, 255);
            fore = Qt::white;
        } else if ((ItemData(first) & kProtectedBit) != 0) {
            back = QColor(224, 224, 224);
        }
        // Covers the whole cell, including parts the base class leaves unpainted around the tick
        // box and the text.
        painter->fillRect(option.rect, back);
        row.palette.setColor(QPalette::Text, fore);
        row.backgroundBrush = back;
        QStyledItemDelegate::paint(painter, row, index);
    }
};

// The list of units: a click outside every row leaves no row selected or focused.
class FileList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (!itemAt(event->position().toPoint())) {
            clearSelection();
            // Leads to currentChanged with an invalid current index, which takes the focus mark
            // off the old row.
            setCurrentItem(nullptr);
        }
        QTreeWidget::mousePressEvent(event);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTreeWidget::currentChanged(current, previous);
        // The mark is kept as item data because the delegate sees only the index it paints. An
        // invalid index, as when nothing was current before, yields no item and is passed over.
        for (const QModelIndex& index : {previous, current}) {
            if (QTreeWidgetItem* row = itemFromIndex(index.siblingAtColumn(0)))
                row->setData(0, CFileCryptDlg::kFocusedRole, index == current);
        }
    }
};

// The rows' file entries are looked up by id: two units of one name never stand for each other.
bool FindEntry(std::uint32_t fileId, tagFileProp& entry) {
    // Fails when no project is open as well as when the id is unknown; both callers count that as
    // a failed row.
    return theApp.GetProjCenter() && theApp.GetProjCenter()->GetFileProp(fileId, entry);
}

} // namespace

CFileCryptDlg::CFileCryptDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    auto* list = WithControlId(new FileList(client), IDC_LIST);
    list->setColumnCount(4);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setItemDelegate(new FileRowDelegate(list));
    list->header()->setStretchLastSection(true);
    auto* selectAll = WithControlId(new QCheckBox(client), IDC_SELECT_ALL);
    auto* count = WithControlId(new QLabel(client), IDC_COUNT);
    auto* fields = new QGridLayout;
    for (const auto& [row, label, id] :
         {std::tuple{0, IDC_PASSWORD_LABEL, IDC_PASSWORD}, std::tuple{1, IDC_CONFIRM_LABEL, IDC_CONFIRM}}) {
        fields->addWidget(WithControlId(new QLabel(client), label), row, 0);
        auto* edit = WithControlId(new QLineEdit(client), id);
        edit->setEchoMode(QLineEdit::Password);
        fields->addWidget(edit, row, 1);
    }
    auto* encrypt = WithControlId(new QPushButton(client), IDC_ENCRYPT);
    auto* decrypt = WithControlId(new QPushButton(client), IDC_DECRYPT);
    auto* close = WithControlId(new QPushButton(client), IDCANCEL);
    auto* top = new QHBoxLayout;
    top->addWidget(selectAll);
    top->addStretch();
    top->addWidget(count);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(encrypt);
    buttons->addWidget(decrypt);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(top);
    layout->addWidget(list, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    client->resize(QSize(520, 420));

    connect(encrypt, &QPushButton::clicked, this, &CFileCryptDlg::OnEncrypt);
    connect(decrypt, &QPushButton::clicked, this, &CFileCryptDlg::OnDecrypt);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The clicked signal comes from the user only, so setting the box from code would not tick or
    // untick the rows.
    connect(selectAll, &QCheckBox::clicked, this, &CFileCryptDlg::OnSelectAll);
    // Result and state texts raise this signal as well; the column test keeps them from causing a
    // recount.
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == COL_CHECK)
            UpdateCheckedCount();
    });
}

QTreeWidget* CFileCryptDlg::List() const {
    return static_cast<QTreeWidget*>(GetDlgItem(IDC_LIST));
}

bool CFileCryptDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_StrTrimBracket(Text("211455")));
    static_cast<QCheckBox*>(GetDlgItem(IDC_SELECT_ALL))->setText(g_StrTrimBracket(Text("200043")));
    static_cast<QLabel*>(GetDlgItem(IDC_PASSWORD_LABEL))->setText(Text("396"));
    static_cast<QLabel*>(GetDlgItem(IDC_CONFIRM_LABEL))->setText(Text("397"));
    static_cast<QPushButton*>(GetDlgItem(IDC_ENCRYPT))->setText(Text("211456"));
    static_cast<QPushButton*>(GetDlgItem(IDC_DECRYPT))->setText(Text("211457"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("174"));
    QTreeWidget* list = List();
    list->setHeaderLabels({QString(), Text("211459"), Text("211460"), Text("771")});
    // The list is not laid out yet: its width is the designed client's less the margins.
    const int width = GetClient()->width() - 2 * GetClient()->layout()->contentsMargins().left();
    // The shares add up to 19 of 20, and the stretching last section takes the rest: a width of
    // 500 gives 25, 200, 100 and 150, with 25 left over.
    for (const auto& [column, parts] :
         {std::pair{COL_CHECK, 1}, std::pair{COL_NAME, 8}, std::pair{COL_STATE, 4}, std::pair{COL_RESULT, 6}})
        list->setColumnWidth(column, width * parts / 20);
    FillFileList();
    return true;
}

bool CFileCryptDlg::DoDataExchange(bool saveAndValidate) {
    ExchangePasswords(this, IDC_PASSWORD, IDC_CONFIRM, m_strPassword, m_strConfirm, saveAndValidate);
    // Done in both directions: the count is only displayed, so there is nothing to read back from
    // the label.
    static_cast<QLabel*>(GetDlgItem(IDC_COUNT))->setText(m_strCount);
    return true;
}

void CFileCryptDlg::SetRowState(QTreeWidgetItem* row, bool protectedUnit) {
    // Masks out the old state bit and keeps the type, so the state can be switched back and forth
    // without losing the value the rows are sorted by.
    const quint32 type = quint32(row->data(0, kItemDataRole).toInt()) & 0xFFFFu;
    row->setData(0, kItemDataRole, qint32(protectedUnit ? type | kProtectedBit : type));
    row->setText(COL_STATE, g_StrTrimBracket(Text(protectedUnit ? "402" : "403")));
}

void CFileCryptDlg::FillFileList() {
    QTreeWidget* list = List();
    const QSignalBlocker quiet(list);
    list->setUpdatesEnabled(false);
    list->clear();
    if (const QList<tagFileProp>* files = theApp.GetProjectFiles()) {
        for (const tagFileProp& entry : *files) {
            // Program units only: the global variable table and the other tables are not protected here,
            // nor library units (state 2) or entries marked for removal.
            if (entry.dwCategory == FILE_CATEGORY_NO_POU || entry.dwType == FILE_TYPE_GVT ||
                entry.dwProtect == FILE_PROTECT_LIBRARY || entry.bRemoved)
                continue;
            // Finds the insertion place that keeps the list ordered by type, then by name without
            // regard to case. With "Pump" and "alarm" of type 1 and "Zone" of type 0, the order is
            // Zone, alarm, Pump. Equal names stay in project order.
            int at = 0;
            for (; at < list->topLevelItemCount(); ++at) {
                const QTreeWidgetItem* other = list->topLevelItem(at);
                const quint32 otherType = quint32(other->data(0, kItemDataRole).toInt()) & 0xFFFFu;
                if (otherType > (entry.dwType & 0xFFFFu) ||
                    (otherType == (entry.dwType & 0xFFFFu) &&
                     other->text(COL_NAME).compare(entry.strName, Qt::CaseInsensitive) > 0))
                    break;
            }
            auto* row = new QTreeWidgetItem;
            row->setCheckState(COL_CHECK, Qt::Unchecked);
            row->setText(COL_NAME, entry.strName);
            row->setData(0, kFileIdRole, entry.dwFileId);
            // Must precede SetRowState, which reads the type back from this value before adding
            // the state bit.
            row->setData(0, kItemDataRole, qint32(entry.dwType & 0xFFFFu));
            SetRowState(row, entry.dwProtect == FILE_PROTECT_PASSWORD);
            list->insertTopLevelItem(at, row);
        }
    }
    list->setUpdatesEnabled(true);
    UpdateCheckedCount();
}

int CFileCryptDlg::CheckedCount() const {
    int ticked = 0;
    const QTreeWidget* list = List();
    for (int at = 0; at < list->topLevelItemCount(); ++at)
        ticked += list->topLevelItem(at)->checkState(COL_CHECK) == Qt::Checked ? 1 : 0;
    return ticked;
}

void CFileCryptDlg::UpdateCheckedCount() {
    m_strCount =
        Text("211458") + QStringLiteral("%1/%2").arg(CheckedCount()).arg(List()->topLevelItemCount());
    static_cast<QLabel*>(GetDlgItem(IDC_COUNT))->setText(m_strCount);
}

void CFileCryptDlg::OnSelectAll() {
    const bool on = static_cast<QCheckBox*>(GetDlgItem(IDC_SELECT_ALL))->isChecked();
    QTreeWidget* list = List();
    {
        // Without the block each changed tick would recount the whole list through itemChanged;
        // one recount after the loop does instead.
        const QSignalBlocker quiet(list);
        for (int at = 0; at < list->topLevelItemCount(); ++at)
            list->topLevelItem(at)->setCheckState(COL_CHECK, on ? Qt::Checked : Qt::Unchecked);
    }
    list->viewport()->update();
    UpdateCheckedCount();
}

// Runs a step on each ticked row. The step returns the key of the row's result text and may point
// counter at another total, so ticked always equals done, failed and skipped together.
template <typename Step> void CFileCryptDlg::RunTicked(Step step) {
    Tally tally;
    {
        CWaitCursor wait;
        QTreeWidget* list = List();
        for (int at = 0; at < list->topLevelItemCount(); ++at) {
            QTreeWidgetItem* row = list->topLevelItem(at);
            if (row->checkState(COL_CHECK) != Qt::Checked) {
                // Clears what an earlier run wrote, so the results shown belong to this run alone.
                row->setText(COL_RESULT, QString());
                continue;
            }
            ++tally.ticked;
            // Failure is the default: a step that returns early without moving the pointer is
            // counted as failed.
            int* counter = &tally.failed;
            const char* key = step(row, counter, tally);
            ++*counter;
            row->setText(COL_RESULT, Text(key));
        }
        // Skipped and failed rows change nothing in the project, so the workspace is refreshed
        // only after at least one success.
        if (tally.done > 0)
            RunHook(theApp.GetProjectHooks().refreshWorkspace);
    }
    // Stands outside the block above so that the wait cursor is gone before the message box opens.
    platform::MessageBoxByKey(u"211464"_qs, platform::MB_OK, tally.ticked, tally.done, tally.failed,
                              tally.skipped);
}

void CFileCryptDlg::OnEncrypt() {
    // Brings the typed passwords into the members that the checks below read.
    DoDataExchange(true);
    // With nothing ticked the command ends silently, before any complaint about the password.
    if (CheckedCount() == 0)
        return;
    if (!AcceptNewPassword(this, m_strPassword, m_strConfirm, IDC_PASSWORD, IDC_CONFIRM))
        return;
    if (platform::MessageBoxByKey(u"211465"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
        platform::IDOK)
        return;
    // One verifier for the whole batch: deriving it is the slow step.
    const CProtection protection = CProtection::FromPassword(m_strPassword);
    RunTicked([&](QTreeWidgetItem* row, int*& counter, Tally& tally) -> const char* {
        // A protected unit is left as it is: its password is not replaced by the new one. To
        // change a password, the unit has to be decrypted first.
        if (IsProtectedRow(row)) {
            counter = &tally.skipped;
            return "211466";
        }
        // Fetched by id at the time of the step, not kept from when the list was filled, so the
        // path and the other properties are the project's current ones.
        tagFileProp entry;
        if (!FindEntry(row->data(0, kFileIdRole).toUInt(), entry) ||
            ProtectUnitFile(entry.strPath, int(entry.dwFileId), protection) != UnitProtectResult::Done)
            return "210411";
        // Reached only when the unit's file has been protected; after a failure both the entry and
        // the row still show the old state.
        entry.dwProtect = FILE_PROTECT_PASSWORD;
        theApp.GetProjCenter()->SetFileProp(entry.dwFileId, entry, true);
        SetRowState(row, true);
        counter = &tally.done;
        return "211463";
    });
}

void CFileCryptDlg::OnDecrypt() {
    DoDataExchange(true);
    if (CheckedCount() == 0)
        return;
    // Only the first field counts here. The confirmation is not compared, since a wrong password
    // shows up against the unit itself.
    if (m_strPassword.isEmpty())
        return RefusePassword(this, "210416", IDC_PASSWORD);
    if (platform::MessageBoxByKey(u"211461"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
        platform::IDOK)
        return;
    // One check for the whole batch: it derives once per distinct salt.
    CPasswordCheck check(m_strPassword);
    RunTicked([&](QTreeWidgetItem* row, int*& counter, Tally& tally) -> const char* {
        // Also catches rows still ticked from an earlier run that already removed their
        // protection.
        if (!IsProtectedRow(row)) {
            counter = &tally.skipped;
            return "211462";
        }
        tagFileProp entry;
        if (!FindEntry(row->data(0, kFileIdRole).toUInt(), entry))
            return "210411";
        // An unreadable unit and a wrong password get texts of their own; other failures share the
        // one for a missing entry. A wrong password fails just its row and the loop goes on, so
        // units with different passwords can be opened in several runs, one password each.
        switch (UnprotectUnitFile(entry.strPath, int(entry.dwFileId), check)) {
        case UnitProtectResult::Done:
            break;
        case UnitProtectResult::Unreadable:
            return "210422";
        case UnitProtectResult::WrongPassword:
            return "190012";
        default:
            return "210411";
        }
        entry.dwProtect = FILE_PROTECT_NONE;
        theApp.GetProjCenter()->SetFileProp(entry.dwFileId, entry, true);
        // Clears the state bit, so the row loses its grey and a later encryption no longer skips
        // it.
        SetRowState(row, false);
        counter = &tally.done;
        return "211463";
    });
}
