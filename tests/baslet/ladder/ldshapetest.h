#pragma once
// A drawing pool, grid metrics and settings for the ladder shape tests, and readers of shape lists.

#include "../core/painttest.h"
#include "baslet/core/gdiitems.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/zqmshape.h"
#include "baslet/ladder/lddata.h"
#include "shapelists.h"

#include <QImage>

#include <gtest/gtest.h>

namespace ldshapetest {

using ZQM_SHAPE::GdiRect;

// Grid metrics unlike the defaults of the function-block sizing, so that the two can be told apart.
struct Grid {
    static constexpr int gw = 80, gh = 60, text = 20, graph = 14, blank = 16, gc = 7, comment = 20, lm = 30;
};

inline void SetGrid(bool zero = false) {
    CLDElement::m_nGridWidth = zero ? 0 : Grid::gw;
    CLDElement::m_nGridHeight = zero ? 0 : Grid::gh;
    CLDElement::m_nGridText = zero ? 0 : Grid::text;
    CLDElement::m_nGridGraph = zero ? 0 : Grid::graph;
    CLDElement::m_nGridBlank = zero ? 0 : Grid::blank;
    CLDElement::m_nGridChar = zero ? 0 : Grid::gc;
    CLDElement::m_nGridComment = zero ? 0 : Grid::comment;
    CLDElement::m_nLeftMargin = zero ? 0 : Grid::lm;
}

// Every pool object the ladder shapes use, each key in its own colour.
class LadderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        painttest::EnsureGuiApp();
        for (int key : {1, 24, 26, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46})
            pool.SetPen(key, QPen(QColor(key, 0, 0)));
        for (int key : {22, 25, 27, 30, 31, 32, 33, 34, 35, 36})
            pool.SetBrush(key, QColor(0, key, 0));
        pool.SetFont(2, QFont());
        pool.SetFont(23, QFont());
        for (int key : {18, 19, 20, 21, 28, 29}) {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::blue);
            pool.SetObject(key, std::make_unique<CCISBitmap>(image));
        }
        CLDElement::m_pLDGDIItems = &pool;
        SetGrid();
        CResourceCenter::m_pSimpleDatas->Clear();
    }
    void TearDown() override {
        CLDElement::m_pLDGDIItems = nullptr;
        CResourceCenter::m_pSimpleDatas->Clear();
    }
    template <typename T> static void Set(const char* key, T value) {
        CResourceCenter::m_pSimpleDatas->SetValue<T>(QString::fromLatin1(key), value);
    }

    CGDIItems pool;
    CLDData data;
};

using namespace shapetest;

} // namespace ldshapetest
