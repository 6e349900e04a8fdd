#pragma once
// A ladder unit of a new MR620 project open in the offscreen IDE, with helpers that act as a person does:
// cells clicked, keys typed on the view, units of the project written through Baslet.

#include "calleeunits.h"
#include "idefixture.h"
#include "ladderdriver.h"
#include "widgetdriver.h"

#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/lvtlist.h"
#include "baslet/ladder/lddata.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QCoreApplication>
#include <QTest>

// The IDE started with the ladder editor's templates; documents closed at the end.
class LadderIdeFixture : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterLadderDocTemplate();
        RegisterDocTemplates();
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }
};

class LadderViewFixture : public LadderIdeFixture {
protected:
    void SetUp() override {
        LadderIdeFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(OpenNewProject(u"Typed"_qs, u"MR620"_qs, 0));
        CMDIChildFrame* frame = GetDocManager().GetActiveFrame();
        ASSERT_NE(frame, nullptr);
        doc = qobject_cast<CLDDoc*>(frame->GetActiveDocument());
        view = qobject_cast<CLDView*>(frame->GetActiveView());
        ASSERT_TRUE(doc && view);
        view->setFocus();
    }

    QPoint CellPoint(int row, int col) const { return LadderCellPoint(view, row, col); }
    void ClickCell(int row, int col) {
        ClickLadderCell(view, row, col);
        ASSERT_EQ(view->GetCursor().nRow, row);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    QStringList Lines() const {
        QStringList lines;
        for (const auto& [key, elem] : doc->GetLDData()->GetElemMap())
            lines << elem->GetWholeInstruction();
        return lines;
    }
    // A closed ladder unit of the project with the local table given.
    static std::uint32_t AddLadderUnit(std::uint32_t category, const QString& name, const CLVTList& locals) {
        return AddUnitWithLocals<CLDData>(category, FILE_TYPE_LD, name, locals);
    }

    CLDDoc* doc = nullptr;
    CLDView* view = nullptr;
};
