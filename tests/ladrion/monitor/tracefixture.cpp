/*
 * Drives the IDE through its own tree, grid and menus, so that trace tests work on a real window
 * and a real project. SetUp starts the IDE and makes the project, OpenNewTrace adds a trace to it,
 * and the view it returns is what the other helpers act on. Channels come either by clicks and
 * typing or straight into the document's trace data, and samples wait on the recording link until
 * the view fetches them. Two facts last from call to call: the number of boxes shown during
 * set-up, which NewBoxes skips, and whether a trace was added, which tells TearDown to expect a
 * question about saving.
 */
#include "tracefixture.h"

#include "flexgridpoint.h"
#include "projectdriver.h"

#include "ladrion/monitor/elemgraphicmondoc.h"
#include "ladrion/monitor/elemgraphicmonview.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/tracedata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

void TraceFixture::SetUp() {
    IdeFixture::SetUp();
    // The panes, the trace view and the document templates are registered before the IDE starts
    // and the project opens.
    RegisterWorkspacePanes();
    RegisterTraceView();
    RegisterDocTemplates();
    ASSERT_TRUE(StartIde());
    OpenProject();
    ASSERT_TRUE(theApp.IsProjectOpen());
    // The window must be visible, since the helpers click into its tree and wait for the trace
    // view to be exposed.
    theApp.GetMainFrame()->show();
    // Taken last, so boxes from making the project don't count. The number from Boxes serves as an
    // offset into Keys, so both lists must have one entry per box.
    m_nBoxesBefore = int(Dialogs().Boxes().size());
}

// Called by SetUp once the IDE runs; an override must leave a project open or the set-up fails.
void TraceFixture::OpenProject() {
    NewProjectByMenu(Dialogs(), u"Trace"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
}

// The list grows through the test and is not reset by reading it, so a test that checks several
// boxes one by one keeps its own offset.
QStringList TraceFixture::NewBoxes() {
    return Dialogs().Keys().mid(m_nBoxesBefore);
}

// Documents close while the IDE still runs, and the answer No is queued before StopIde, which
// would otherwise meet the question without one.
void TraceFixture::TearDown() {
    GetDocManager().CloseAllDocuments();
    if (m_bTraceAdded)
        Dialogs().ExpectBox(platform::IDNO); // the project gained a trace: not saved
    StopIde();
    // A global outlives the fixture, so a flag left set would make the next test's start be
    // refused.
    g_bTraceRunning = false;
    IdeFixture::TearDown();
}

namespace {
CWorkSpaceTreeCtrl* Tree() {
    auto* bar =
        qobject_cast<CWorkspaceBar*>(theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane)->widget());
    return bar ? bar->GetTree() : nullptr;
}
} // namespace

CElemGraphicMonView* TraceFixture::OpenNewTrace() {
    CWorkSpaceTreeCtrl* tree = Tree();
    QTreeWidgetItem* node = tree ? tree->GetCategoryItem(CWorkSpaceTreeCtrl::TRACES) : nullptr;
    if (!node)
        return nullptr;
    tree->setCurrentItem(node);
    if (!tree->RunCommand(treecmd::kNewElemMemory) || node->childCount() == 0)
        return nullptr;
    // Set before the trace is opened: the project has changed even if opening it fails.
    m_bTraceAdded = true;
    return OpenNewTraceItem(node->childCount() - 1);
}

CElemGraphicMonView* TraceFixture::OpenNewTraceItem(int index) {
    CWorkSpaceTreeCtrl* tree = Tree();
    QTreeWidgetItem* node = tree ? tree->GetCategoryItem(CWorkSpaceTreeCtrl::TRACES) : nullptr;
    QTreeWidgetItem* item = node ? node->child(index) : nullptr;
    if (!item)
        return nullptr;
    tree->scrollToItem(item);
    // The item is scrolled into view first because its rectangle is in viewport coordinates and
    // could lie outside the visible part. The click goes to the viewport, where Qt item views take
    // their mouse events.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    CMDIChildFrame* child = GetDocManager().GetActiveFrame();
    auto* doc = child ? qobject_cast<CElemGraphicMonDoc*>(child->GetActiveDocument()) : nullptr;
    CElemGraphicMonView* view = doc ? doc->GetTraceView() : nullptr;
    if (view)
        (void)QTest::qWaitForWindowExposed(view);
    return view;
}

// D0 is not typed, as a new row is taken to come with that name. Any other name is typed into the
// last row, where the click on the header has just put the new channel.
void TraceFixture::AddChannels(CElemGraphicMonView* view, const QStringList& names) {
    CVSFlexGrid* grid = view->GetGrid();
    if (!view->GetFlags().bShowGrid)
        view->RunCommand(CElemGraphicMonView::ID_GRID);
    for (const QString& name : names) {
        // Pending layout work is done first, so the point computed for the header picture is where
        // the picture really is.
        QCoreApplication::processEvents();
        const int before = grid->Rows();
        const auto [widget, point] = FlexGridPoint(*grid, 0, CElemGraphicMonView::COL_SHOW);
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
        ASSERT_EQ(grid->Rows(), before + 1);
        const int row = grid->Rows() - 1;
        if (name != u"D0") {
            ASSERT_NO_FATAL_FAILURE(Type(view, row, CElemGraphicMonView::COL_NAME, name));
        }
    }
}

void TraceFixture::Type(CElemGraphicMonView* view, int row, int col, const QString& text) {
    CVSFlexGrid* grid = view->GetGrid();
    QCoreApplication::processEvents();
    grid->SetRow(row);
    grid->SetCol(col);
    grid->EditCell();
    ASSERT_TRUE(grid->IsEditing());
    QLineEdit* editor = grid->GetEditor();
    // With the old text selected, the typed text replaces it. The completion list is closed before
    // Return, so that the key ends the edit.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    view->CloseCompletion();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// True says that the list opened and the edit was finished; a caller checks the channel's type to
// see what was taken.
bool TraceFixture::ChooseType(CElemGraphicMonView* view, int row, const QString& type) {
    CVSFlexGrid* grid = view->GetGrid();
    QCoreApplication::processEvents();
    grid->SetRow(row);
    grid->SetCol(CElemGraphicMonView::COL_TYPE);
    grid->EditCell();
    const QList<QComboBox*> combos = grid->viewport()->findChildren<QComboBox*>();
    if (!grid->IsEditing() || combos.isEmpty())
        return false;
    QComboBox* combo = combos.last(); // the one just opened
    combo->setCurrentIndex(combo->findText(type));
    grid->FinishEditing();
    QCoreApplication::processEvents();
    return true;
}

void TraceFixture::SetChannels(CElemGraphicMonView* view, const std::vector<ChannelSpec>& channels) {
    QList<tagOscilloElem> list;
    for (const ChannelSpec& spec : channels) {
        tagOscilloElem channel;
        channel.strName = QString::fromLatin1(spec.name);
        channel.wAxisParam = quint16(spec.param);
        channel.dwDataType = quint32(spec.type);
        channel.dScale = 1;
        channel.bVisible = 1;
        list << channel;
    }
    // The document is changed first, because the view then loads its channels from it and the grid
    // is filled last. The whole list is replaced, so an empty one leaves no channels.
    view->GetDoc()->GetTraceData()->m_arrChannels = list;
    view->LoadFromTraceData();
    view->FillChannelGrid();
}

// One call makes one block with running numbers: first 0 and three samples give 0, 1 and 2.
void TraceFixture::QueueSamples(RecordingCommLink& link, std::uint32_t first,
                                const std::vector<std::vector<std::uint32_t>>& values) {
    QVector<tagOscilloSample> block;
    for (const std::vector<std::uint32_t>& sample : values) {
        tagOscilloSample s;
        s.dwNumber = first++;
        s.values = QVector<std::uint32_t>(sample.begin(), sample.end());
        block << s;
    }
    std::lock_guard lock(link.scopeMutex);
    link.scopeBlocks << block;
}

// Waiting runs the event loop, which lets the view plot meanwhile. After five seconds without
// enough points the result is false.
bool TraceFixture::WaitPlotted(CElemGraphicMonView* view, int series, std::size_t points) {
    return QTest::qWaitFor([&] { return view->GetSerie(series)->GetPointsCount() >= points; }, 5000);
}
