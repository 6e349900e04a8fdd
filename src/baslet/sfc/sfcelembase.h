#pragma once
// Root of the SFC chart elements: position on the grid, kind, comment, compile state, the process-wide
// grid constants and the translation between step addresses and symbols.

#include "baslet/core/zqmshape.h"
#include "baslet/ladder/coordinate.h"
#include "baslet/ladder/smartptr.h"
#include "platform/classregistry.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>

class CArchive;
class CGDIItems;
class CGVTList;
class CLDData;
class CSFCElemBase;
class CSFCElement;
class CSFCElemList;
class CTree; // the compiler component's tree; the library only stores and releases handles to it
struct tagSoftAddr;

using CSFCElemPtr = Smart_ptr::SmartPtr<CSFCElemBase>;
using CSFCElementPtr = Smart_ptr::SmartPtr<CSFCElement>;
using CTreeList = std::list<Smart_ptr::SmartPtr<CTree>>;

namespace SFC_VAR {
inline constexpr long lMaxNormalStep = 1000;
inline constexpr long lMaxLADBlock = 10000;
} // namespace SFC_VAR

class CSFCElemBase : public CObject {
    DECLARE_RUNTIME_CLASS(CSFCElemBase)

    enum EnumElemType : int32_t {
        SFC_INIT_STEP = 0,
        SFC_STEP = 1,
        SFC_LAD = 2,
        SFC_TRAN = 3,
        SFC_JUMP = 4,
        SFC_RESET = 5,
        SFC_LINE = 6,
        SFC_NONE = 8, // a bare base object, no chart element
    };
    // 0 not visited; the compiler component gives the other values their meaning.
    enum EnumVisitStatus : int32_t { VISIT_NONE = 0, VISIT_DONE = 1 };

    ~CSFCElemBase() override;

    // A new element of the kind; empty for a kind outside 0 to 6. The address text is taken only by
    // kinds that carry a target or step address (0, 1, 4, 5).
    static CSFCElemPtr CreateElem(int kind, const tagCoordinate* at = nullptr,
                                  const QString* softAddr = nullptr);
    static CSFCElemPtr CloneElem(const CSFCElemPtr& source);
    static uint32_t GetItemKeyByCoordinate(const tagCoordinate& at, long factor) {
        return static_cast<uint32_t>(at.nRow) * static_cast<uint32_t>(factor) +
               static_cast<uint32_t>(at.nCol);
    }
    static void GetCoordByKey(uint32_t key, tagCoordinate& at, long factor);

    static unsigned long GetWidth() { return m_ulWidth; }
    static void SetWidth(unsigned long width) { m_ulWidth = width; }
    static unsigned long GetHeight() { return m_ulHeight; }
    static void SetHeight(unsigned long height) { m_ulHeight = height; }
    static long GetMaxCols() { return m_lMaxCols; }
    static void SetMaxCols(long cols) { m_lMaxCols = cols; }
    static long GetMaxRows() { return m_lMaxRows; }
    static void SetGDIItems(CGDIItems* items) { m_pGDIItems = items; }
    static void SetGVTList(CGVTList* list) { m_pGVTList = list; }
    static CGVTList* GetGVTList() { return m_pGVTList; }
    static void SetDebugStatus(bool debug) { m_bDebug = debug; }

    static bool IsStepString(const QString& text);
    static bool GetNameByAddress(const QString& address, QString& name, const CGVTList* list);
    static bool GetAddressByName(const QString& name, QString& address, const CGVTList* list);
    // Translates in place towards the step address or towards the symbol; false (text unchanged)
    // without a table, for an empty text or when nothing is found.
    static bool TranStepString(QString& text, bool toAddress);

    void Serialize(CArchive& ar) override;

    // Drawing (sfcshapes.cpp). Shapes are built on first drawing and rebuilt after the update flag was
    // set; an element whose shapes cannot be built (no drawing pool) draws nothing.
    virtual void Draw(QPainter* dc);
    // -1, nothing drawn, when not selected; else the shapes highlighted and 0.
    virtual long DrawSelect(QPainter* dc);
    // The monitoring look; -1 and nothing drawn for every kind but steps.
    virtual long DrawDebug(QPainter* dc);
    virtual long DrawNormal(QPainter* dc);
    virtual bool CreateShapeItems();
    virtual bool CreateDebugShapes() { return false; }
    bool ClearShapeItems();
    bool ClearDebugShapes();
    const ZQM_SHAPE::CShapeList* GetShapeList() const { return m_pShapeList.get(); }
    const ZQM_SHAPE::CShapeList* GetDebugShapeList() const { return m_pDebugShapeList.get(); }

    // Monitoring state (steps).
    virtual void Select(bool select) { m_bSelected = select; }
    virtual bool IsSelected() const { return m_bSelected; }
    virtual bool IsForced() const { return false; }
    virtual void SetForceProperty(bool) {}
    virtual void SetDebugValue(const QString&) {}
    virtual void ClearDebugStatus() {}
    virtual bool SetSoftAddr(const QString&) { return false; }
    virtual QString GetSoftAddr(bool, CGVTList*) const { return {}; }
    virtual bool SetShowSymbol(bool, CGVTList*) { return false; }
    virtual void GetSoftAddrProp(tagSoftAddr*) {}
    virtual void SetSoftAddrProp(const tagSoftAddr*) {}

    // Joining rules.
    virtual bool IsDownConnectable() const;
    virtual bool IsUpConnectable() const;
    virtual bool CanUpConnect(const CSFCElemPtr& other) const;
    virtual bool CanDownConnect(const CSFCElemPtr& other) const;

    // False when other is this element or of another kind.
    virtual bool Copy(CSFCElemBase& other);
    virtual CLDData* GetLDData() { return nullptr; }

    // Compile links; lines answer with these defaults.
    virtual CSFCElemList* GetHeadList() { return nullptr; }
    virtual CSFCElemList* GetTailList() { return nullptr; }
    virtual int HeadSize() const { return 0; }
    virtual int TailSize() const { return 0; }
    virtual long AddHead(const CSFCElementPtr&) { return -1; }
    virtual long AddTail(const CSFCElementPtr&) { return -1; }
    virtual long RemoveHead(const CSFCElementPtr&) { return -1; }
    virtual long RemoveTail(const CSFCElementPtr&) { return -1; }
    virtual bool AddHeads(const CSFCElemList*) { return false; }
    virtual bool AddTails(const CSFCElemList*) { return false; }
    virtual bool CopyHeadList(const CSFCElemList*) { return false; }
    virtual bool CopyTailList(const CSFCElemList*) { return false; }
    virtual void ClearInnerLDCompileStatus() {}
    virtual bool IsAllHeadConfirmed() const { return true; }
    virtual bool IsAllTailConfirmed() const { return true; }
    virtual long UnConfirmedHeadCount() const { return 0; }
    virtual long UnConfirmedTailCount() const { return 0; }
    virtual void ClearCompileStatus() { m_eVisitStatus = VISIT_NONE; }
    virtual void ClearCompileConnect() {}
    virtual CSFCElemPtr FirstHead() { return {}; }
    virtual CSFCElemPtr FirstTail() { return {}; }
    virtual CSFCElemPtr LastHead() { return {}; }
    virtual CSFCElemPtr LastTail() { return {}; }
    virtual CSFCElementPtr GetLeftTailElem() const { return {}; }
    virtual CSFCElementPtr GetRightTailElem() const { return {}; }
    virtual CTreeList* GetInnerLDTreeList() { return nullptr; }
    virtual CTreeList* SetInnerLDTreeList(CTreeList*) { return nullptr; }
    virtual bool DoFind(const QString&, bool, bool) const { return false; }

    // Position.
    const tagCoordinate& GetCoordinate() const { return m_coordinate; }
    void SetCoordinate(const tagCoordinate& at);
    void SetCoordinate(int32_t row, int32_t col) { SetCoordinate(tagCoordinate(row, col)); }
    void SetRow(int32_t row) { SetCoordinate(row, m_coordinate.nCol); }
    void SetCol(int32_t col) { SetCoordinate(m_coordinate.nRow, col); }
    int32_t GetRow() const { return m_coordinate.nRow; }
    int32_t GetCol() const { return m_coordinate.nCol; }
    uint32_t GetItemKey(long factor = m_lMaxCols) const {
        return GetItemKeyByCoordinate(m_coordinate, factor);
    }
    // Moves refuse (false, position kept) a result outside rows 0..699 or columns 0..99.
    bool MoveUp(long count);
    bool MoveDown(long count);
    bool MoveLeft(long count);
    bool MoveRight(long count);

    // Pixels, with the chart's 5-pixel margin.
    long Left() const { return static_cast<long>(m_coordinate.nCol * static_cast<long>(m_ulWidth) + 5); }
    long Top() const { return static_cast<long>(m_coordinate.nRow * static_cast<long>(m_ulHeight) + 5); }
    long Right() const { return Left() + static_cast<long>(m_ulWidth); }
    long Bottom() const { return Top() + static_cast<long>(m_ulHeight); }
    QRect GetRect() const { return QRect(Left(), Top(), Right() - Left(), Bottom() - Top()); }

    int GetType() const { return m_nType; }
    void SetComment(const QString& comment) { m_strComment = comment; }
    const QString& GetComment() const { return m_strComment; }
    void SetNetworkID(int32_t id) { m_nNetworkID = id; }
    int32_t GetNetworkID() const { return m_nNetworkID; }
    EnumVisitStatus GetVisitStatus() const { return m_eVisitStatus; }
    void SetVisitStatus(EnumVisitStatus status) { m_eVisitStatus = status; }
    void SetUpdateFlag(bool update = true) { m_bUpdate = update; }
    bool GetUpdateFlag() const { return m_bUpdate; }
    int32_t GetReserved() const { return m_nReserved; }
    void SetReserved(int32_t value) { m_nReserved = value; }

    bool IsStep() const { return m_nType == SFC_INIT_STEP || m_nType == SFC_STEP; }
    bool IsJumpOrReset() const { return m_nType == SFC_JUMP || m_nType == SFC_RESET; }
    bool IsUniqueAddress() const { return m_nType >= SFC_INIT_STEP && m_nType <= SFC_LAD; }
    bool IsStart() const { return m_nType == SFC_INIT_STEP || m_nType == SFC_LAD; }
    bool HasSoftAddr() const { return IsStep() || IsJumpOrReset(); }
    bool HasInnerLAD() const { return m_nType >= SFC_INIT_STEP && m_nType <= SFC_TRAN; }
    static bool IsChartKind(int kind) { return kind >= SFC_INIT_STEP && kind <= SFC_LINE; }

    inline static unsigned long m_ulWidth = 100;
    inline static unsigned long m_ulHeight = 25;
    inline static long m_lMaxCols = 100;
    inline static long m_lMaxRows = 700;
    inline static CGDIItems* m_pGDIItems = nullptr;
    inline static CGVTList* m_pGVTList = nullptr;
    inline static bool m_bDebug = false;

protected:
    CSFCElemBase() = default;
    explicit CSFCElemBase(const tagCoordinate& at) : m_coordinate(at) {}
    void SetType(int kind) { m_nType = kind; }
    // The grid rule shared by the joining tests of every kind.
    bool BaseCanUpConnect(const CSFCElemPtr& other) const;
    bool BaseCanDownConnect(const CSFCElemPtr& other) const;
    // Builds the shape list when the update flag is set or none exists; false when none could be built.
    bool EnsureShapes();

    std::unique_ptr<ZQM_SHAPE::CShapeList> m_pShapeList;
    std::unique_ptr<ZQM_SHAPE::CShapeList> m_pDebugShapeList;

private:
    CSFCElemBase(const CSFCElemBase&) = delete;
    CSFCElemBase& operator=(const CSFCElemBase&) = delete;

    int32_t m_nNetworkID = -1;
    int32_t m_nType = SFC_NONE;
    EnumVisitStatus m_eVisitStatus = VISIT_NONE;
    QString m_strComment;
    tagCoordinate m_coordinate;
    int32_t m_nReserved = 0;
    bool m_bUpdate = true;
    bool m_bSelected = false;
};
