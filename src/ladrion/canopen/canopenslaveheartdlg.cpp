/*
 * Edits which nodes' heartbeats a slave watches and the time stored with each. The constructor
 * collects the nodes of the network that produce a heartbeat, OnInitDialog turns the entries into
 * rows, and a click opens one editor at a time in a cell. CommitEditor writes its text back into
 * the row before another cell is edited or the dialog is accepted. OnOK reads the rows, checks
 * them against the producers and only then replaces the entries.
 */
#include "ladrion/canopen/canopenslaveheartdlg.h"

#include "ladrion/canopen/canopentext.h"

#include "baslet/widgets/dialogcontrols.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDisabledTime = 750;

tagCanHeartBeat Disabled() {
    return {0, 0, kDisabledTime};
}

// A click anywhere in the list first commits the open editor.
class CommitOnClick : public QObject {
public:
    CommitOnClick(QTreeWidget* list, CCanopenSlaveHeartDlg* dialog) : QObject(list), m_dialog(dialog) {
        list->viewport()->installEventFilter(this);
    }

protected:
    // The press reaches this filter before the list reports the click, so the old editor is closed
    // before EditCell opens the next. Returning false lets the list handle the press as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            m_dialog->CommitEditor();
        return false;
    }

private:
    CCanopenSlaveHeartDlg* m_dialog;
};

} // namespace

CCanopenSlaveHeartDlg::CCanopenSlaveHeartDlg(const CanopenData& network, int position,
                                             const std::vector<tagCanHeartBeat>& entries, QWidget* parent)
    : CScrollDialog(IDD, parent), m_entries(entries), m_pList(WithControlId(new QTreeWidget, IDC_LIST)) {
    for (size_t i = 0; i < network.lstSlaves.size(); ++i) {
        const tagCanSlave& slave = network.lstSlaves[i];
        // The slave itself is left out, so it is not offered as its own producer.
        if (int(i) != position && slave.bHeartbeat)
            m_producers.push_back({slave.byNodeId, slave.wHeartbeatTime});
    }
    if (network.master.bHeartbeatProducer)
        m_producers.push_back({network.byNodeId, network.master.wHeartbeatTime});

    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    m_pList->setParent(client);
    m_pList->setRootIsDecorated(false);
    m_pList->setColumnCount(3);
    m_pList->setHeaderLabels({CanText("210964"), CanText("210965"), CanText("210966")});
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setMinimumSize(360, 220);
    layout->addWidget(m_pList);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint());
    new CommitOnClick(m_pList, this);
    KeepColumnShares(m_pList, {0.25, 1.0 / 3, 1.0 / 3});
    connect(m_pList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column != ColumnEnabled)
            EditCell(item, column);
    });
}

bool CCanopenSlaveHeartDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CanText("827"));
    m_pList->clear();
    for (const tagCanHeartBeat& entry : m_entries) {
        auto* item = new QTreeWidgetItem(m_pList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColumnEnabled, entry.bEnabled ? Qt::Checked : Qt::Unchecked);
        // The node of a disabled entry stays blank; OnOK stores a row without a node as disabled
        // even if it is ticked.
        item->setText(ColumnNode, entry.bEnabled ? QString::number(entry.nProducerNode) : QString());
        item->setText(ColumnTime, QString::number(entry.nTime));
    }
    SetOkCancelTexts(this);
    return true;
}

void CCanopenSlaveHeartDlg::EditCell(QTreeWidgetItem* item, int column) {
    if (m_pEditor && m_pEditItem == item && m_nEditColumn == column)
        return;
    CommitEditor();
    if (!item)
        return;
    m_pEditItem = item;
    m_nEditColumn = column;
    if (column == ColumnTime) {
        QLineEdit* edit = MakeDigitsEdit(nullptr, 0);
        edit->setFont(m_pList->font());
        edit->setText(item->text(column));
        m_pEditor = edit;
        m_pList->setItemWidget(item, column, edit);
        edit->setFocus();
        edit->selectAll();
        connect(edit, &QLineEdit::returnPressed, this, [this] { CommitEditor(); });
    } else if (column == ColumnNode) {
        auto* combo = new QComboBox;
        combo->setFont(m_pList->font());
        for (const Producer& producer : m_producers)
            combo->addItem(QString::number(producer.nodeId));
        // A node that is not among the producers is not found: index -1 gives an empty text, and
        // committing that leaves the row without a node.
        combo->setCurrentIndex(combo->findText(item->text(column)));
        m_pEditor = combo;
        m_pList->setItemWidget(item, column, combo);
        combo->setFocus();
        connect(combo, &QComboBox::activated, this, [this] { CommitEditor(); });
        // Opened from the event loop, after the current click has been handled; with the combo as
        // context, the call is dropped if the combo is deleted first.
        QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
    }
}

void CCanopenSlaveHeartDlg::CommitEditor() {
    if (!m_pEditor || !m_pEditItem)
        return;
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(m_pEditor.data()))
        text = edit->text();
    else if (auto* combo = qobject_cast<QComboBox*>(m_pEditor.data()))
        text = combo->currentText();
    QTreeWidgetItem* item = m_pEditItem;
    const int column = m_nEditColumn;
    // The state is cleared before the widget is removed, so a nested call during removal returns
    // at the first check.
    m_pEditItem = nullptr;
    m_nEditColumn = -1;
    QWidget* editor = m_pEditor;
    m_pEditor = nullptr;
    m_pList->removeItemWidget(item, column);
    editor->hide();
    // Deleted later because this can run from the editor's own signal, returnPressed or activated.
    editor->deleteLater();
    item->setText(column, text);
}

void CCanopenSlaveHeartDlg::OnOK() {
    CommitEditor();
    std::vector<tagCanHeartBeat> entries;
    for (int row = 0; row < m_pList->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_pList->topLevelItem(row);
        const QString node = item->text(ColumnNode).trimmed();
        // Each row yields one entry, so positions are kept. Times are capped before the cast to
        // int: 70000 becomes 65535, and an empty field counts as 0.
        if (item->checkState(ColumnEnabled) == Qt::Checked && !node.isEmpty())
            entries.push_back(
                {1, node.toInt(), int(std::min<qint64>(item->text(ColumnTime).toLongLong(), 65535))});
        else
            entries.push_back(Disabled());
    }
    // Either refusal returns with the dialog open and m_entries unchanged. Disabled entries are
    // skipped, as they all share node 0 and would count as duplicates.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].bEnabled)
            continue;
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (entries[j].bEnabled && entries[j].nProducerNode == entries[i].nProducerNode) {
                platform::MessageBoxByKey(u"210967"_qs, platform::MB_OK | platform::MB_ICONWARNING);
                return;
            }
        // A consumer time must not be below the producer's own time: for a producer at 1000, 999
        // is refused and 1000 passes.
        for (const Producer& producer : m_producers)
            if (producer.nodeId == entries[i].nProducerNode && entries[i].nTime < producer.time) {
                platform::MessageBoxByKey(u"210968"_qs, platform::MB_OK | platform::MB_ICONWARNING,
                                          producer.time, producer.nodeId);
                return;
            }
    }
    m_entries = std::move(entries);
    done(IDOK);
}
