#pragma once
// Pane 1 of a slave document (template 536): the slave's synchronisation. The operating mode (free run,
// SM- or DC-synchronous), the DC sync event and the Sync0 and Sync1 signals with their cycle (a factor of
// the master cycle or user defined) and shift times in microseconds. Edits change the document's copy.

#include "ladrion/ethercat/ethercatpane.h"

#include <array>

class CCustomComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
struct tagEtherCATSlave;

class CEtherCATSlaveDcDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 536,
        IDC_MODE_CAPTION = 2388,
        IDC_MODE = 1754,
        IDC_DC_EVENT = 1755,
        IDC_MASTER_CYCLE = 1756,
    };
    // The controls of Sync0 and Sync1.
    struct SyncIds {
        int enable, unitRadio, userRadio, factor, cycle, shift, cycleCaption, shiftCaption;
    };
    static constexpr std::array<SyncIds, 2> kSyncIds{
        {{1757, 1760, 1761, 1759, 1762, 1763, 2389, 2390}, {1758, 1764, 1765, 1766, 1767, 1768, 2391, 2392}}};

    CEtherCATSlaveDcDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;
    // A refused time text shows the number message; the slave keeps its value.
    void CommitEdit() override;

    // The mode a name stands for: 2 "SM...", 1 "DC...0300", else 0.
    static int ModeOfName(const QString& name);

private:
    struct SyncGroup {
        QCheckBox* enable = nullptr;
        QRadioButton* unitRadio = nullptr;
        QRadioButton* userRadio = nullptr;
        CCustomComboBox* factor = nullptr;
        QLineEdit* cycle = nullptr;
        QLineEdit* shift = nullptr;
        QLabel* cycleCaption = nullptr;
        QLabel* shiftCaption = nullptr;
    };
    QWidget* BuildSyncGroup(int index);
    tagEtherCATSlave& Slave() const;
    quint8& Selection(int index) const;
    quint16& Enable(int index) const;
    quint32& Cycle(int index) const;
    quint32& Shift(int index) const;
    quint32 ComputedCycle(int selection) const;

    void LoadSync(int index);
    void DisableSync(int index);
    void ApplyDcEvent();
    void OnModeChanged();
    void OnEnableClicked(int index);
    void OnRadioClicked(int index);
    void OnFactorChanged(int index);
    void OnTimeEdited(int index, bool cycle);
    bool CheckTimeText(QLineEdit* edit);

    CCustomComboBox* m_pMode;
    QCheckBox* m_pDcEvent;
    QLineEdit* m_pMasterCycle;
    QLabel* m_pModeCaption;
    std::array<SyncGroup, 2> m_sync;
    int m_nMasterCycle = 0;
};
