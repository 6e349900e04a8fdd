#pragma once
// The PDO mapping page of a bus servo (489): the drive's mappable receive and transmit objects laid onto
// consecutive D registers from a start register each, stored as one PDO group per direction.

#include "ladrion/ethercat/motionslavedlg.h"

#include "baslet/fieldbus/esirecords.h"

#include <QList>

#include <array>

class CVSFlexGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CMotionSlavePDOPage : public CMotionSlavePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 489,
        IDC_RX_MAPPED = 2301,
        IDC_RX_START = 2302,
        IDC_RX_RESET = 2303,
        IDC_RX_GRID = 2304,
        IDC_TX_MAPPED = 2311,
        IDC_TX_START = 2312,
        IDC_TX_RESET = 2313,
        IDC_TX_GRID = 2314,
    };
    enum Half : int { RECEIVE = 0, TRANSMIT = 1 };

    CMotionSlavePDOPage(tagMotionSlave& slave, CESICfgData* description);

    bool DoDataExchange(bool saveAndValidate) override;
    void Store() override;
    CVSFlexGrid* GetGrid(int half) const { return m_halves[size_t(half)].grid; }
    int GetRegisterCount(int half) const { return m_halves[size_t(half)].count; }
    // Rewrites the half's registers from its start field; false (and the message) when they would pass the
    // model's last D register.
    bool ResetAddresses(int half);

protected:
    void OnInitDialog() override;

private:
    struct HalfControls {
        QList<esi::tagPdoObject> objects;
        quint16 start = 0;
        int mapped = 0;
        int count = 0;
        QCheckBox* check = nullptr;
        QLineEdit* startEdit = nullptr;
        QPushButton* reset = nullptr;
        CVSFlexGrid* grid = nullptr;
    };
    void FillGrid(HalfControls& half);
    void ApplyMapped(HalfControls& half);
    bool Fits(const HalfControls& half) const;

    std::array<HalfControls, 2> m_halves;
    int m_nDFirst = 0;
    int m_nDLast = 0;
};
