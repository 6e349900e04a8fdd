#pragma once
// Ordered list of shared SFC element handles: groups handed out by the chart, compile links, the
// editor's selection and clipboard blocks.

#include "baslet/sfc/sfcelembase.h"

#include <list>

class CArchive;

class CSFCElemList : public std::list<CSFCElemPtr> {
public:
    using std::list<CSFCElemPtr>::list;
    CSFCElemList() = default;
    CSFCElemList(const CSFCElemList&) = default;
    CSFCElemList& operator=(const CSFCElemList&) = default;
    virtual ~CSFCElemList() = default;

    // The clipboard stream: int32 count, then kind and record per element. An unknown kind raises an
    // invalid-file archive error and leaves the list empty.
    virtual void Serialize(CArchive& ar);

    // True when some listed element is a chart element other than a line.
    bool HasSFCElement() const;
    // The listed handle holding the same element; empty when absent.
    CSFCElemPtr Lookup(const CSFCElemPtr& elem) const;
    // Extremes; the earliest of equal elements wins; empty for an empty list.
    CSFCElemPtr GetStartItem() const;
    CSFCElemPtr GetLowestElem() const;
    CSFCElemPtr GetLeftElem() const;
    CSFCElemPtr GetRightElem() const;
    // Moves the block left by columns and up by rows (negative counts: right and down); false when empty.
    bool MoveAllElements(long rows, long columns);
    // Adds the element to the tail list of every listed element.
    void AddTail(const CSFCElementPtr& elem);
    // Listed elements other than lines that are not visited.
    long UnConfirmedElemCount() const;

    // Builds the shapes of every element in order, stopping at the first that fails; false when empty.
    bool CreateShapeItems();
    // Draws every element in its normal look; true.
    bool DrawNormal(QPainter* dc);
};
