/*
 * Checks how the command manager finds the handler and the update rule for a command id. The
 * fixture opens a real document, so that a view, a document and a frame lie on the route, and adds
 * a plain target in the role of the main window; the manager itself comes last. Handle registers
 * handlers that note their place in ran, and the tests execute the command and compare that
 * record. Manager and templates are shared by the whole process, so TearDown has to undo what
 * SetUp and the tests registered.
 */
#include "platform/widgets/commandmanager.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/doctemplate.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"
#include "widgetsapp.h"

#include <QAction>
#include <QMdiArea>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCommand = 32800;

// The first five stand in the order the route is searched, nearest first.
enum Where { view, document, frame, mainWindow, application, nowhere };

class RouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        area = std::make_unique<QMdiArea>();
        GetDocManager().SetMdiArea(area.get());
        RegisterViewClass(u"RouteView"_s, [] { return new CView; });
        GetDocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
            40, 0, QString(), [] { return new CDocument; }, u"RouteView"_s));
        doc = GetDocManager().GetTemplate(40)->OpenDocumentFile({});
        ASSERT_NE(doc, nullptr);
        GetCommandManager().AddRouteTarget(&main);
    }
    void TearDown() override {
        // The manager outlives the fixture. It must let go of main, and the empty function
        // replaces a handler on the manager that still holds this fixture's pointer.
        GetCommandManager().RemoveRouteTarget(&main);
        GetCommandManager().OnCommand(kCommand, {});
        GetDocManager().CloseAllDocuments();
        // Closed frames and documents are deleted through posted events; sending these now ends
        // them before their template and area go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GetDocManager().RemoveDocTemplate(40);
        UnregisterViewClass(u"RouteView"_s);
        area.reset();
    }
    CCmdTarget& Target(Where where) {
        switch (where) {
        case view:
            return *doc->GetViews().front();
        case document:
            return *doc;
        case frame:
            return *doc->GetFrame();
        case mainWindow:
            return main;
        // The manager is itself a command target, the last one asked.
        default:
            return GetCommandManager();
        }
    }
    // Registers a handler at where that records it ran there.
    void Handle(Where where, UpdateRule rule = {}) {
        Target(where).OnCommand(
            kCommand, [this, where](int) { ran.push_back(where); }, std::move(rule));
    }

    std::unique_ptr<QMdiArea> area;
    CDocument* doc = nullptr;
    CCmdTarget main;
    std::vector<Where> ran;
};

TEST_F(RouteTest, TheFirstHandlerOnTheRouteRuns) {
    // Registered from the far end inwards, each nearer handler takes the command over.
    for (Where where : {application, mainWindow, frame, document, view}) {
        Handle(where);
        // Handlers from earlier rounds stay registered, so the record must hold this round alone.
        ran.clear();
        EXPECT_TRUE(GetCommandManager().Execute(kCommand));
        EXPECT_EQ(ran, std::vector<Where>{where});
    }
}

TEST_F(RouteTest, CommandsWithoutHandlerAreDisabled) {
    EXPECT_FALSE(GetCommandManager().QueryCommand(kCommand).IsEnabled());
    EXPECT_FALSE(GetCommandManager().Execute(kCommand));
    Handle(frame);
    EXPECT_TRUE(GetCommandManager().QueryCommand(kCommand).IsEnabled());

    // Once the frame is gone, its handler is off the route.
    GetDocManager().CloseAllDocuments();
    EXPECT_FALSE(GetCommandManager().QueryCommand(kCommand).IsEnabled());
}

TEST_F(RouteTest, TheFirstUpdateRuleDecidesWhereverTheHandlerIs) {
    bool enabled = false;
    Handle(view);
    Target(application).OnCommandUpdate(kCommand, [](CCmdUI& ui) { ui.Enable(); });
    // The view has a handler but no rule, so the search for a rule goes on and ends here; the
    // application's rule, which would enable the command, is not reached. The variable is captured
    // by reference, so changing it later changes the next answer without registering again.
    Target(document).OnCommandUpdate(kCommand, [&](CCmdUI& ui) {
        ui.Enable(enabled);
        ui.SetCheck(1);
        ui.SetText(u"Grid"_s);
    });

    EXPECT_FALSE(GetCommandManager().Execute(kCommand)) << "a disabled command does not run";
    EXPECT_TRUE(ran.empty());
    enabled = true;
    EXPECT_TRUE(GetCommandManager().Execute(kCommand));
    EXPECT_EQ(ran, std::vector<Where>{view});
}

TEST_F(RouteTest, OneActionPerCommandFollowsItsRule) {
    bool enabled = true;
    int check = 0;
    Handle(document, [&](CCmdUI& ui) {
        ui.Enable(enabled);
        ui.SetCheck(check);
    });
    QAction* action = GetCommandManager().GetAction(kCommand);
    EXPECT_EQ(GetCommandManager().GetAction(kCommand), action);
    EXPECT_EQ(action->objectName(), QString::number(kCommand));
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());

    // Qt toggles a checkable action when it is triggered; the rule still says 0, and the mark is
    // put back.
    action->trigger();
    EXPECT_EQ(ran, std::vector<Where>{document});
    EXPECT_FALSE(action->isChecked()) << "the rule, not the click, sets the mark";

    enabled = false;
    check = 1;
    // The action does not watch the variables; it changes when the rule is run again.
    GetCommandManager().UpdateActions();
    EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(action->isChecked());
}

TEST_F(RouteTest, RangesAndSingleIdsShareOneTarget) {
    std::vector<int> ids;
    CCmdTarget& target = Target(frame);
    target.OnCommandRange(
        kCommand, kCommand + 9, [&](int id) { ids.push_back(id); },
        [](CCmdUI& ui) { ui.Enable(ui.GetID() != kCommand + 5); });
    target.OnCommand(kCommand + 2, [&](int) { ids.push_back(-1); });
    // Offset 0 goes to the range handler, 2 to the single handler registered later, 5 is disabled
    // by the range's rule, 9 is the last id inside the range and 10 lies past it. Three calls
    // therefore leave a record.
    for (int offset : {0, 2, 5, 9, 10})
        GetCommandManager().Execute(kCommand + offset);
    EXPECT_EQ(ids, (std::vector<int>{kCommand, -1, kCommand + 9}));
}

} // namespace
