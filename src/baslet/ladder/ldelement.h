#pragma once

#include "baslet/core/zqmshape.h"
#include "baslet/elements/elembase.h"
#include "baslet/ladder/coordinate.h"
#include "baslet/ladder/ldmonitor.h"
#include "baslet/ladder/smartptr.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <list>
#include <memory>

class CDataManageCenter;
class CForceTable;
class CGDIItems;
class CGVTList;
class CCustomVarData;
class CSoftAddrMap;
class CLDData;
class CLDConnector;
class CLVTList;
class CLDElement;
struct tagCheckResult;

using CLDElementPtr = Smart_ptr::SmartPtr<CLDElement>;
using CLDConnectorPtr = Smart_ptr::SmartPtr<CLDConnector>;
// Ordered element list of a connector; an iterator into it is the list position of the graph walk.
using CLDElemList = std::list<CLDElementPtr>;

// How a diagram is shown: monitoring adds values, force marks and watch rectangles; any other value is
// plain editing.
enum EnumViewMode : int { VIEW_EDIT = 0, VIEW_MONITOR = 1 };

// Common base of ladder elements and connectors: the reference word that opens every record, after the
// grid position and rebuild mark of the grid base. Counting lives in the handle, so the reference
// operations are stubs.
class CLDRefObject : public CElemBase {
    DECLARE_RUNTIME_CLASS(CLDRefObject)

    CLDRefObject() = default;
    CLDRefObject(const CLDRefObject&) = delete;
    CLDRefObject& operator=(const CLDRefObject&) = delete;

    // The reference word.
    void Serialize(CArchive& ar) override;

    int IncreaseRef() { return 0; }
    int DecreaseRef() { return 0; }
    int GetRefCount() const { return 0; }

    int32_t GetRow() const { return m_nRow; }
    int32_t GetCol() const { return m_nCol; }

    uint16_t m_wRef = 0;
};

class CLDElement : public CLDRefObject {
    DECLARE_RUNTIME_CLASS(CLDElement)

    enum EnumElemType : int32_t {
        ContactOn = 0,
        ContactOff = 1,
        ContactUp = 2,
        ContactDown = 3,
        Step = 4,
        Inst = 5,
        Coil = 6,
        HLine = 7,
        VLine = 8,
        Reverse = 9,
        Compare = 10,
        BlockComm = 11,
        ContactOnP = 12,
        ContactOnF = 13,
    };
    static constexpr int32_t kKindCount = 14;
    // Actions of CLDConnector::UpdateHead and UpdateTail.
    enum EnumUpdateAction { Insert = 0, Remove = 1, Replace = 2 };

    void Serialize(CArchive& ar) override;

    // Position.
    void MoveUp(int n);
    void MoveDown(int n);
    void MoveLeft(int n);
    void MoveRight(int n);
    // Places the element at a cell and files its key (used by the diagram and by readers).
    void SetPosition(int32_t row, int32_t col);
    uint32_t GetKey() const { return static_cast<uint32_t>(m_nKey); }
    EnumElemType GetType() const { return m_eType; }
    QRect GetRect(bool extended) const;

    // Kinds by role in the grid.
    bool IsOutput() const { return m_eType == Inst || m_eType == Coil; }
    bool IsLine() const { return m_eType == HLine || m_eType == VLine; }
    // A vertical link leaves this cell downwards: a vertical line, or any element with m_bVLine.
    bool HasVLink() const { return m_eType == VLine || m_bVLine != 0; }

    bool IsFold() const { return (m_nFold & 1) != 0; }
    void ChangeFold(int flags);
    void ChangeComment() { m_nCommState ^= 1; }
    void SetComment(const QString& text) { m_strText = text; }
    bool NeedRecreate() const { return m_bRecreate != 0; }
    void SetRecreateFlag(int flag) { m_bRecreate = flag; }
    bool IsTrans() const;
    bool CanConnectMother() const;
    bool NeedToolTip() const { return m_eType != BlockComm; }

    // Connection counts for the compile walk; -1 when the connector is missing.
    int GetNumOfConnStartHead() const;
    int GetNumOfConnStartTail() const;
    int GetNumOfConnEndHead() const;
    int GetNumOfConnEndTail() const;
    int GetNVstNumOfConnStartHead() const;
    int GetNVstNumOfConnStartTail() const;
    int GetNVstNumOfConnEndHead() const;
    int GetNVstNumOfConnEndTail() const;

    // Instruction text.
    QString GetInstructionName() const;
    QString GetWholeInstruction() const;
    // The same at the end of line, without a string of its own.
    void AppendWholeInstruction(QString& line) const;
    void GetParamList(QStringList& out) const;
    bool IsCallIns() const;
    bool IsCommIns() const { return false; }
    QString GetFbTitle(bool call) const;
    bool DoFind(const QString& text, bool matchCase, bool wholeWord) const;
    // Returns -1 (text unchanged) when a match has no partner at the same index of to.
    int SwitchAddrSymbol(const QStringList& from, const QStringList& to);
    static QString GetInsByCheckRet(const tagCheckResult& result, int n);
    void SetCheckResult(const tagCheckResult& result, int n);
    // The comment shown for an operand: a "#" local from the unit's table, else the address's comment
    // in the unit's table or the project's. Empty when none is known.
    static QString GetComment(const QString& operand, CLVTList* locals, CDataManageCenter* hub);

    // Monitored addresses of the last compile check (ldmonitor.h). Taking values back sets the rebuild
    // mark only where a value or force state changed.
    int RecreateAddrList(const tagCheckResult& check, const CGVTList* symbols, const CCustomVarData* globals,
                         const CCustomVarData* locals) {
        return m_lstAddr.RecreateAddrList(check, symbols, globals, locals);
    }
    void ClearAddrList() { m_lstAddr.ClearAddrList(); }
    const CLDAddrList& GetAddrList() const { return m_lstAddr; }
    int PutIntoBuffer(CSoftAddrMap* map) const { return m_lstAddr.PutIntoBuffer(map); }
    int GetFromBuffer(const CSoftAddrMap* map, const CForceTable* forces) {
        return m_lstAddr.GetFromBuffer(map, forces, m_dwMark);
    }
    void AppendToMap(CSoftAddrMap* map) const { m_lstAddr.AppendToMap(map); }
    void AppendToMapExceptDdot(CSoftAddrMap* map) const { m_lstAddr.AppendToMapExceptDdot(map); }

    // Drawing (ldshapes.cpp). Shapes live in diagram pixels; (x, y) is the scroll origin. The list is
    // rebuilt only when the rebuild mark is set; nothing is drawn without a drawing pool.
    void Draw(QPainter* dc, EnumViewMode mode, CLVTList* locals, CDataManageCenter* hub, int x, int y);
    virtual void CreateShapeList(CLVTList* locals, CDataManageCenter* hub, EnumViewMode mode);
    void CreateTextList(CLVTList* locals, CDataManageCenter* hub, EnumViewMode mode);
    const ZQM_SHAPE::CShapeList* GetShapeList() const { return m_pShapeList.get(); }
    // Operand column widths: 0 (nothing changed) for vertical lines, comment blocks and boxes.
    int UpdateParamerCol();
    QString GetToolTip(const QPoint& pt) const;
    void AddV();
    void ClearV();
    void DrawVLine(QPainter* dc, int x, int y) const;

    // Function-block box (ldfuncblockbox.cpp).
    void UpdateFbSize();
    int GetParamNameMaxLen(int& rows, int start) const;
    // -1 without a parameter table or on no line; 0 the title; else the parameter's number.
    int GetMouseIndex(const QPoint& pt, bool inner, QRect* hit) const;

    // Operand words with quoted blanks protected and restored.
    QStringList SplitWords() const;
    // Quoted blanks replaced by 0x01 so that a split at blanks keeps them inside the word.
    static QString ReplaceSpace(const QString& text);

    // Statics shared by every element of every diagram.
    static constexpr uint32_t m_nMapFactor = 100;
    static uint32_t m_nGridWidth;
    static uint32_t m_nGridHeight;
    static uint32_t m_nGridText;
    static uint32_t m_nGridGraph;
    static uint32_t m_nGridBlank;
    static uint32_t m_nGridComment;
    static uint32_t m_nGridChar;
    static int m_nLeftMargin;
    static CGDIItems* m_pLDGDIItems;

    // The fields every pass over the grid or the connector graph reads lie together at the front, so
    // that such a pass reads two cache lines of an element rather than four.
    int32_t m_nKey = 0;
    uint16_t m_nWidth = 1;
    EnumElemType m_eType = ContactOn;
    int32_t m_bVLine = 0;
    int32_t m_nRowSpan = 1;
    int32_t m_bHasParam = 0;
    CLDConnectorPtr m_spStartConn;
    CLDConnectorPtr m_spEndConn;
    int32_t m_nStartConnID = 0;
    int32_t m_nEndConnID = 0;
    int32_t m_bVisited = 0;
    QString m_strText;
    CLDData* m_pOwner = nullptr;
    int32_t m_nReserved = 0;
    int32_t m_nSelParam = 0;
    int32_t m_nTop = 0;
    int32_t m_nStepStart = -1;
    int32_t m_nStepEnd = -1;
    int32_t m_nFbWidth = 0;
    int32_t m_nFbLeft = 0;
    int32_t m_nFbRightWidth = 0;
    QList<uint32_t> m_arrParamIO;
    QStringList m_arrParamName;
    QList<uint32_t> m_arrParamCol;
    int32_t m_nInsMark = -1;
    int32_t m_bNewMark = 1;
    int32_t m_nFold = 0;
    uint8_t m_byState = 0;
    int32_t m_nVLineStart = 0;
    int32_t m_nCommState = 0;
    int32_t m_bRecreate = 1;
    CLDAddrList m_lstAddr;
    QStringList m_arrColTip;

protected:
    explicit CLDElement(EnumElemType kind);

private:
    void AddSymbol(EnumViewMode mode);
    void AddCommentBlock();
    void AddWatchRect(const QString& text, const QRect& rect);
    void DrawFbShape(CLVTList* locals, CDataManageCenter* hub, EnumViewMode mode);

    std::unique_ptr<ZQM_SHAPE::CShapeList> m_pShapeList;
    void AfterMove();
    void SerializeLoad(CArchive& ar);
};

// The fourteen kinds differ only in their kind number here; their shapes differ (drawing share).
template <CLDElement::EnumElemType K> class CLDKindElement : public CLDElement {
public:
    CLDKindElement() : CLDElement(K) {}
};

class CLDContactOn : public CLDKindElement<CLDElement::ContactOn> {
    DECLARE_RUNTIME_CLASS(CLDContactOn)
};
class CLDContactOff : public CLDKindElement<CLDElement::ContactOff> {
    DECLARE_RUNTIME_CLASS(CLDContactOff)
};
class CLDContactUp : public CLDKindElement<CLDElement::ContactUp> {
    DECLARE_RUNTIME_CLASS(CLDContactUp)
};
class CLDContactDown : public CLDKindElement<CLDElement::ContactDown> {
    DECLARE_RUNTIME_CLASS(CLDContactDown)
};
class CLDStep : public CLDKindElement<CLDElement::Step> {
    DECLARE_RUNTIME_CLASS(CLDStep)
};
class CLDInst : public CLDKindElement<CLDElement::Inst> {
    DECLARE_RUNTIME_CLASS(CLDInst)
};
class CLDCoil : public CLDKindElement<CLDElement::Coil> {
    DECLARE_RUNTIME_CLASS(CLDCoil)
};
class CLDHLine : public CLDKindElement<CLDElement::HLine> {
    DECLARE_RUNTIME_CLASS(CLDHLine)
};
class CLDVLine : public CLDKindElement<CLDElement::VLine> {
    DECLARE_RUNTIME_CLASS(CLDVLine)
};
class CLDReverse : public CLDKindElement<CLDElement::Reverse> {
    DECLARE_RUNTIME_CLASS(CLDReverse)
};
class CLDCompare : public CLDKindElement<CLDElement::Compare> {
    DECLARE_RUNTIME_CLASS(CLDCompare)
};
class CLDBlockComm : public CLDKindElement<CLDElement::BlockComm> {
    DECLARE_RUNTIME_CLASS(CLDBlockComm)
};
class CLDContactOnP : public CLDKindElement<CLDElement::ContactOnP> {
    DECLARE_RUNTIME_CLASS(CLDContactOnP)
};
class CLDContactOnF : public CLDKindElement<CLDElement::ContactOnF> {
    DECLARE_RUNTIME_CLASS(CLDContactOnF)
};
