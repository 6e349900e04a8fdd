/*
 * Fonts, pens, brushes and bitmaps sit in four separate maps, so one key may name one of each, and
 * a setter frees the former object of its key, ending the life of pointers the getters gave out
 * for it.
 */
#include "baslet/core/gdiitems.h"

namespace {

template <typename T> T* Find(const std::map<int, std::unique_ptr<T>>& pool, int key) {
    const auto it = pool.find(key);
    return it == pool.end() ? nullptr : it->second.get();
}

} // namespace

void CGDIItems::SetFont(int key, const QFont& font) {
    m_fonts[key] = std::make_unique<QFont>(font);
}

void CGDIItems::SetPen(int key, const QPen& pen) {
    m_pens[key] = std::make_unique<QPen>(pen);
}

void CGDIItems::SetBrush(int key, const QColor& colour) {
    m_brushes[key] = std::make_unique<QBrush>(colour);
}

void CGDIItems::SetObject(int key, std::unique_ptr<CCISBitmap> object) {
    if (object) {
        m_objects[key] = std::move(object);
    } else {
        // Null takes the key out, so no entry with an empty pointer stays behind.
        m_objects.erase(key);
    }
}

QFont* CGDIItems::GetFont(int key) const {
    return Find(m_fonts, key);
}

QPen* CGDIItems::GetPen(int key) const {
    return Find(m_pens, key);
}

QBrush* CGDIItems::GetBrush(int key) const {
    return Find(m_brushes, key);
}

CCISBitmap* CGDIItems::GetObject(int key) const {
    return Find(m_objects, key);
}
