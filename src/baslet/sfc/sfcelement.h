#pragma once
// SFC element with an address text, an inner ladder diagram and the compile links the compiler
// component builds while it walks a chart.

#include "baslet/sfc/sfcelembase.h"
#include "baslet/sfc/sfcelemlist.h"

#include <memory>

class CSFCElement : public CSFCElemBase {
    DECLARE_RUNTIME_CLASS(CSFCElement)

    ~CSFCElement() override;

    void Serialize(CArchive& ar) override;
    bool Copy(CSFCElemBase& other) override;
    // Created on first request (always present for steps, LAD blocks and transitions).
    CLDData* GetLDData() override;

    bool SetSoftAddr(const QString& text) override;
    QString GetSoftAddr(bool toAddress, CGVTList* list) const override;
    bool SetShowSymbol(bool showSymbol, CGVTList* list) override;
    bool DoFind(const QString& text, bool matchCase, bool wholeWord) const override;
    // Transitions, LAD blocks, jumps and resets have no monitoring look: an empty list.
    bool CreateDebugShapes() override;

    // Compile links.
    CSFCElemList* GetHeadList() override;
    CSFCElemList* GetTailList() override;
    int HeadSize() const override;
    int TailSize() const override;
    long AddHead(const CSFCElementPtr& elem) override;
    long AddTail(const CSFCElementPtr& elem) override;
    long RemoveHead(const CSFCElementPtr& elem) override;
    long RemoveTail(const CSFCElementPtr& elem) override;
    bool AddHeads(const CSFCElemList* list) override;
    bool AddTails(const CSFCElemList* list) override;
    bool CopyHeadList(const CSFCElemList* list) override;
    bool CopyTailList(const CSFCElemList* list) override;
    void ClearInnerLDCompileStatus() override;
    bool IsAllHeadConfirmed() const override;
    bool IsAllTailConfirmed() const override;
    long UnConfirmedHeadCount() const override;
    long UnConfirmedTailCount() const override;
    void ClearCompileStatus() override;
    void ClearCompileConnect() override;
    CSFCElemPtr FirstHead() override;
    CSFCElemPtr FirstTail() override;
    CSFCElemPtr LastHead() override;
    CSFCElemPtr LastTail() override;
    CSFCElementPtr GetLeftTailElem() const override;
    CSFCElementPtr GetRightTailElem() const override;
    CSFCElementPtr GetFarRightElem() const;
    CTreeList* GetInnerLDTreeList() override;
    // Deletes the held list and keeps the given one (may be null); returns it.
    CTreeList* SetInnerLDTreeList(CTreeList* list) override;

protected:
    CSFCElement();
    // The address text, with "*" behind it when mark is set and the inner diagram holds no valid element.
    virtual void CreatePropertyTextShapes(ZQM_SHAPE::CShapeList* list, const QRect& rect,
                                          const QColor& colour, const QColor& hlColour, bool mark);
    // The arrow of jumps and resets; fillBrush is the triangle's pool brush.
    bool CreateArrowShapes(int fillBrush);
    explicit CSFCElement(const tagCoordinate& at);
    // Writes or reads the address text layer; block elements add their ladder after it.
    void SerializeAddress(CArchive& ar);
    // A copy of the source diagram replaces this element's one; false (own diagram kept) when the
    // source cannot be written or read back.
    bool CopyLDData(CLDData& source);
    void CreateLDData();
    CLDData* LDData() const { return m_pLDData.get(); }

private:
    void CreateLinkLists();
    CSFCElementPtr TailExtreme(bool rightmost) const;

    QString m_strSoftAddr;
    std::unique_ptr<CTreeList> m_pTreeList;
    std::unique_ptr<CSFCElemList> m_pHeadList;
    std::unique_ptr<CSFCElemList> m_pTailList;
    std::unique_ptr<CLDData> m_pLDData;
};
