#pragma once
// The sheet of one motion slave: a servo drive on the bus, a virtual axis or an encoder axis. It edits a
// copy of the record; OK stores the opened pages into the copy in the page order and writes the copy back
// only while storing is allowed, Cancel discards it. Which pages it has follows the slave type.

#include "baslet/fieldbus/motionslave.h"
#include "baslet/widgets/propertysheet.h"

#include <utility>
#include <vector>

class CESICfgData;
class CMotionSlaveDlg;

// A page of the sheet: the record copy it edits, the slave's description, and an error flag its store step
// sets when it refuses.
class CMotionSlavePage : public CPropertyPage {
    Q_OBJECT
public:
    // The pi of the stored disc settings: the circumference of a disc given by its diameter.
    static constexpr double kPi = 3.1415926;

    CMotionSlavePage(const QString& title, tagMotionSlave& slave, CESICfgData* description)
        : CPropertyPage(title), m_slave(slave), m_pDescription(description) {}

    bool GetError() const { return m_bError; }
    void SetError(bool error) { m_bError = error; }
    // Writes the page into the record; sets the error flag when it refuses (the user has been told).
    virtual void Store() = 0;

protected:
    // The model's first and last register of the kind ("D", "R"), decimal; false when it has none.
    static bool ElementRange(const QString& letters, int& first, int& last);
    static QString Text(const char* key);

    tagMotionSlave& m_slave;
    CESICfgData* m_pDescription;
    bool m_bError = false;
};

class CMotionSlaveDlg : public CPropertySheet {
    Q_OBJECT
public:
    // The unit texts of the axis flags' bits 3-5 (0 mm, 1 cm, 2 m); empty for other values.
    static QString UnitText(quint32 axisFlags);

    CMotionSlaveDlg(const QString& caption, tagMotionSlave& slave, CESICfgData* description,
                    QWidget* parent = nullptr, int firstPage = 0);

    void SetStoreAllowed(bool allowed);
    bool IsStoreAllowed() const { return m_bStoreAllowed; }
    // The record the pages edit.
    tagMotionSlave& GetCopy() { return m_copy; }
    // The page of the resource id (485 base ... 489 PDO); null when this slave type has none.
    CMotionSlavePage* FindPage(int resource) const;

protected:
    void OnOK() override;
    void showEvent(QShowEvent* event) override;

private:
    tagMotionSlave& m_slave;
    tagMotionSlave m_copy;
    bool m_bStoreAllowed = false;
    std::vector<std::pair<int, CMotionSlavePage*>> m_pages; // resource id, page (the sheet's child)
};
