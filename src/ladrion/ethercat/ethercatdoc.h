#pragma once
// The document of one EtherCAT item of the project tree: a slave (a private copy of the slave with the
// description of its device, written back on save), a motion axis or an axis group (edited in place in the
// system block; the document names the record and serves its panes).

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/fieldbus/ethercatsetting.h"

#include <array>

class CEtherCATView;

class CEtherCATDoc : public CMDIDocBase,
                     public IDcPaneDocument,
                     public ISlaveDocument,
                     public IMotionDocument {
    Q_OBJECT
public:
    // Element kinds of the axis panes.
    enum : int { ELEMENT_X = 0, ELEMENT_M = 1, ELEMENT_S = 2 };

    bool LoadProjectItem() override;
    void UpdateTitle() override;
    bool DoFileSave() override;
    // The title without the modified mark.
    QString GetDocName() const override;

    bool IsSlaveDocument() const;
    bool IsAxisDocument() const;
    bool IsGroupDocument() const;
    // The slave's position, axis number or group number the document id names.
    int GetItemNumber() const;

    CEtherCATView* GetView() const;
    tagEtherCATSlave* GetSlave() override { return &m_slave; }
    tagEtherCATCfg* GetDescription() { return &m_description; }
    // The master cycle in microseconds; 0 without a system block.
    int GetMasterCycle() const;
    // The slave panes changed the copy: the document is modified.
    void MarkModified();
    // The axis and group panes changed the system block: the project is modified.
    void SetProjectModified();

    void RefreshDcPane() override;
    void RefreshStartupPane();
    void RebuildAxisItems();
    void RefreshView(bool now);
    void ReshowPane();

    // The system block's record of the document; null when it is gone.
    tagEtherCATAxis* GetAxis() const;
    tagEtherCATAxisGroup* GetAxisGroup() const;
    // Whether an encoder axis uses the channel.
    bool IsChannelUsed(int channel) const;
    // The value when inside the kind's element range, else the range's first number; other kinds keep it.
    int ClampElementNumber(int value, int kind) const;
    // Reads an element number of the kind (X octal, M and S decimal) and checks it against the range; a
    // refusal is shown. out is written whenever a number was read.
    bool CheckElementText(const QString& text, int kind, int* out) const;
    // Whether an assigned group (of the module, when named) still holds the entry the mapping word names.
    static bool FindMappedEntry(const QList<tagGroupPDO>& groups, quint32 word, const QString& module);

    // The tree edited the copy (a slot module dialog).
    void OnSlaveChanged() override;
    // Before the tree moves axes or slaves: pending edits go into the records, the panes refresh.
    void StorePanes() override;
    void RefreshAxes() override { ReshowPane(); }

    const std::array<int, 6>& GetElementRanges() const { return m_ranges; }

private:
    tagEtherCATSetting* Setting() const;
    bool SaveSlave(tagEtherCATSetting& setting, int position);
    void LoadElementRanges();
    std::pair<int, int> Range(int kind) const;

    tagEtherCATSlave m_slave;
    tagEtherCATCfg m_description;
    // First and last X, M and S numbers.
    std::array<int, 6> m_ranges{};
};

// Every open axis document but the one with the id refreshes its pane: the front one of each tab group at
// once, the others when next activated.
void RefreshOtherAxisDocs(int documentId);
// Every open axis-group document shows its pane again.
void RefreshAxisGroupDocs();

// The project tree after the panes changed the records: the axis items again, one slave's node (its label,
// icon and slot modules), or the whole EtherCAT node.
void RefreshWorkspaceTree();
void SetTreeItemState(int slavePosition);
void RebuildWorkspaceTree();
// After the slave list changed (add, move, delete, paste, bus scan take-over): the project is modified and
// the tree and the open axis and axis-group documents follow.
void NotifySlaveListChanged();
