#pragma once

#include "baslet/core/cisbitmap.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>

#include <map>
#include <memory>

// The pool of pens, brushes, fonts and bitmaps the editors draw with, filed under numeric keys. The main
// frame owns it; shapes borrow its objects, so an object stays at its address until it is replaced.
class CGDIItems {
public:
    // Keys every program relies on.
    static constexpr int kFontEditor = 2;  // editor, ladder, print and table print font
    static constexpr int kFontNotice = 17; // print and notice font: the language's "Font" face, 12 pixels
    static constexpr int kPenMarginLeft = 1;
    static constexpr int kPenMarginRight = 37;

    CGDIItems() = default;
    CGDIItems(const CGDIItems&) = delete;
    CGDIItems& operator=(const CGDIItems&) = delete;

    // Each setter creates the object of the key, or replaces (and frees) the one stored there.
    void SetFont(int key, const QFont& font);
    void SetPen(int key, const QPen& pen);
    void SetBrush(int key, const QColor& colour);
    void SetObject(int key, std::unique_ptr<CCISBitmap> object);

    // The pooled object of the key, or null when none is stored.
    QFont* GetFont(int key) const;
    QPen* GetPen(int key) const;
    QBrush* GetBrush(int key) const;
    CCISBitmap* GetObject(int key) const;

private:
    std::map<int, std::unique_ptr<QFont>> m_fonts;
    std::map<int, std::unique_ptr<QPen>> m_pens;
    std::map<int, std::unique_ptr<QBrush>> m_brushes;
    std::map<int, std::unique_ptr<CCISBitmap>> m_objects;
};
