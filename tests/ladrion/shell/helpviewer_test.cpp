/*
 * Opens the manual from the Help menu, with F1 in the main window and in dialogs, and by topic,
 * and compares what the viewer shows with the pages in the help folder. The viewer is found
 * through CHelpViewer::Current() and its address is reduced to a file name and topic, which the
 * tests compare. Steps that open help repeatedly close the viewer in between, so that a page left
 * from an earlier step cannot pass for a new one. Each test starts the IDE itself and stops it at
 * its end.
 */
#include "idefixture.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/helpviewer.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/scrolldialog.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class HelpViewerTest : public IdeFixture {
protected:
    CMainFrame* Start() {
        // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return
        // nothing.
        EXPECT_TRUE(StartIde());
        return theApp.GetMainFrame();
    }
    // The page the viewer shows, as "file#topic"; empty while no viewer is shown.
    static QString Shown() {
        const CHelpViewer* viewer = CHelpViewer::Current();
        if (!viewer || !viewer->isVisible())
            return {};
        const QUrl source = viewer->Browser()->source();
        const QString file = QFileInfo(source.toLocalFile()).fileName();
        return source.hasFragment() ? file + u'#' + source.fragment() : file;
    }
    static void CloseViewer() {
        // The viewer is deleted, not just hidden, so the next step has to open it anew.
        if (CHelpViewer* viewer = CHelpViewer::Current())
            delete viewer;
    }
    // The item of the Help menu, as a person picks it.
    static QAction* MenuItem(CMainFrame* frame, int command) {
        // Looks through the menus of the menu bar one level deep for an item whose object name is
        // the command number in decimal. Items of nested menus are not found, and each entry of
        // the bar must have a menu.
        for (QAction* popup : frame->menuBar()->actions()) {
            for (QAction* item : popup->menu()->actions()) {
                if (item->objectName() == QString::number(command))
                    return item;
            }
        }
        return nullptr;
    }
    static QString ManualText(const QString& name) {
        QFile file(HelpFolder() + u'/' + name);
        // A page that cannot be read gives an empty text, which the callers take as missing.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(HelpViewerTest, HelpContentsAndF1ShowTheManualInTheProgramsViewer) {
    CMainFrame* frame = Start();
    QAction* contents = MenuItem(frame, frameid::kHelpContents);
    ASSERT_NE(contents, nullptr);
    // A disabled action ignores trigger(), so the states are brought up to date first.
    frame->UpdateCommandStates();
    contents->trigger();
    ASSERT_EQ(Shown(), u"index.html"_qs);
    const CHelpViewer* viewer = CHelpViewer::Current();
    EXPECT_EQ(viewer->Browser()->documentTitle(), u"Ladrion"_qs);
    EXPECT_EQ(viewer->windowTitle(), u"Ladrion - "_qs + g_language.GetString(u"3962200"_qs));
    EXPECT_TRUE(viewer->Browser()->toPlainText().contains(u"Instruction reference"_qs));
    EXPECT_TRUE(Dialogs().Boxes().empty());

    // Every page the contents link, and every picture on those pages, ships with the program.
    const QRegularExpression href(uR"x(href="([^"#]+)")x"_qs);
    const QRegularExpression image(uR"x(src="([^"]+)")x"_qs);
    int pages = 0;
    // The pattern takes links to whole pages only: use.html matches, use.html#find-replace does
    // not, because the closing quote has to follow the name directly.
    for (const auto& link : href.globalMatch(ManualText(u"index.html"_qs))) {
        const QString page = ManualText(link.captured(1));
        ASSERT_FALSE(page.isEmpty()) << link.captured(1).toStdString();
        ++pages;
        for (const auto& picture : image.globalMatch(page))
            EXPECT_TRUE(QFileInfo::exists(HelpFolder() + u'/' + picture.captured(1)))
                << picture.captured(1).toStdString();
    }
    // Without this a contents page with no matching link would pass the loop unchecked.
    EXPECT_GT(pages, 4);
    // Runs only when the variable names a file, and then saves a picture of the viewer there.
    // Pending events are processed first so that the page is laid out.
    if (const QString picture = qEnvironmentVariable("LADRION_HELP_PICTURE"); !picture.isEmpty()) {
        ShowHelpIndex(u"instruction-dialog"_qs);
        QCoreApplication::processEvents();
        EXPECT_TRUE(CHelpViewer::Current()->grab().save(picture));
    }

    // Closed so that the F1 below has to open the viewer itself.
    CloseViewer();
    QTest::keyClick(frame, Qt::Key_F1);
    EXPECT_EQ(Shown(), u"index.html"_qs);
    StopIde();
}

TEST_F(HelpViewerTest, ATopicOpensItsPageAtItAndAnUnknownOneTheContents) {
    Start();
    // A topic is found in either case of its letters. The number of the instruction page is left
    // open, since it depends on how the manual is divided.
    const struct {
        const char* topic;
        const char* shown; // pattern
    } cases[] = {
        {"MOV", R"(instructions-\d+\.html#MOV)"},
        {"mov", R"(instructions-\d+\.html#MOV)"},
        {"recording-a-trace", R"(recording-a-trace\.html#recording-a-trace)"},
        {"trace-view", R"(recording-a-trace\.html#trace-view)"},
        {"E9999", R"(index\.html)"},
        {"", R"(index\.html)"},
        {"M(", R"(index\.html)"},
    };
    for (const auto& c : cases) {
        ShowHelpIndex(QString::fromLatin1(c.topic));
        // Anchored, so index.html matches only the contents page without a topic behind it.
        const QRegularExpression expected(QRegularExpression::anchoredPattern(QString::fromLatin1(c.shown)));
        EXPECT_TRUE(expected.match(Shown()).hasMatch()) << c.topic << " shows " << Shown().toStdString();
        CloseViewer();
    }

    // One entry per instruction, with every model that has it.
    int entries = 0;
    QString entry;
    for (const QString& name : QDir(HelpFolder()).entryList({u"instructions-*.html"_qs})) {
        const QString page = ManualText(name);
        // Summed over all instruction pages: a second MOV entry, on the same page or another,
        // makes the count 2.
        entries += int(page.count(uR"(<a name="MOV">)"_qs));
        if (const qsizetype at = page.indexOf(uR"(<a name="MOV">)"_qs); at >= 0)
            entry = page.mid(at, page.indexOf(u"<h3>"_qs, at) - at);
    }
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(entry.contains(u"Models:</i> "_qs));
    EXPECT_GT(entry.count(u','), 3) << entry.toStdString();
    StopIde();
}

TEST_F(HelpViewerTest, F1InADialogOpensTheTopicOfItsHelpId) {
    CMainFrame* frame = Start();
    // The template id serves as help id unless SetDialogHelpID puts another in its place, as for
    // 295, which gets the help of 201.
    const struct {
        int templateId;
        bool subDialog; // takes its help id from SetDialogHelpID
        int pageHelpId; // 0: no page
        const char* shown;
    } cases[] = {
        {573, false, 0, "use.html#instruction-dialog"},
        {295, true, 0, "use.html#typed-input"}, // the CALL dialog has the help of 201
        {262, true, 0, "index.html"},           // 261 has no topic
        {9999, false, 0, "index.html"},
        {9999, false, 203, "use.html#find-replace"}, // a sheet's page before its sheet
    };
    for (const auto& c : cases) {
        CScrollDialog dialog(c.templateId, frame);
        auto* layout = new QVBoxLayout(dialog.GetClient());
        QWidget* holder = dialog.GetClient();
        // A widget with its own help id stands between the edit and the dialog. The id nearest to
        // the focus counts, so 203 is shown and not 9999.
        if (c.pageHelpId) {
            holder = new QWidget(holder);
            SetHelpId(holder, c.pageHelpId);
            layout->addWidget(holder);
            new QVBoxLayout(holder);
        }
        auto* edit = new QLineEdit(holder);
        holder->layout()->addWidget(edit);
        if (c.subDialog)
            CTamberlinApp::SetDialogHelpID(&dialog, c.templateId);
        dialog.show();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        EXPECT_EQ(Shown(), QString::fromLatin1(c.shown)) << c.templateId;
        CloseViewer();
    }
    StopIde();
}

// F1 in a dialog of every help id with a topic shows the manual at that topic, never the contents page: a
// topic the manual lacks is a fault here.
TEST_F(HelpViewerTest, F1InEveryDialogWithATopicShowsItsOwnTopic) {
    CMainFrame* frame = Start();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(HelpIds().isEmpty());
    for (const int id : HelpIds()) {
        CScrollDialog dialog(id, frame);
        auto* edit = new QLineEdit(dialog.GetClient());
        dialog.show();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        // The page may be any, but the topic must follow it; the contents page has none and fails.
        EXPECT_TRUE(Shown().endsWith(u'#' + HelpTopic(id))) << id << " shows " << Shown().toStdString();
        CloseViewer();
    }
    StopIde();
}

TEST_F(HelpViewerTest, HelpOfAModalDialogIsOneOfItsWindowsAndTheMainWindowsAfterIt) {
    CMainFrame* frame = Start();
    ShowHelpContents();
    // Outside a modal dialog the viewer belongs to the main window.
    ASSERT_EQ(CHelpViewer::Current()->parentWidget(), frame);

    {
        CScrollDialog dialog(573, frame);
        QWidget* parent = nullptr;
        QString shown;
        // Fires once DoModal runs its event loop, as DoModal returns only after the reject. The
        // page and the parent are noted there, while the dialog is still open.
        QTimer::singleShot(0, [&] {
            QTest::keyClick(&dialog, Qt::Key_F1);
            shown = Shown();
            parent = CHelpViewer::Current() ? CHelpViewer::Current()->parentWidget() : nullptr;
            dialog.reject();
        });
        dialog.DoModal();
        EXPECT_EQ(shown, u"use.html#instruction-dialog"_qs);
        // A modal dialog blocks the windows that are not its own, so a viewer under the main
        // window could not be used until the dialog closes.
        EXPECT_EQ(parent, &dialog);
    }

    // The viewer was a child of the dialog and went with it, so this call needs a new one under
    // the main window.
    ShowHelpContents();
    EXPECT_EQ(Shown(), u"index.html"_qs);
    EXPECT_EQ(CHelpViewer::Current()->parentWidget(), frame);
    StopIde();
}

TEST_F(HelpViewerTest, AMissingManualIsNamedInAMessage) {
    CMainFrame* frame = Start();
    // QFile::remove does not delete a directory, so this relies on Help being a link in the test's
    // configuration folder.
    ASSERT_TRUE(QFile::remove(Folder().ConfigFolder() + u"/Help"_qs));
    Dialogs().ExpectBox(platform::IDOK);
    QTest::keyClick(frame, Qt::Key_F1);
    EXPECT_EQ(Shown(), QString());
    ASSERT_EQ(Dialogs().Keys(), QStringList{u"3962204"_qs});
    // The message names the folder with the separators of the platform, so the path is converted
    // before it is compared.
    EXPECT_TRUE(Dialogs().Boxes()[0].text.contains(QDir::toNativeSeparators(HelpFolder())))
        << Dialogs().Boxes()[0].text.toStdString();
    StopIde();
}

} // namespace
