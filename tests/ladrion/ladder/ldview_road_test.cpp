// The ladder editor in the IDE: a new ladder project made through the window, its main unit drawn with
// the keys, saved, read back and compiled.
#include "ladderdriver.h"
#include "ldviewfixture.h"
#include "requestsheet.h"
#include "widgetdriver.h"

#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/errorcenter.h"
#include "baslet/ladder/lddata.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

namespace {

class LadderRoadTest : public LadderIdeFixture {
protected:
    // File, New with the MR620 model and the ladder editor.
    void NewProject() { ASSERT_TRUE(OpenNewProject(u"Rung"_qs, u"MR620"_qs, 0)); }

    void ClickCell(int row, int col) {
        ClickLadderCell(view, row, col);
        ASSERT_EQ(view->GetCursor().nRow, row);
        ASSERT_EQ(view->GetCursor().nCol, col);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    void Wizard(int key, const QString& kind, const QString& number) {
        PlaceByWizard(view, key, kind, number);
        QCoreApplication::processEvents();
    }

    CLDView* view = nullptr;
};

TEST_F(LadderRoadTest, RungDrawnWithKeysIsSavedAndCompiles) {
    NewProject();
    ASSERT_TRUE(theApp.IsProjectOpen());
    CMDIChildFrame* frame = GetDocManager().GetActiveFrame();
    ASSERT_NE(frame, nullptr);
    auto* doc = qobject_cast<CLDDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    view = qobject_cast<CLDView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->setFocus();
    view->repaint();

    // A new unit shows a comment row over each network: the first rung's rows are 1 and 2.
    ClickCell(1, 0);
    Wizard(Qt::Key_1, u"X"_qs, u"0"_qs);
    EXPECT_EQ(view->GetCursor().nCol, 1);
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    Wizard(Qt::Key_7, u"Y"_qs, u"0"_qs);
    ClickCell(2, 0);
    Wizard(Qt::Key_2, u"M"_qs, u"0"_qs);
    ClickCell(1, 1);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(doc->GetElemByCoor(1, 1)->HasVLink()) << "undone";
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(doc->GetElemByCoor(1, 1)->HasVLink()) << "redone";
    EXPECT_TRUE(frame->windowTitle().endsWith(u" *"_qs) || doc->IsModified());

    // The ladder's own menus join the menu bar while the ladder is active, and their commands reach it.
    CMainFrame* window = theApp.GetMainFrame();
    EXPECT_EQ(window->GetMenuBarResource(), 130);
    QStringList popups;
    for (QAction* popup : window->menuBar()->actions())
        popups << popup->text();
    EXPECT_TRUE(popups.contains(u"LD"_qs)) << popups.join(u' ').toStdString();
    ClickCell(2, 1);
    ASSERT_TRUE(TriggerCommand(CLDView::ID_HLINE));
    ASSERT_TRUE(doc->GetElemByCoor(2, 1));
    EXPECT_EQ(doc->GetElemByCoor(2, 1)->GetType(), CLDElement::HLine);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(doc->GetElemByCoor(2, 1)) << "undone";
    // The find sheet's go-to reaches the ladder through the frame.
    RequestSheet sheet;
    sheet.request.find = u"3"_qs;
    theApp.GetMainFrame()->SetFindReplaceDlg(&sheet);
    RequestSheet::Send(theApp.GetMainFrame(), FindSheetRequest::GOTO_LINE);
    theApp.GetMainFrame()->SetFindReplaceDlg(nullptr);
    EXPECT_EQ(view->GetCursor().nRow, 2);
    // File, Save (the frame's Ctrl+S).
    ASSERT_TRUE(TriggerCommand(ID_FILE_SAVE));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(GetDocManager().GetActiveFrame()->windowTitle().endsWith(u" *"_qs));

    // scripts/screenshot asks for a picture of the window with the drawn rung.
    if (const QString picture = qEnvironmentVariable("LADRION_LADDER_PICTURE"); !picture.isEmpty()) {
        window->show();
        window->resize(1280, 800);
        ClickCell(1, 3);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grab().save(picture));
    }

    CLDData saved;
    ASSERT_NE(saved.OpenFile(doc->GetPathName(), 0), 0);
    const auto at = [&](int row, int col) {
        CLDElementPtr elem;
        saved.GetElemByCoor(uint32_t(row), uint32_t(col), elem);
        return elem;
    };
    ASSERT_TRUE(at(1, 0));
    EXPECT_EQ(at(1, 0)->GetWholeInstruction(), u"LD X0"_qs);
    ASSERT_TRUE(at(1, 1));
    EXPECT_EQ(at(1, 1)->GetType(), CLDElement::HLine);
    EXPECT_TRUE(at(1, 1)->HasVLink());
    ASSERT_TRUE(at(1, 2));
    EXPECT_EQ(at(1, 2)->GetType(), CLDElement::HLine);
    ASSERT_TRUE(at(1, 3));
    EXPECT_EQ(at(1, 3)->GetWholeInstruction(), u"OUT Y0"_qs);
    ASSERT_TRUE(at(2, 0));
    EXPECT_EQ(at(2, 0)->GetWholeInstruction(), u"LDI M0"_qs);

    CErrorCenter::ClearAllMessage();
    const CLDData* beforeCompile = doc->GetLDData();
    ASSERT_TRUE(TriggerCommand(frameid::kCompileProject));
    ASSERT_TRUE(QTest::qWaitFor([] { return !theApp.GetMainFrame()->IsBusy(); }, 30000));
    // The open ladder reads what the compile left in its file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetLDData() != beforeCompile; }, 5000));
    ASSERT_TRUE(doc->GetElemByCoor(1, 3));
    EXPECT_EQ(doc->GetElemByCoor(1, 3)->GetWholeInstruction(), u"OUT Y0"_qs);
    int errors = 0;
    for (int page = ERROR_PAGE_GENERAL; page <= ERROR_PAGE_FIND; ++page) {
        for (int i = 0; i < CErrorCenter::Instance()->GetMessageCount(page); ++i) {
            tagErrorMessage record;
            if (CErrorCenter::Instance()->GetStoredMessage(i, page, record) &&
                record.nType == ERROR_TYPE_ERROR)
                ++errors;
        }
    }
    EXPECT_EQ(errors, 0);
}

} // namespace
