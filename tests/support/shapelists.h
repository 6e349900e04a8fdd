#pragma once
// Readers of drawing shape lists for the tests of the ladder and SFC pictures.

#include "baslet/core/zqmshape.h"

#include <QPoint>
#include <QString>

#include <utility>
#include <vector>

namespace shapetest {

template <typename T> std::vector<const T*> ShapesOf(const ZQM_SHAPE::CShapeList* list) {
    std::vector<const T*> out;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        if (const auto* shape = dynamic_cast<const T*>(list->GetAt(i)))
            out.push_back(shape);
    }
    return out;
}

using Segment = std::pair<QPoint, QPoint>;

inline Segment Seg(int x1, int y1, int x2, int y2) {
    return {QPoint(x1, y1), QPoint(x2, y2)};
}

inline std::vector<Segment> LinesOf(const ZQM_SHAPE::CShapeList* list) {
    std::vector<Segment> out;
    for (const auto* line : ShapesOf<ZQM_SHAPE::CShapeLine>(list))
        out.emplace_back(line->GetFrom(), line->GetTo());
    return out;
}

inline const ZQM_SHAPE::CShapeText* TextOf(const ZQM_SHAPE::CShapeList* list, const QString& text) {
    for (const auto* shape : ShapesOf<ZQM_SHAPE::CShapeText>(list)) {
        if (shape->GetText() == text)
            return shape;
    }
    return nullptr;
}

// The stored format of a text shape: the given flags and "no prefix".
inline unsigned Fmt(unsigned format) {
    return format | ZQM_SHAPE::DT_NOPREFIX;
}

} // namespace shapetest
