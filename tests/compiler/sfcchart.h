#pragma once
// Charts for the tests: elements with their address and the ladder of a list, and lines with joints.

#include "baslet/core/ildata.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "compiler/convert/unitconverter.h"

#include <vector>

#include <gtest/gtest.h>

namespace sfctest {

inline constexpr int InitStep = CSFCElemBase::SFC_INIT_STEP;
inline constexpr int Step = CSFCElemBase::SFC_STEP;
inline constexpr int Lad = CSFCElemBase::SFC_LAD;
inline constexpr int Tran = CSFCElemBase::SFC_TRAN;
inline constexpr int Jump = CSFCElemBase::SFC_JUMP;
inline constexpr int Reset = CSFCElemBase::SFC_RESET;

// An element with its address and the ladder of the given list (none when empty).
struct Cell {
    int row;
    int col;
    int kind;
    const char* text;
    const char* ladder = "";
};

// A line with its joints up, down, left, right and the double-line mark.
struct Joints {
    int row;
    int col;
    int up, down, left, right, parallel;
};

inline void Fill(CSFCData& chart, const std::vector<Cell>& cells, const std::vector<Joints>& lines = {}) {
    for (const Cell& c : cells) {
        const tagCoordinate at(c.row, c.col);
        const QString text = QString::fromLatin1(c.text);
        CSFCElemPtr elem = CSFCElemBase::CreateElem(c.kind, &at, text.isEmpty() ? nullptr : &text);
        if (*c.ladder) {
            CILData list;
            list.SetText(QString::fromLatin1(c.ladder));
            compiler::ConvertIssue issue;
            ASSERT_TRUE(compiler::ILToLadder(list, *elem->GetLDData(), issue)) << c.ladder;
        }
        ASSERT_EQ(chart.GetSFCMap()->AddOneElem(elem), 0);
    }
    for (const Joints& j : lines) {
        CSFCElemPtr line(
            new CSFCLine(tagCoordinate(j.row, j.col), j.up, j.down, j.left, j.right, j.parallel));
        ASSERT_EQ(chart.GetSFCMap()->AddOneElem(line), 0);
    }
}

inline int Key(int row, int col) {
    return row * int(CSFCElemBase::GetMaxCols()) + col;
}

} // namespace sfctest
