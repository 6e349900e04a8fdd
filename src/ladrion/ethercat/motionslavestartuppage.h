#pragma once
// The start-up parameter page of a bus servo (488): the SDO writes the drive gets when the bus starts,
// shown with the names and types of its ESI dictionary, edited in the value column, reordered, deleted and
// extended from the object picker.

#include "ladrion/ethercat/motionslavedlg.h"

#include "baslet/fieldbus/esirecords.h"

#include <QMap>

class CVSFlexGrid;

// The device's object dictionary by object index.
using EthObjectMap = QMap<quint32, tagEthObject>;

// The texts of one object or sub-entry, or none.
const tagEthObjBase* FindEthSubEntry(const tagEthObject& object, quint32 sub);

class CMotionSlaveStartupPage : public CMotionSlavePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 488,
        IDC_GRID = 2101,
        IDC_ADD = 2102,
        IDC_DELETE = 2103,
        IDC_UP = 2104,
        IDC_DOWN = 2105,
    };
    // The value column: hexadecimal digits only (0-9, A-F, compared in capitals); empty passes.
    static bool IsHexText(const QString& text);

    CMotionSlaveStartupPage(tagMotionSlave& slave, CESICfgData* description);

    void Store() override;
    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    const EthObjectMap& GetDictionary() const { return m_dictionary; }
    // A row at the end from the picker's fields: index, sub-index, name, value, bit length, access, type.
    void AppendPickedRow(const QString& index, const QString& sub, const QString& name, const QString& value,
                         const QString& bits, const QString& access, const QString& type);

    void OnAdd();
    void OnDelete();
    void OnMove(int direction);

protected:
    void OnInitDialog() override;

private:
    EthObjectMap m_dictionary;
    CVSFlexGrid* m_pGrid = nullptr;
};
