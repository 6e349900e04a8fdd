#pragma once
// The interrupt priority page of the system block: each interrupt the model describes with its number,
// description and one of two priorities. The section's byte array keeps its length; a number outside it is
// neither shown nor written.

#include "baslet/widgets/propertysheet.h"

#include <QByteArray>

class CDataManageCenter;
class CVSFlexGrid;

class CIntPriorityPage : public CPropertyPage {
    Q_OBJECT

public:
    enum { IDD = 378, IDC_GRID = 1326, IDC_DEFAULT = 1053 };
    enum { ColNumber, ColDescription, ColPriority };

    CIntPriorityPage(const CDataManageCenter& hub, QByteArray& section);

    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    // The texts of the two priorities: byte 1 shows the first, 0 the second.
    static QString HighText();
    static QString LowText();

protected:
    void OnInitDialog() override;
    // The number and description columns keep their share of the grid's width.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool OnOK() override;

private:
    // One row per described number below both the array's and the section's length.
    void FillRows(const QByteArray& priorities);
    void FormatCells();
    void ApplyColumnWidths();
    void OnDefault();

    const CDataManageCenter& m_hub;
    QByteArray& m_section;
    CVSFlexGrid* m_pGrid = nullptr;
};
