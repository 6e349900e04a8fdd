#pragma once
// The chart element kinds: block elements with a saved inner ladder (initial step, step, LAD block,
// transition), jumps and resets, and connecting lines.

#include "baslet/elements/softaddr.h"
#include "baslet/sfc/sfcelement.h"

#include <memory>

// Element whose inner ladder diagram always exists and is saved with it.
class CSFCBlockElem : public CSFCElement {
    DECLARE_RUNTIME_CLASS(CSFCBlockElem)

    void Serialize(CArchive& ar) override;
    bool Copy(CSFCElemBase& other) override;

protected:
    CSFCBlockElem();
    explicit CSFCBlockElem(const tagCoordinate& at);
};

// Step: its bit can be monitored and forced.
class CSFCStep : public CSFCBlockElem {
    DECLARE_RUNTIME_CLASS(CSFCStep)

    ~CSFCStep() override;

    bool IsForced() const override { return m_bForced; }
    void SetForceProperty(bool forced) override { m_bForced = forced; }
    void SetDebugValue(const QString& value) override;
    void ClearDebugStatus() override;
    void GetSoftAddrProp(tagSoftAddr* out) override;
    void SetSoftAddrProp(const tagSoftAddr* entry) override;
    // The monitoring entry, created on first use; null before.
    const tagSoftAddr* GetDebugEntry() const { return m_pDebugEntry.get(); }

    // While monitoring, a step always shows its monitoring look, selected or not.
    void Draw(QPainter* dc) override;
    // Rebuilt on every call: highlighted when the step's value is "ON", with the lock mark when forced.
    long DrawDebug(QPainter* dc) override;
    bool CreateShapeItems() override;
    // As the shapes, with the watch brush as every box's highlight.
    bool CreateDebugShapes() override;

protected:
    CSFCStep() = default;
    explicit CSFCStep(const tagCoordinate& at) : CSFCBlockElem(at) {}

private:
    tagSoftAddr& DebugEntry();
    bool BuildStepShapes(std::unique_ptr<ZQM_SHAPE::CShapeList>& target, int hlBrush);

    std::unique_ptr<tagSoftAddr> m_pDebugEntry;
    bool m_bForced = false;
};

class CSFCInitStep : public CSFCStep {
    DECLARE_RUNTIME_CLASS(CSFCInitStep)
    CSFCInitStep();
    explicit CSFCInitStep(const tagCoordinate& at);
    CSFCInitStep(CSFCInitStep& other);
    bool CanUpConnect(const CSFCElemPtr& other) const override;
    bool CanDownConnect(const CSFCElemPtr& other) const override;
};

class CSFCNormalStep : public CSFCStep {
    DECLARE_RUNTIME_CLASS(CSFCNormalStep)
    CSFCNormalStep();
    explicit CSFCNormalStep(const tagCoordinate& at);
    CSFCNormalStep(CSFCNormalStep& other);
    bool CanUpConnect(const CSFCElemPtr& other) const override;
    bool CanDownConnect(const CSFCElemPtr& other) const override;
};

class CSFCLAD : public CSFCBlockElem {
    DECLARE_RUNTIME_CLASS(CSFCLAD)
    CSFCLAD();
    explicit CSFCLAD(const tagCoordinate& at);
    CSFCLAD(CSFCLAD& other);
    bool CreateShapeItems() override;
    bool CanUpConnect(const CSFCElemPtr&) const override { return false; }
    bool CanDownConnect(const CSFCElemPtr&) const override { return false; }
};

class CSFCTran : public CSFCBlockElem {
    DECLARE_RUNTIME_CLASS(CSFCTran)
    CSFCTran();
    explicit CSFCTran(const tagCoordinate& at);
    CSFCTran(CSFCTran& other);
    bool CreateShapeItems() override;
    bool CanUpConnect(const CSFCElemPtr& other) const override;
    bool CanDownConnect(const CSFCElemPtr& other) const override;

protected:
    using CSFCElement::CreatePropertyTextShapes;
    // "*" when mark is set and the condition diagram holds no valid element, else nothing.
    void CreatePropertyTextShapes(ZQM_SHAPE::CShapeList* list, const QRect& rect, bool mark);
};

class CSFCJump : public CSFCElement {
    DECLARE_RUNTIME_CLASS(CSFCJump)
    CSFCJump();
    explicit CSFCJump(const tagCoordinate& at);
    CSFCJump(CSFCJump& other);
    bool CreateShapeItems() override;
    bool CanUpConnect(const CSFCElemPtr& other) const override;
    bool CanDownConnect(const CSFCElemPtr&) const override { return false; }
};

class CSFCReset : public CSFCElement {
    DECLARE_RUNTIME_CLASS(CSFCReset)
    CSFCReset();
    explicit CSFCReset(const tagCoordinate& at);
    CSFCReset(CSFCReset& other);
    bool CreateShapeItems() override;
    bool CanUpConnect(const CSFCElemPtr& other) const override;
    bool CanDownConnect(const CSFCElemPtr&) const override { return false; }
};

// Connecting line with its joints (each 1 joined, 0 not); parallel marks a simultaneous branch.
class CSFCLine : public CSFCElemBase {
    DECLARE_RUNTIME_CLASS(CSFCLine)
    CSFCLine();
    explicit CSFCLine(const tagCoordinate& at);
    CSFCLine(const tagCoordinate& at, int up, int down, int left, int right, int parallel);
    CSFCLine(CSFCLine& other);
    bool CreateShapeItems() override;

    void Serialize(CArchive& ar) override;
    bool Copy(CSFCElemBase& other) override;
    bool IsUpConnectable() const override { return m_nUp == 1; }
    bool IsDownConnectable() const override { return m_nDown == 1; }

    bool IsUpConnect() const { return m_nUp == 1; }
    bool IsDownConnect() const { return m_nDown == 1; }
    bool IsLeftConnect() const { return m_nLeft == 1; }
    bool IsRightConnect() const { return m_nRight == 1; }
    bool IsParallel() const { return m_nParallel == 1; }
    void SetUpConnect(bool on) { m_nUp = on ? 1 : 0; }
    void SetDownConnect(bool on) { m_nDown = on ? 1 : 0; }
    void SetLeftConnect(bool on) { m_nLeft = on ? 1 : 0; }
    void SetRightConnect(bool on) { m_nRight = on ? 1 : 0; }
    void SetParallel(bool on) { m_nParallel = on ? 1 : 0; }

private:
    int32_t m_nUp = 0;
    int32_t m_nDown = 0;
    int32_t m_nLeft = 0;
    int32_t m_nRight = 0;
    int32_t m_nParallel = 0;
};
