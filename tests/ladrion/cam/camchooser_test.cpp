// The cam chooser behind the project tree's cam nodes: which dialog each cam opens, and which open nothing
// at all.

#include "camfixture.h"

#include "ladrion/cam/camelectronicdlg.h"
#include "ladrion/cam/camgraphdlg.h"
#include "ladrion/cam/camregister.h"
#include "ladrion/cam/sheargendlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/core/projcenter.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

// Drives the cam dialogs modally and checks which one a cam's model and type lead to. Open()
// starts a repeating timer before the blocking OpenTreeDialog call; a tick inside the modal loop
// recognises the active dialog, notes what it shows and rejects it. The returned text is thus a
// point count, a row count or a class name, and stays empty when none of the three dialogs came
// up. The last test uses the same timer scheme but opens its dialog through the registry.
class CamChooserTest : public CamFixture {
protected:
    // Opens the tree's dialog of the cam; the editor it shows (if any) is closed with Cancel.
    QString Open(int index) {
        QString shown;
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<CCamElectronicDlg*>(QApplication::activeModalWidget())) {
                shown = QString::number(modal->Points().size()) + u" points"_qs;
                modal->reject();
            } else if (auto* shear = qobject_cast<CShearGenDlg*>(QApplication::activeModalWidget())) {
                // The run-time class name tells the fly-cut and follow-cut dialogs apart, since
                // both match this one cast.
                shown = QString::fromLatin1(shear->metaObject()->className());
                shear->reject();
            } else if (auto* graph = qobject_cast<CCamGraphDlg*>(QApplication::activeModalWidget())) {
                // The heading row is not counted: three cam lines make four grid rows and give "3
                // rows".
                shown = QString::number(graph->Grid()->Rows() - 1) + u" rows"_qs;
                graph->reject();
            }
        });
        guard.start(20);
        TreeDialogRequest request(TreeDialog::CamEditor);
        request.index = index;
        request.settings = &Info();
        // Cancel is expected even when nothing opens, so only the empty text marks that case.
        EXPECT_EQ(OpenTreeDialog(request), platform::IDCANCEL);
        return shown;
    }
};

TEST_F(CamChooserTest, EachKindOpensItsDialog) {
    UseModel(1, 4);
    Info().CamSetting[1].wType = 1;
    Info().CamSetting[2].wType = 2;
    Info().CamSetting[3].general.lines.push_back(tagCamLine{2000, 0, 0, 0, 1});
    // A new curve already holds two lines, so the appended one makes three and index 1 is the
    // middle point.
    Info().CamSetting[3].general.lines[1].dMaster = 1500;
    EXPECT_EQ(Open(0), u"2 points"_qs);
    EXPECT_EQ(Open(3), u"3 points"_qs);
    EXPECT_EQ(Open(1), u"CCamFlyCutNewDlg"_qs);
    EXPECT_EQ(Open(2), u"CCamFollowCutNewDlg"_qs);
    // Four cams have indices 0 to 3, so 4 is just past the end.
    EXPECT_EQ(Open(4), QString());

    UseModel(3, 32); // the newer list at a level above 2
    Info().CamList.resize(2);
    Info().CamList[1].wType = 1;
    EXPECT_EQ(Open(0), u"2 points"_qs);
    EXPECT_EQ(Open(1), u"CCamFlyCutNewDlg"_qs);
    EXPECT_EQ(Open(2), QString());

    UseModel(0, 8); // eight cam tables: the cam graph dialog on the table, which Cancel leaves alone
    // Cleared first, so that the check at the end sees only changes made by opening and
    // cancelling.
    theApp.GetProjCenter()->SetModified(false);
    Info().CamSetting5[7].general.lines.push_back(tagCamLine{2000, 0, 0, 0, 1});
    EXPECT_EQ(Open(7), u"3 rows"_qs);
    EXPECT_EQ(Open(8), QString());
    EXPECT_EQ(Info().CamSetting5[7].general.lines.size(), 3u);
    EXPECT_FALSE(theApp.GetProjCenter()->IsModified());
}

TEST_F(CamChooserTest, TheLaddersTableShowsReadOnlyAndStaysUnwritten) {
    UseModel(3, 32);
    CCamSetting table;
    table.general.lines.push_back(tagCamLine{1200, 5, 0, 0, 6});
    table.general.lines[1].dMaster = 600;
    table.general.dMasterLength = 1200;
    bool checked = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<CCamElectronicDlg*>(QApplication::activeModalWidget())) {
            checked = true;
            EXPECT_EQ(modal->Points().size(), 3u);
            EXPECT_FALSE(modal->findChild<QPushButton*>(QString::number(CScrollDialog::IDOK))->isEnabled());
            // Full shape list for every level from 2 on.
            EXPECT_EQ(modal->Grid()->ColComboList(CCamElectronicDlg::COL_SHAPE).split(u'|').size(), 9);
            // A deletion tried in the dialog must not reach the caller's table, which still has
            // three lines afterwards.
            modal->DeletePoint(2);
            modal->reject();
        }
    });
    guard.start(20);
    DialogArgs args;
    args.cam = &table;
    EXPECT_EQ(OpenRegisteredDialog(dialogkey::kCamElectronic, args), platform::IDCANCEL);
    // Without this flag the test would pass with the expectations in the timer never run.
    EXPECT_TRUE(checked);
    EXPECT_EQ(table.general.lines.size(), 3u);
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

} // namespace
