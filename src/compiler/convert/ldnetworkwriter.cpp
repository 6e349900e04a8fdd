/*
 * Places ladder networks on a diagram grid from top to bottom. The Measure functions work out how
 * many columns and rows an expression or power node needs without touching the grid, and Placer
 * relies on the same sizes while it sets elements and records where rows join. The joins wait in
 * m_links until the network has been placed, since a join becomes an element's flag or a line of
 * its own depending on what ended up in its cell. Links therefore has to run after Node.
 */
#include "compiler/convert/ldnetworkwriter.h"

#include "baslet/ladder/lddata.h"
#include "compiler/convert/convertmessages.h"

#include <algorithm>
#include <set>

namespace compiler {

namespace {

struct Extent {
    int nWidth = 0;
    int nHeight = 0;
};

// Series parts add their widths and take the greatest height; parallel parts do the reverse. A
// contact in series with a parallel of two contacts is 1 + 1 = 2 columns wide and max(1, 2) = 2
// rows high. A form without parts measures 0 by 0.
Extent Measure(const ContactExpr& expr) {
    if (expr.eForm == ContactExpr::Leaf)
        return {1, 1};
    Extent total;
    for (const ContactExprPtr& part : expr.parts) {
        const Extent e = Measure(*part);
        if (expr.eForm == ContactExpr::Series) {
            total.nWidth += e.nWidth;
            total.nHeight = std::max(total.nHeight, e.nHeight);
        } else {
            total.nWidth = std::max(total.nWidth, e.nWidth);
            total.nHeight += e.nHeight;
        }
    }
    return total;
}

Extent Measure(const PowerNode& node);

// An output takes one cell. Otherwise the condition and the node it feeds stand side by side and
// start in the same row, so the taller of them sets the height.
Extent Measure(const NodeItem& item) {
    if (item.bOutput)
        return {1, 1};
    const Extent condition = Measure(*item.condition);
    const Extent next = Measure(*item.next);
    return {condition.nWidth + next.nWidth, std::max(condition.nHeight, next.nHeight)};
}

Extent Measure(const PowerNode& node) {
    Extent total;
    for (const NodeItem& item : node.items) {
        const Extent e = Measure(item);
        total.nWidth = std::max(total.nWidth, e.nWidth);
        total.nHeight += e.nHeight;
    }
    return total;
}

class Placer {
public:
    explicit Placer(CLDData& diagram) : m_diagram(diagram) {}

    void Element(int kind, const QString& text, int row, int col) {
        const CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
        elem->m_strText = text;
        elem->m_nWidth = 1;
        // The grid is grown before the element is placed. The test already holds for the last row
        // before the end: with an end row of 10, row 9 asks for growth.
        if (uint32_t(row) + 1 >= m_diagram.GetEndRow())
            m_diagram.IncreaseMaxElemRow(uint32_t(row));
        m_diagram.PlaceElem(elem, row, col);
    }

    void Expr(const ContactExpr& expr, int row, int col) {
        switch (expr.eForm) {
        case ContactExpr::Leaf:
            Element(expr.leaf.nKind, expr.leaf.strText, row, col);
            return;
        case ContactExpr::Series:
            for (const ContactExprPtr& part : expr.parts) {
                Expr(*part, row, col);
                col += Measure(*part).nWidth;
            }
            return;
        case ContactExpr::Parallel: {
            const int width = Measure(expr).nWidth;
            int top = row;
            int lastTop = row;
            for (const ContactExprPtr& term : expr.parts) {
                const Extent e = Measure(*term);
                Expr(*term, top, col);
                // A term narrower than the widest one is extended in its top row so that it
                // reaches the closing join. With a width of 3 and a term of width 1, two
                // horizontal lines follow it.
                for (int c = col + e.nWidth; c < col + width; ++c)
                    Element(CLDElement::HLine, QString(), top, c);
                lastTop = top;
                top += e.nHeight;
            }
            // The joins end at the top row of the last term, not at its bottom, because a term
            // carries its power in its top row.
            Join(col, row, lastTop);
            Join(col + width, row, lastTop);
            return;
        }
        }
    }

    void Node(const PowerNode& node, int row, int col, bool root) {
        int top = row;
        int lastTop = row;
        for (const NodeItem& item : node.items) {
            if (item.bOutput) {
                Element(item.output.nKind, item.output.strText, top, col);
            } else {
                Expr(*item.condition, top, col);
                Node(*item.next, top, col + Measure(*item.condition).nWidth, false);
            }
            lastTop = top;
            top += Measure(item).nHeight;
        }
        // The items of a root node hang on the rail, so nothing has to tie them together; those of
        // an inner node share the power arriving from the left.
        if (!root)
            Join(col, row, lastTop);
    }

    // Turns the recorded joins into links: the flag of an element, a vertical line in an empty cell.
    void Links() {
        // Done after placing because a join on the right of a parallel lies in the column of
        // whatever follows, which is not on the grid yet when the parallel is laid out.
        for (const auto& [row, col] : m_links) {
            CLDElementPtr elem;
            if (m_diagram.GetElemByCoor(uint32_t(row), uint32_t(col), elem))
                elem->m_bVLine = 1;
            else
                Element(CLDElement::VLine, QString(), row, col);
        }
        m_links.clear();
    }

private:
    // Rows first..last-1 link down at the left edge of the column (the rail needs no links).
    void Join(int col, int first, int last) {
        if (col == CLDData::nMinCol)
            return;
        // With first 2 and last 4, rows 2 and 3 are recorded, and row 4 is reached from row 3.
        // Equal rows record nothing.
        for (int r = first; r < last; ++r)
            m_links.insert({r, col});
    }

    CLDData& m_diagram;
    // Row and column pairs; a set, so nested parallels that share an edge record a link once.
    std::set<std::pair<int, int>> m_links;
};

} // namespace

bool WriteLadderNetworks(const std::vector<LadderNetwork>& networks, CLDData& into, ConvertIssue& issue) {
    Placer placer(into);
    into.ClearNetworks();
    int row = 0;
    for (const LadderNetwork& network : networks) {
        for (const QString& comment : network.comments)
            placer.Element(CLDElement::BlockComm, comment, row++, CLDData::nMinCol);
        // A network with comments alone keeps their rows but gets no network entry in the diagram.
        if (network.root.items.empty())
            continue;
        const Extent extent = Measure(network.root);
        // Checked before the first element of this network is placed. Its comments and the
        // networks before it are already in the diagram when this fails.
        if (extent.nWidth > CLDData::nMaxCol + 1) {
            issue = LeafIssue(ConvertCode::TooWide, {0, QString(), unsigned(row) * CLDElement::m_nMapFactor});
            return false;
        }
        into.AddNetwork(uint16_t(row));
        placer.Node(network.root, row, CLDData::nMinCol, true);
        placer.Links();
        row += extent.nHeight;
    }
    return true;
}

} // namespace compiler
