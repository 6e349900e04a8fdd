#pragma once
// What the process-data panes and the object picker share: their lists (full-row, grid lines, 20-pixel
// rows, cell tips, painted row colours instead of the platform selection), the small pictures of boxes and
// signs, column widths as fractions of the list's width, and the number texts they read.

#include "baslet/widgets/tiplistctrl.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>
#include <optional>
#include <span>

struct tagEtherCATModule;
struct tagEtherCATSlave;
struct tagGroupPDO;

namespace pdolist {

// The designed size of the three panes in dialog units: small enough to fit the view's pane area beside the
// project tree, so that the lists stretch with it instead of scrolling the whole pane.
inline constexpr int kDesignWidth = 300;
inline constexpr int kDesignHeight = 200;

// Pictures of the lists' first columns.
enum Picture : int {
    PICTURE_NONE = -1,
    PICTURE_EMPTY_BOX = 0,
    PICTURE_TICKED_BOX,
    PICTURE_PLUS,
    PICTURE_MINUS
};

inline const QColor kGroupBack{221, 221, 221};
inline const QColor kUserBack{32, 203, 212};
inline const QColor kFocusBack{30, 144, 255};

// The list's look; background answers a row's colour (the focused row is always white on blue).
void PrepareList(CTipListCtrl* list, const QStringList& headers, std::function<QColor(int row)> background);
// Each column gets its fraction of the width, cut to whole pixels; the first `fixed` columns keep theirs.
void SetColumnFractions(QTableWidget* list, std::span<const double> fractions, int width, int fixed = 0);
// The same now and after every resize of the list, from the width of its viewport.
void KeepColumnFractions(QTableWidget* list, std::span<const double> fractions, int fixed = 0);

// A cell's text, made when missing.
void SetCell(QTableWidget* list, int row, int col, const QString& text);
QString CellText(const QTableWidget* list, int row, int col);
// The cell's picture, also kept as its data so that a test and the code read which one it is.
void SetPicture(QTableWidget* list, int row, int col, int picture);
int PictureOf(const QTableWidget* list, int row, int col);
QIcon PictureIcon(int picture);

// "0x" followed by hexadecimal digits, within 32 bits; nothing else is a hexadecimal text.
std::optional<quint32> ReadHexText(const QString& text);
// A whole decimal number, or a hexadecimal one with "0x", within 32 bits.
std::optional<quint32> ReadValueText(const QString& text);

QString Hex4(quint32 value);
QString Hex2(quint32 value);
// Each module of a modular slave's slots in slot order, placed in its slot (empty slots and modules the
// device lacks skipped), until visit answers true; whether one did. Nothing for other slaves.
bool ForEachSlotModule(const tagEtherCATSlave& slave,
                       const std::function<bool(const tagEtherCATModule&)>& visit);
// The sum of the entries' bit lengths.
int BitSum(const tagGroupPDO& group);

} // namespace pdolist
