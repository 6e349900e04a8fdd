#pragma once
// The heartbeats the slave consumes (dialog 561): per entry whether it is on, the producer's node id and
// the consumer time. Cells are edited in place: the time in a digits-only edit, the producer in a list of
// the heartbeat producers of the network, dropped down at once.

#include "baslet/widgets/scrolldialog.h"

#include "baslet/fieldbus/canopendata.h"

#include <QPointer>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class CCanopenSlaveHeartDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 561, IDC_LIST = 1279 };
    enum { ColumnEnabled, ColumnNode, ColumnTime };
    struct Producer {
        int nodeId;
        int time;
    };

    // The entries of the slave at the position; the producers are the other heartbeat-producing slaves,
    // then the master when it produces.
    CCanopenSlaveHeartDlg(const CanopenData& network, int position,
                          const std::vector<tagCanHeartBeat>& entries, QWidget* parent = nullptr);

    const std::vector<tagCanHeartBeat>& GetEntries() const { return m_entries; }
    const std::vector<Producer>& GetProducers() const { return m_producers; }
    QTreeWidget* GetList() const { return m_pList; }
    // The cell's in-place editor, when one is open.
    QWidget* GetEditor() const { return m_pEditor; }

    bool OnInitDialog() override;
    void OnOK() override;
    // Opens the cell's editor as a click on it does (committing an open one first).
    void EditCell(QTreeWidgetItem* item, int column);
    void CommitEditor();

private:
    std::vector<tagCanHeartBeat> m_entries;
    std::vector<Producer> m_producers;
    QTreeWidget* m_pList;
    QPointer<QWidget> m_pEditor;
    QTreeWidgetItem* m_pEditItem = nullptr;
    int m_nEditColumn = -1;
};
