#pragma once
// An SFC program unit in memory: the chart of elements on its grid, with the queries of the editor,
// find, comparison, operand display and the document body.

#include "baslet/core/basedata.h"
#include "baslet/sfc/sfcelemmap.h"

#include <QRect>
#include <QString>

#include <memory>

class CGVTList;
class CLDElement;

class CSFCData : public CBaseData {
    DECLARE_RUNTIME_CLASS(CSFCData)

    static constexpr unsigned kHashTableSize = 3000;

    CSFCData();
    ~CSFCData() override;

    void Serialize(CArchive& ar) override;
    bool IsEmpty() const override { return m_pMap->IsEmpty() != 0; }

    CSFCElemMap* GetSFCMap() const { return m_pMap.get(); }
    int IsShowSymbol() const { return m_bShowSymbol; }
    // Sets the flag here and in every inner ladder; translates nothing.
    void SetShowSymbol(int show);
    // Switches the operand display of the whole chart (1 symbols, 0 addresses); false without a table.
    virtual bool SetAddressingWay(int way, CGVTList* list);

    void ClearCompileStatus() { m_pMap->ClearCompileStatuses(); }
    void ClearElemModify();
    int UpdateCallName(const QString& oldName, const QString& newName);
    // First free number of kind 0 (S0-S19), 1 (S20-S1000) or 2 (LAD0-LAD10000); -1 when none.
    long GetFirstUnuseID(int kind, CGVTList* list) const;
    CSFCElemPtr GetFirstBlockbyName(const QString& name) const { return m_pMap->GetFirstBlockbyName(name); }
    CSFCElemPtr GetElemByCoor(const tagCoordinate& at) const;
    // Empties out, then fills it with the elements whose cells the pixel rectangle touches.
    long GetElemInArea(const QRect& rect, CSFCElemMap& out) const;
    CSFCElemPtr GetLeftElem(const CSFCElemPtr& elem) const { return Neighbour(elem, 0, -1); }
    CSFCElemPtr GetRightElem(const CSFCElemPtr& elem) const { return Neighbour(elem, 0, 1); }
    CSFCElemPtr GetUpElem(const CSFCElemPtr& elem) const { return Neighbour(elem, -1, 0); }
    CSFCElemPtr GetDownElem(const CSFCElemPtr& elem) const { return Neighbour(elem, 1, 0); }
    // Hits in the chart's elements and their inner ladders; each reported to the find page when asked.
    int FindInProg(const QString& path, const QString& text, int matchCase, int wholeWord, int report) const;
    void AddMessageToFindPage(const QString& path, const CLDElement* ldElem,
                              const CSFCElement* sfcElem) const;
    // 1 when both charts are equal (comments aside); marks the matched elements of other as visited.
    int CompareData(CSFCData& other) const;

    int32_t GetReserved() const { return m_nReserved; }

protected:
    void DeleteContents() override;

private:
    void ClearData(bool clear);
    CSFCElemPtr Neighbour(const CSFCElemPtr& elem, int rowStep, int colStep) const;

    std::unique_ptr<CSFCElemMap> m_pMap;
    int32_t m_nReserved = -1;
    int32_t m_bShowSymbol = 0;
};
