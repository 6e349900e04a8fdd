#pragma once
// The chart's clipboard block "CF LR_SFC": the element count, then kind and record per element. Any
// program can put data under the format, so a block is read whole or not at all.

#include <QByteArray>

#include <optional>

class CSFCElemList;

inline constexpr const char* kSFCClipFormat = "CF LR_SFC";

QByteArray WriteSFCClipBlock(const CSFCElemList& elems);
// The elements, or nothing when the block is damaged: a count the remaining bytes cannot hold, a kind
// outside 0 to 6, a record that breaks off, an address or comment longer than an element holds, or a
// cell outside the chart's 700 rows and 100 columns.
std::optional<CSFCElemList> ReadSFCClipBlock(const QByteArray& data);
