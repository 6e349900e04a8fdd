#pragma once
// The clipboard cell block of the tables: a count (16 bits, or 0xFFFF and 32 bits from 65535 cells on),
// then per cell row and column (32-bit signed), old text and text as archive wide strings; little-endian.

#include "ladrion/tables/gridcelledit.h"

#include <QByteArray>

QByteArray WriteGridCellBlock(const GridCellEdits& cells);
// Appends the block's records to `cells`. A damaged block (a count or length past its bytes, a cut-off
// record) appends nothing and answers false; nothing is allocated beyond the block's size. Bytes after the
// last record are ignored: the block may have been handed over in a larger buffer.
bool ReadGridCellBlock(const QByteArray& block, GridCellEdits& cells);
