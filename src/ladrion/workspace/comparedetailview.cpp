/*
 * Builds a side-by-side view of the two versions of one compared item, using factories registered
 * at run time. OnInitialUpdate picks the table or the code factory by the item's kind and file
 * type and puts the panes in a horizontal splitter row; where both local tables and their grids
 * exist, a second row goes above it. The factories have to be registered before that call, because
 * the panes are made there and nowhere else. Later resizes only move the splitters.
 */
#include "ladrion/workspace/comparedetailview.h"

#include "baslet/core/lvtlist.h"
#include "baslet/core/projectrecords.h"

#include <QSplitter>

#include <map>

namespace {

struct CompareFactories {
    std::map<std::uint32_t, CompareCodeFactory> code;
    CompareLocalsFactory locals;
    CompareTableFactory tables;
};

CompareFactories& Factories() {
    // A function-local static is built on first use, so a registration made during another file's
    // static initialisation still finds it.
    static CompareFactories factories;
    return factories;
}

// A row of two panes whose bar the user cannot drag: the panes are placed only by code.
void FixHandles(QSplitter* splitter) {
    // Reaches only the widgets present now, so it has to be called after both panes are in the
    // row.
    for (int i = 0; i < splitter->count(); ++i)
        splitter->handle(i)->setEnabled(false);
}

} // namespace

void RegisterCompareCodePanes(std::uint32_t fileType, CompareCodeFactory factory) {
    if (factory)
        Factories().code[fileType] = std::move(factory);
    else
        Factories().code.erase(fileType);
}

void RegisterCompareLocalsPanes(CompareLocalsFactory factory) {
    Factories().locals = std::move(factory);
}

void RegisterCompareTablePanes(CompareTableFactory factory) {
    Factories().tables = std::move(factory);
}

bool HasComparePanes(const tagCmpFileProp& item) {
    // Tested before the file pointer, because the FB variable item carries no file records.
    if (item.nKind == cmp::KIND_FB_VARS)
        return bool(Factories().tables);
    if (item.nKind != cmp::KIND_FILE || !item.pOwnFile)
        return false;
    if (item.pOwnFile->dwType == FILE_TYPE_USER_VARS)
        return bool(Factories().tables);
    return Factories().code.contains(item.pOwnFile->dwType);
}

// The item's file records are held by pointer, so they must still exist when OnInitialUpdate reads
// them.
CFileCompareView::CFileCompareView(const tagCmpFileProp& item, const QString& ownFbVars,
                                   const QString& otherFbVars, QWidget* parent)
    : CView(parent), m_item(item), m_ownFbVars(ownFbVars), m_otherFbVars(otherFbVars) {}

CFileCompareView::~CFileCompareView() = default;

QSplitter* CFileCompareView::MakeRow(Qt::Orientation orientation, QWidget* parent) {
    auto* splitter = new QSplitter(orientation, parent);
    splitter->setHandleWidth(4);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

void CFileCompareView::OnInitialUpdate() {
    const CompareFactories& factories = Factories();
    const bool table = m_item.nKind == cmp::KIND_FB_VARS ||
                       (m_item.pOwnFile && m_item.pOwnFile->dwType == FILE_TYPE_USER_VARS);
    if (table) {
        if (factories.tables)
            m_code = m_item.nKind == cmp::KIND_FB_VARS
                         ? factories.tables(m_ownFbVars, m_otherFbVars)
                         : factories.tables(m_item.pOwnFile->strPath, m_item.pOtherFile->strPath);
        QSplitter* row = MakeRow(Qt::Horizontal, this);
        m_pOuter = row;
        m_rows.append(row);
    } else if (m_item.pOwnFile && m_item.pOtherFile) {
        // Without a factory for this type m_code stays empty, which IsEmpty reports.
        const auto code = factories.code.find(m_item.pOwnFile->dwType);
        if (code != factories.code.end())
            m_code = code->second(*m_item.pOwnFile, *m_item.pOtherFile);
        m_pOuter = MakeRow(Qt::Vertical, this);
        m_pOuter->setObjectName(QString::number(kOuterSplitterId));
        if (m_code.leftLocals && m_code.rightLocals && factories.locals) {
            m_locals =
                factories.locals(m_code.leftLocals, m_code.rightLocals, int(m_item.pOwnFile->dwCategory));
            if (m_locals.left && m_locals.right) {
                QSplitter* row = MakeRow(Qt::Horizontal, m_pOuter);
                row->addWidget(m_locals.left);
                row->addWidget(m_locals.right);
                FixHandles(row);
                m_rows.append(row);
            }
        }
        // Appended last, so m_rows.back() below is the code row with or without a locals row. A
        // widget created as a child of a QSplitter joins it by itself, which puts this row beneath
        // the locals.
        QSplitter* row = MakeRow(Qt::Horizontal, m_pOuter);
        m_rows.append(row);
    }
    if (m_pOuter && m_code.left && m_code.right) {
        m_rows.back()->addWidget(m_code.left);
        m_rows.back()->addWidget(m_code.right);
        FixHandles(m_rows.back());
    }
    for (CView* pane : {m_locals.left, m_locals.right, m_code.left, m_code.right}) {
        if (pane)
            pane->OnInitialUpdate();
    }
    if (m_pOuter) {
        m_pOuter->setGeometry(rect());
        // At a height of 500 the locals get 100 and the code 400; a single row fills the view.
        if (m_rows.size() == 2)
            m_pOuter->setSizes({kLocalsHeight, std::max(0, height() - kLocalsHeight)});
    }
    LayoutColumns();
    if (m_code.left)
        m_code.left->setFocus();
    CView::OnInitialUpdate();
}

void CFileCompareView::LayoutColumns() {
    // At a width of 806, half is 400 and the right pane gets 806 - 400 - 4 = 402. Rows that do not
    // hold two panes are left alone.
    const int half = std::max(0, width() / 2 - 3);
    for (QSplitter* row : m_rows) {
        if (row->count() == 2)
            row->setSizes({half, std::max(0, width() - half - row->handleWidth())});
    }
}

void CFileCompareView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    // Qt can resize the view before OnInitialUpdate has made the splitter.
    if (!m_pOuter)
        return;
    m_pOuter->setGeometry(rect());
    LayoutColumns();
}

CView* CFileCompareView::GetPane(int row, int column) const {
    const ComparePanePair& pair = row == 0 ? m_locals : m_code;
    return column == 0 ? pair.left : pair.right;
}

CView* CFileCompareView::PaneOf(QWidget* widget) const {
    // Climbs from an inner widget to the first pane that encloses it; reaching this view or the
    // top of the parent chain means it lies in none.
    for (; widget && widget != this; widget = widget->parentWidget()) {
        for (CView* pane : {m_locals.left, m_locals.right, m_code.left, m_code.right}) {
            if (pane && widget == pane)
                return pane;
        }
    }
    return nullptr;
}
