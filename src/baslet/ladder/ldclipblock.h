#pragma once
// The ladder clipboard block: the bounds of the copied rectangle and its elements, each as its kind and
// its own record. "CF LR_LD" is read and written, "LD Clip Format" only read (it has no marker count).

#include "baslet/ladder/ldelement.h"

#include <QByteArray>

#include <optional>
#include <vector>

struct tagLDClipBlock {
    int32_t nFirstRow = 0;
    int32_t nLastRow = 0;
    int32_t nFirstCol = 0;
    int32_t nLastCol = 0;
    std::vector<CLDElementPtr> elems;
};

inline constexpr char kLDClipFormat[] = "LD Clip Format";
inline constexpr char kLRClipFormat[] = "CF LR_LD";

QByteArray WriteLDClipBlock(const tagLDClipBlock& block);
// The block, or nothing when the data is not a whole and sound block: bounds out of the grid, a count
// the remaining bytes cannot hold, an unknown kind or a record that breaks off reject it all.
// withMarkers: the data carries the marker count ("CF LR_LD").
std::optional<tagLDClipBlock> ReadLDClipBlock(const QByteArray& data, bool withMarkers);
