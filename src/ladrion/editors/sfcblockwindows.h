#pragma once
// The open ladder windows of a chart's elements: element key -> the window and the element it shows. A
// window that was closed is a null pointer and counts as not open; its entry goes on the next lookup.
// Windows follow their elements: when rows move elements, the keys are taken again from the elements.

#include "baslet/sfc/sfcelembase.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>

class CLDDoc;

class CSFCBlockWindows {
public:
    struct Entry {
        QPointer<QMdiSubWindow> window;
        CSFCElemPtr elem;
    };

    void Register(uint32_t key, const CSFCElemPtr& elem, QMdiSubWindow* window);
    // The live window under the key; a closed one's entry is dropped.
    QMdiSubWindow* Find(uint32_t key);
    // The key of a live window; false when it is none of these.
    bool KeyOf(const QWidget* window, uint32_t& key);
    // Every live entry in key order; the entries of closed windows are dropped first.
    void ForEachLive(const std::function<void(uint32_t key, Entry& entry)>& visit);
    // The same without dropping anything.
    void ForEachLive(const std::function<void(uint32_t key, const Entry& entry)>& visit) const;
    // Forgets the window (it is closing).
    void Remove(const QWidget* window);
    // Keys taken again from the elements' cells.
    void Rekey();
    void Clear() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }

    // The ladder document shown in a block window.
    static CLDDoc* LadderOf(QMdiSubWindow* window);

private:
    void DropClosed();

    std::map<uint32_t, Entry> m_entries;
};
