#pragma once
// The IDE with its editors and a project of a real model (MR918) that holds a ladder, an IL, an ST and an
// SFC unit written to their files, for the cross-reference tests.

#include "idefixture.h"

#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/widgets/document.h"
#include "platform/widgets/view.h"

#include "baslet/core/projectrecords.h"

#include <QString>

#include <cstdint>
#include <functional>

class CLDData;
class CSFCData;

class CrossRefProject : public IdeFixture {
protected:
    void SetUp() override;
    // The project tree and output panes in the window (the road tests open tables from the tree).
    virtual bool WithWorkspacePanes() const { return false; }
    void TearDown() override;

    // A unit entry of the type (its file not written); its file id.
    static std::uint32_t NewUnit(std::uint32_t type, const QString& name);
    // The unit with its content written to its data file; its file id.
    static std::uint32_t AddLadder(const QString& name, const std::function<void(CLDData&)>& fill);
    static std::uint32_t AddText(std::uint32_t type, const QString& name, const QString& text);
    static std::uint32_t AddChart(const QString& name, const std::function<void(CSFCData&)>& fill);
    static tagFileProp Entry(std::uint32_t fileId);
    static void SetEntry(std::uint32_t fileId, const std::function<void(tagFileProp&)>& change);
    // An element of the kind with its operand text at the cell of the ladder.
    static void Put(CLDData& ladder, int kind, const QString& text, int row, int col);

    // The ladder MAIN (X10 at 3,2 and MOV D0 D10 at 1,4), IL "Dose", ST "Calc" and SFC "Chart" (step S20 at
    // 4,1 with OUT Y0 at 0,5).
    void AddFourUnits();
    // The project's entry of the type (cross reference 7, element usage 10).
    static std::uint32_t EntryOfType(std::uint32_t type);
    // The view of the class in the active window after the tree opened the entry of the type.
    template <class View> static View* OpenTable(std::uint32_t type);
    std::uint32_t mainId = 0, ilId = 0, stId = 0, chartId = 0;
};

template <class View> View* CrossRefProject::OpenTable(std::uint32_t type) {
    CDocument* doc = theApp.OpenProjectFile(EntryOfType(type), int(type));
    if (!doc)
        return nullptr;
    for (CView* view : doc->GetViews()) {
        if (auto* found = qobject_cast<View*>(view))
            return found;
    }
    return nullptr;
}
