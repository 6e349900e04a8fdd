#pragma once

#include "baslet/core/basedata.h"
#include "baslet/ladder/ldconnector.h"
#include "baslet/ladder/ldelement.h"
#include "platform/hashmap.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <bit>
#include <cstdint>
#include <list>
#include <set>
#include <type_traits>
#include <vector>

class CArchive;
class CGVTList;

// Where an inner ladder lies in an SFC chart, for find hits: the SFC element's cell and soft address.
// The chart model fills it; the ladder model does not reach into the chart it belongs to.
struct tagSFCFindPlace {
    int32_t nChartRow = -1;
    int32_t nChartCol = -1;
    QString strSoftAddr;
};

struct tagFileNote;

// The grid: key -> element, in the framework's hash map order (which the saved body follows).
using CLDElemMap = CMap<uint32_t, CLDElementPtr>;

// First-in first-out list of element handles for the loop searches of the compiler walk.
class CLDElemQueue : public std::list<CLDElementPtr> {
public:
    virtual ~CLDElemQueue() = default;
    // Removes and returns the first entry; an empty handle when the queue is empty.
    CLDElementPtr GetFromFront();
};

// A ladder program unit in memory: a grid of cells of at most one element each, the network start
// rows and the connector graph derived from the grid for the compiler.
class CLDData : public CBaseData {
    DECLARE_RUNTIME_CLASS(CLDData)

    // The cell of the element whose step range holds the step (first step exclusive); 0 when none.
    int GetElemCoorByStep(long& row, long& col, int step) const;

    static constexpr int32_t nMinRow = 0;
    static constexpr int32_t nMinCol = 0;
    static constexpr int32_t nMaxCol = 63;
    static constexpr int32_t nMaxColInner = 15;
    static constexpr uint32_t nGrowBy = 10;

    CLDData();
    CLDData(const CLDData&) = delete;
    CLDData& operator=(const CLDData&) = delete;
    ~CLDData() override;

    // A new element of the class of the kind; empty for a kind outside 0 to 13.
    static CLDElementPtr CreateCorrespondElem(int32_t kind);
    static uint32_t KeyOf(int32_t row, int32_t col) {
        return static_cast<uint32_t>(row) * CLDElement::m_nMapFactor + static_cast<uint32_t>(col);
    }

    // The element map.
    const CLDElemMap& GetElemMap() const { return m_mapElem; }
    // Every element in map order, as handles, so that callers may change the map while they walk.
    std::vector<CLDElementPtr> GetElems() const;
    // Files an element under a key, replacing whatever the key held.
    void SetElemAt(uint32_t key, CLDElementPtr elem);
    bool RemoveElemKey(uint32_t key);
    CLDElementPtr LookupKey(uint32_t key) const;
    // Positions an element at a cell, files it there and makes this diagram its owner.
    void PlaceElem(const CLDElementPtr& elem, int32_t row, int32_t col);

    // Lookup: 1 when found; out is empty otherwise. Cells outside the grid hold nothing.
    int GetElemByCoor(uint32_t row, uint32_t col, CLDElementPtr& out) const;
    int GetElemByCoor(const tagCoordinate& at, CLDElementPtr& out) const;
    int GetUpElem(const tagCoordinate& at, CLDElementPtr& out) const;
    int GetDownElem(const tagCoordinate& at, CLDElementPtr& out) const;
    CLDElementPtr FindRowLeftElem(const tagCoordinate& at) const;
    int GetLeftElem(const tagCoordinate& at, CLDElementPtr& out) const;
    int GetMaxElemRow() const;
    int IsEmptyRow(int row) const;
    // Whether any element starts in the row (links from above aside); answered from the row index.
    bool RowHasElems(int row) const;
    int GetNextRow(int row) const;

    // Rows.
    uint32_t GetEndRow() const { return m_nEndRow; }
    int IncreaseMaxElemRow(uint32_t row);

    // Networks.
    const QList<uint16_t>& GetNetworks() const { return m_arrNetworks; }
    void ClearNetworks() { m_arrNetworks.clear(); }
    void AddNetwork(uint16_t row) { m_arrNetworks.append(row); }
    void SetNetWorks(const QList<uint16_t>* rows) {
        m_arrNetworks = rows != nullptr ? *rows : QList<uint16_t>();
    }
    void SetClearNetworkFlag(int flag) { m_bClearNetwork = flag; }

    void SetShowSymbol(int show) { m_bShowSymbol = show; }
    int IsShowSymbol() const { return m_bShowSymbol; }
    int GetRowMark() const { return m_nRowMark; }

    // Connectors.
    void InitMotherLines();
    uint32_t GetNextConnID() { return static_cast<uint32_t>(m_nNextConnID++); }
    CLDConnectorPtr CreateNewConn();
    void RemoveConn(uint32_t id);
    const std::list<CLDConnectorPtr>& GetConnList() const { return m_lstConn; }
    CLDConnectorPtr GetColTopConn(const tagCoordinate& at) const;
    CLDConnectorPtr GetColBottomConn(const tagCoordinate& at) const;
    void ClearAllConnections();
    void BranchElemConn();
    void ClearAllConnVisitFlag();
    void ClearAllElemVisitFlag();
    void UpdateConns(const CLDElementPtr& elem);
    void CombineConns(const tagCoordinate& at);
    void BranchConns(const tagCoordinate& at);

    // Document body.
    void Serialize(CArchive& ar) override;
    void SerializeConns(CArchive& ar);
    bool IsEmpty() const override { return m_mapElem.IsEmpty(); }
    int CompareData(const CLDData& other, int compareLocals) const;

    // Graph walk for the compiler.
    // The left power rail; empty, with *error set to kErrorNoMotherLine, when the connector list is
    // empty (only after BranchElemConn without a new rail).
    static constexpr int kErrorNoMotherLine = -1;
    CLDConnectorPtr GetMotherLine(int* error = nullptr) const;
    int GenConnList();
    void AddAovNode(int32_t row, int32_t col, CLDConnectorPtr conn);
    void UpdateElementList(CLDElemList& list);
    void SetAllCommsConn();
    int ConvergeConnector(const CLDConnectorPtr& conn);
    void ConvergeTwoConnToRight(CLDElemList::iterator pos, const CLDConnectorPtr& target,
                                const CLDConnectorPtr& source);
    void ConvergeTwoConnToLeft(CLDElemList::iterator pos, const CLDConnectorPtr& target,
                               const CLDConnectorPtr& source);
    CLDElementPtr GetFirstLDElem(int* error = nullptr) const;
    CLDElementPtr GetNextLDElem(const CLDConnectorPtr& a, const CLDConnectorPtr& b, bool& back) const;
    CLDElementPtr FindNotVisitedFlag() const;
    void SetVisitedFlag(const CLDElementPtr& elem);
    int CheckShortCircuit(const CLDElementPtr& elem, uint32_t id, std::list<uint32_t>& visited) const;
    int FindSelf(const CLDElementPtr& elem) const;
    CLDElementPtr FindSelf(const CLDConnectorPtr& conn) const;
    int SetElemStepByCoor(long row, long col, int first, int last);
    void SetElemStepMap(const CLDElemMap* steps);

    // Editing.
    void ChangeElemPlace(uint32_t oldKey, uint32_t newKey);
    void SwapUpDownElem(const CLDElementPtr& upper, const CLDElementPtr& lower);
    void SwapTwoElems(const CLDElementPtr& left, const CLDElementPtr& right);
    CLDElementPtr AddNewHLine(int32_t row, int32_t col);
    int RemoveElem(const tagCoordinate& at);
    void InsertLine(int row, int count, uint8_t state, int comment);
    void RemoveEmptyLines();
    int Format(long outputCol);
    int CanMoveLeft(int row, int col) const;
    void ColMove(int row, int col, long outputCol, std::set<int>& doneRows);
    void AlignOutput(const CLDElementPtr& elem, long outputCol, int row, int col, std::set<int>& doneRows);
    void InitComments();
    void InitAsTrans();
    int HasValidElem() const;
    void UpdateNoteList(QList<tagFileNote>& notes) const;
    int FindInProg(const QString& path, const QString& text, int matchCase, int wholeWord,
                   const tagSFCFindPlace* sfcPlace, int report) const;
    int SetAddressingWay(int way, CGVTList* globals);
    int UpdateCallName(const QString& oldName, const QString& newName);
    void ClearElemModify();
    void AddMessageToFindPage(const QString& path, const CLDElement* elem,
                              const tagSFCFindPlace* sfcPlace) const;

    // Comparison alignment.
    // 1 when aligned; 0 when the difference was too large to compute (nothing changed); -1 when a
    // difference result did not fit the rows (the alignment stops there).
    int UpdateCompareData(CLDData* other);
    void GetAllName(QStringList& names) const;
    void GetRowElem(int row, std::vector<CLDElementPtr>* elems, QStringList& tokens, uint32_t& flag) const;
    // A row's line ends at its output or its comment.
    static bool EndsRow(const CLDElement& elem) {
        return elem.IsOutput() || elem.m_eType == CLDElement::BlockComm;
    }

protected:
    void DeleteContents() override;

private:
    class ListMembership;
    void AddAovNodeIn(int32_t row, int32_t col, CLDConnectorPtr conn, ListMembership& members);
    bool CompareLocals(const CLDData& other) const;
    bool RenameLocalStruct(const QString& oldName, const QString& newName);
    int SwitchOperands(const QStringList& addresses, const QStringList& symbols, int way);
    // What marking the rows of an alignment reuses from one row to the next.
    struct tagMarkBuffers;
    int MarkRow(CLDData& other, int row, tagMarkBuffers& buffers);
    // The elements of a row's line, from the left, as handles or as plain pointers.
    template <class Ptr> void RowElems(int row, std::vector<Ptr>& elems) const;
    // The tokens of those elements; flag 0 writes an output as one token, otherwise whole, and a
    // parameter box sets flag to its row span.
    template <class Ptr>
    static void RowTokens(const std::vector<Ptr>& elems, QStringList& tokens, uint32_t& flag);
    void RefileBoth(const CLDElementPtr& first, uint32_t firstOldKey, const CLDElementPtr& second,
                    uint32_t secondOldKey);
    bool HasVLinkAt(int row, int col) const;
    // An element of the row above sends a vertical link into the row.
    bool HasVLinkInto(int row) const;
    CLDElementPtr ElemAt(int row, int col) const;
    // The handle as the map holds it, or null: a copy would touch its count.
    const CLDElementPtr* CellElem(int row, int col) const;
    void Refile(const CLDElementPtr& elem, uint32_t oldKey);
    CLDElementPtr FileNewElem(CLDElement::EnumElemType kind, int32_t row, int32_t col, uint16_t width);
    // Rows opened by InsertLine: row, count, display state of the elements it files, with a comment.
    struct tagRowInsert {
        int nRow;
        int nCount;
        uint8_t byState;
        int bComment;
    };
    // Several InsertLine calls at once, each row counted after the rows opened before it.
    void InsertLines(const std::vector<tagRowInsert>& inserts);
    // Calls visit(key, elem) for the elements an insertion at the row moves, in the order it moves them.
    template <class Visit> void VisitRowsFrom(int row, Visit visit) const;
    // Elements filed under keys of the row or below it.
    size_t CountFromRow(int row) const;
    void OpenRows(const tagRowInsert& insert);
    CLDConnectorPtr FindConnAt(const tagCoordinate& at) const;
    int ChainEnd(int row, int col) const;
    CLDElementPtr FirstUnvisited(const CLDElemList& list) const;
    void MergeInto(CLDElemList::iterator pos, const CLDConnectorPtr& target, const CLDConnectorPtr& source,
                   bool towardsRight);

    void RemoveAllElems();
    void IndexCell(uint32_t key, bool filled);
    // Rows below a parameter box's own that the box covers.
    struct tagRowCover {
        int nRow;
        int nCovered;
    };
    // The lowest row any element reaches (links and boxes included); boxes, when given, gets every box
    // that covers rows below its own.
    int ScanReach(std::vector<tagRowCover>* boxes) const;
    // Calls visit(elem), or visit(col, elem), for the elements of a row from the left while it returns
    // true, and visit leaves the map as it is; rows outside the grid hold none.
    template <class Visit> void VisitRow(int row, Visit visit) const {
        if (row < nMinRow || static_cast<uint32_t>(row) > m_nEndRow)
            return;
        const auto found = m_rowCols.constFind(row);
        if (found == m_rowCols.cend())
            return;
        // The handles are passed as the map holds them: a copy of each would touch its count.
        for (uint64_t cols = found.value(); cols != 0; cols &= cols - 1) {
            const int col = std::countr_zero(cols);
            const CLDElementPtr* elem = m_mapElem.Find(KeyOf(row, col));
            if (elem == nullptr)
                continue;
            if constexpr (std::is_invocable_v<Visit, int, const CLDElementPtr&>) {
                if (!visit(col, *elem))
                    return;
            } else if (!visit(*elem)) {
                return;
            }
        }
    }
    // The key is the element's own cell's (row and column of its record, and its stored key).
    static bool IsOwnKey(uint32_t key, const CLDElement& elem);

    CLDElemMap m_mapElem;
    // The columns (0 to 63) of each row that hold an element, so that rows are read without asking
    // every cell.
    // Open addressing: rows come and go with every edit and no row costs an allocation of its own.
    QHash<int32_t, uint64_t> m_rowCols;
    std::list<CLDConnectorPtr> m_lstConn;
    int32_t m_nNextConnID = 1;
    uint32_t m_nEndRow = 255;
    int32_t m_nRowMark = 0;
    int32_t m_bShowSymbol = 0;
    QList<uint16_t> m_arrNetworks;
    int32_t m_bClearNetwork = 0;
};
