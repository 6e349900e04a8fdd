/*
 * Runs the IDE with a new project and writes program units straight to their data files, so the
 * cross-reference tests start from stored content and not from open editors. Each Add function
 * first creates the project entry, then saves the content to the path that entry received, and
 * returns the file id by which a test finds the unit again. SetUp and TearDown mirror each other:
 * document templates and builders are registered before the project opens, and the documents close
 * before the IDE stops.
 */
#include "crossrefproject.h"

#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/sfcdoc.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/crossrefbuilders.h"
#include "ladrion/tables/crossreftblview.h"
#include "ladrion/workspace/workspacepanes.h"

#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelembase.h"
#include "baslet/sfc/sfcelemmap.h"
#include "platform/widgets/docmanager.h"

#include <QCoreApplication>

// The order counts: the panes are registered before the IDE starts, and the document templates and
// cross-reference builders before the project opens. A failed ASSERT leaves this function and
// skips the test body, but TearDown still runs.
void CrossRefProject::SetUp() {
    IdeFixture::SetUp();
    if (WithWorkspacePanes())
        RegisterWorkspacePanes();
    ASSERT_TRUE(StartIde());
    RegisterLadderDocTemplate();
    RegisterILEditor();
    RegisterSFCEditor();
    RegisterCrossRefTables();
    RegisterDocTemplates();
    RegisterCrossRefBuilders();
    ASSERT_TRUE(OpenNewProject(u"Plant"_qs, u"MR918"_qs, 0));
}

void CrossRefProject::TearDown() {
    GetDocManager().CloseAllDocuments();
    // No event loop runs here, so widgets that were only marked with deleteLater() must be
    // destroyed now, while the IDE they belong to still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (theApp.IsProjectOpen())
        theApp.SaveAll();
    StopIde();
    IdeFixture::TearDown();
}

// Returns a copy. Changing it does not reach the project; SetEntry is the way to write a record
// back.
tagFileProp CrossRefProject::Entry(std::uint32_t fileId) {
    tagFileProp entry;
    theApp.GetFileProp(fileId, entry);
    return entry;
}

// Reads the record, lets the caller alter it and stores the whole record, so fields the caller
// leaves alone keep their values.
void CrossRefProject::SetEntry(std::uint32_t fileId, const std::function<void(tagFileProp&)>& change) {
    tagFileProp entry = Entry(fileId);
    change(entry);
    theApp.GetProjCenter()->SetFileProp(fileId, entry, false);
}

void CrossRefProject::Put(CLDData& ladder, int kind, const QString& text, int row, int col) {
    CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
    elem->m_strText = text;
    ladder.PlaceElem(elem, row, col);
}

std::uint32_t CrossRefProject::NewUnit(std::uint32_t type, const QString& name) {
    return theApp.GetProjCenter()->CreateFileProp(type, FILE_CATEGORY_SUB, 0, name, 0);
}

// The entry comes first because it supplies the path to save to. A failed save is reported, but
// the id is still returned.
std::uint32_t CrossRefProject::AddLadder(const QString& name, const std::function<void(CLDData&)>& fill) {
    const std::uint32_t id = NewUnit(FILE_TYPE_LD, name);
    CLDData ladder;
    fill(ladder);
    EXPECT_TRUE(ladder.SaveFile(Entry(id).strPath));
    return id;
}

std::uint32_t CrossRefProject::AddText(std::uint32_t type, const QString& name, const QString& text) {
    const std::uint32_t id = NewUnit(type, name);
    CILData unit;
    unit.SetText(text);
    EXPECT_TRUE(unit.SaveFile(Entry(id).strPath));
    return id;
}

std::uint32_t CrossRefProject::AddChart(const QString& name, const std::function<void(CSFCData&)>& fill) {
    const std::uint32_t id = NewUnit(FILE_TYPE_SFC, name);
    CSFCData chart;
    fill(chart);
    EXPECT_TRUE(chart.SaveFile(Entry(id).strPath));
    return id;
}

// Takes the first match in the project's list and returns 0 if there is none.
std::uint32_t CrossRefProject::EntryOfType(std::uint32_t type) {
    for (const tagFileProp& entry : theApp.GetProjCenter()->GetFileList()) {
        if (entry.dwType == type)
            return entry.dwFileId;
    }
    return 0;
}

// The ladder unit is called Press, although its id is kept in mainId. D0 is used in both Press and
// Dose, and X10 in Press alone, which lets a test find that row by its element.
void CrossRefProject::AddFourUnits() {
    mainId = AddLadder(u"Press"_qs, [](CLDData& ladder) {
        Put(ladder, CLDElement::Inst, u"MOV D0 D10"_qs, 1, 4);
        Put(ladder, CLDElement::ContactOn, u"X10"_qs, 3, 2);
    });
    ilId = AddText(FILE_TYPE_IL, u"Dose"_qs, u"LD M5\nMOV D0 D20 // copy\n"_qs);
    stId = AddText(FILE_TYPE_ST, u"Calc"_qs, u"D30 := D31;\n"_qs);
    chartId = AddChart(u"Chart"_qs, [](CSFCData& chart) {
        const tagCoordinate at(4, 1);
        const QString name = u"S20"_qs;
        CSFCElemPtr step = CSFCElemBase::CreateElem(CSFCElemBase::SFC_STEP, &at, &name);
        // The step's ladder is filled after the step joined the map. Both refer to the same
        // element, so the coil is saved with the chart.
        chart.GetSFCMap()->AddOneElem(step);
        Put(*step->GetLDData(), CLDElement::Coil, u"Y0"_qs, 0, 5);
    });
}
