#pragma once
// Where a person points at a grid cell: the cells' viewport, the column or row header for row 0 and
// column 0, or the corner where the headers meet.

#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QAbstractButton>
#include <QHeaderView>

#include <utility>

inline std::pair<QWidget*, QPoint> FlexGridPoint(const CVSFlexGrid& grid, int row, int col) {
    const bool headerRow = row == 0 && grid.FixedRows() > 0;
    const bool headerCol = col == 0 && grid.FixedCols() > 0;
    if (headerRow && headerCol) {
        auto* corner = grid.findChild<QAbstractButton*>();
        return {corner, corner->rect().center()};
    }
    if (headerRow) {
        const QHeaderView* header = grid.horizontalHeader();
        return {header->viewport(),
                QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                       header->viewport()->height() / 2)};
    }
    if (headerCol) {
        const QHeaderView* header = grid.verticalHeader();
        return {header->viewport(),
                QPoint(header->viewport()->width() / 2,
                       header->sectionViewportPosition(row) + header->sectionSize(row) / 2)};
    }
    return {grid.viewport(), grid.visualRect(grid.GetModel()->index(row, col)).center()};
}
