/*
 * Tests the functions that ask for a file to export, import or open. Most tests replace the
 * chooser and the question box by handlers that give prepared answers and record the requests, so
 * the filter text and the returned index can be checked without a window. Export and import return
 * the number of the filter counted from 1, or 0 when nothing was chosen or accepted, in which case
 * the caller's path stays as it was. The last test drives the widget chooser itself.
 */
#include "baslet/widgets/filedialogs.h"

#include "platform/messagebox.h"
#include "platform/widgets/widgetdialogs.h"
#include "widgettest.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Answers the file choosers with a fixed text and the Yes/No question with a fixed answer, recording both.
class FileDialogsTest : public ::testing::Test {
protected:
    // Both handlers read the members at the time of the call, so a test changes the next answer
    // just by assigning a member. They capture this, and TearDown therefore has to restore the
    // previous handlers.
    void SetUp() override {
        m_oldPrompt = platform::SetPromptHandler([this](const platform::PromptRequest& request) {
            m_requests.append(request);
            return platform::PromptAnswer{m_bAccept, m_strAnswer, {}, m_strFilter};
        });
        m_oldBox = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            m_questions.append(request.text);
            // Checked inside the handler, so a box of another kind fails the test in which it
            // appears.
            EXPECT_EQ(request.type & platform::MB_TYPEMASK, platform::MB_YESNO);
            return m_nAnswer;
        });
    }
    void TearDown() override {
        platform::SetPromptHandler(m_oldPrompt);
        platform::SetMessageBoxHandler(m_oldBox);
    }
    // Creates an empty file, because the overwrite question and the check for an existing file
    // depend on what is on disk.
    QString Touch(const QString& name) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir m_dir;
    platform::PromptHandler m_oldPrompt;
    platform::MessageBoxHandler m_oldBox;
    QList<platform::PromptRequest> m_requests;
    QStringList m_questions;
    bool m_bAccept = true;
    QString m_strAnswer;
    QString m_strFilter; // the filter the chooser says was chosen
    int m_nAnswer = platform::IDYES;
};

// Patterns are separated by semicolons here and by blanks in the text given to the chooser:
// *.txt;*.log becomes (*.txt *.log).
const FileFilterList kFilters{{"CSV_UTF-8", "*.csv"}, {"Text", "*.txt;*.log"}};
// The CSV exports offer two filters of one pattern, their names already showing it.
const FileFilterList kCsvFilters{{"CSV_ANSI(*.csv)", "*.csv"}, {"CSV_UTF-8(*.csv)", "*.csv"}};

} // namespace

TEST_F(FileDialogsTest, ExportGivesTheFilterIndexAndAsksBeforeOverwriting) {
    QString path = "kept";
    // The answer has no extension, so the default csv is appended. As table.csv does not exist
    // yet, no question is asked.
    m_strAnswer = m_dir.filePath("table");
    EXPECT_EQ(g_ExportFile(nullptr, path, "Replace?", "table", "csv", kFilters), 1);
    EXPECT_EQ(path, m_dir.filePath("table.csv"));
    ASSERT_EQ(m_requests.size(), 1);
    EXPECT_EQ(m_requests[0].kind, platform::PromptKind::SaveFile);
    EXPECT_EQ(m_requests[0].initialText, "table");
    EXPECT_EQ(m_requests[0].filter, "CSV_UTF-8 (*.csv);;Text (*.txt *.log)");
    EXPECT_TRUE(m_questions.isEmpty());

    // The file exists, so the question comes. The handler names no filter, and .LOG still matches
    // *.log in spite of its case, which gives index 2.
    m_strAnswer = Touch("old.LOG");
    EXPECT_EQ(g_ExportFile(nullptr, path, "Replace?", "", "csv", kFilters), 2);
    EXPECT_EQ(m_questions, QStringList{"Replace?"});

    // Answering No counts as no choice: the result is 0 and the path keeps its marker text.
    path = "kept";
    m_nAnswer = platform::IDNO;
    EXPECT_EQ(g_ExportFile(nullptr, path, "Replace?", "", "csv", kFilters), 0);
    EXPECT_EQ(path, "kept");

    m_bAccept = false;
    EXPECT_EQ(g_ExportFile(nullptr, path, "Replace?", "", "csv", kFilters), 0);
    m_bAccept = true;
    // The path has 5 + 500 + 4 = 509 characters, and an answer of that length is turned down like
    // a cancelled chooser.
    m_strAnswer = "/tmp/" + QString(500, 'a') + ".csv";
    EXPECT_EQ(g_ExportFile(nullptr, path, "Replace?", "", "csv", kFilters), 0);
    EXPECT_EQ(path, "kept");
}

// Import returns a filter index as export does, while g_fGetFileNameByExt returns true or false
// and builds its filter text from one extension and two names.
TEST_F(FileDialogsTest, ImportAndOpenByExtension) {
    QString path;
    m_strAnswer = Touch("data.csv");
    EXPECT_EQ(g_ImportFile(nullptr, path, "data.csv", "csv", kFilters), 1);
    EXPECT_EQ(path, m_strAnswer);
    EXPECT_EQ(m_requests.back().kind, platform::PromptKind::OpenFile);
    m_bAccept = false;
    EXPECT_EQ(g_ImportFile(nullptr, path, "", "csv", kFilters), 0);

    m_bAccept = true;
    path.clear();
    m_strAnswer = Touch("unit.kprj");
    EXPECT_TRUE(g_fGetFileNameByExt(path, ".kprj", "Project", "All files", "Open project"));
    EXPECT_EQ(path, m_strAnswer);
    EXPECT_EQ(m_requests.back().title, "Open project");
    EXPECT_EQ(m_requests.back().filter, "Project (*.kprj);;All files (*.*)");

    // With an empty name for all files the second filter is left out, not shown without a label.
    EXPECT_TRUE(g_fGetFileNameByExt(path, ".kprj", "Project", "", "Open"));
    EXPECT_EQ(m_requests.back().filter, "Project (*.kprj)");
    // The chooser insists on an existing file.
    path = "kept";
    m_strAnswer = m_dir.filePath("missing.kprj");
    EXPECT_FALSE(g_fGetFileNameByExt(path, ".kprj", "Project", "", "Open"));
    EXPECT_EQ(path, "kept");
}

// Both filters have the pattern *.csv, so the file name cannot tell them apart; only the label
// reported by the chooser decides between 1 and 2.
TEST_F(FileDialogsTest, ExportGivesTheFilterThePersonChose) {
    QString path;
    m_strAnswer = m_dir.filePath("table.csv");
    m_strFilter = "CSV_UTF-8(*.csv)";
    EXPECT_EQ(g_ExportFile(nullptr, path, "Replace?", "table", "csv", kCsvFilters), 2);
    EXPECT_EQ(m_requests.back().filter, "CSV_ANSI(*.csv);;CSV_UTF-8(*.csv)");
    m_strFilter = "CSV_ANSI(*.csv)";
    EXPECT_EQ(g_ExportFile(nullptr, path, "Replace?", "table", "csv", kCsvFilters), 1);

    // A chooser that does not tell: the first filter the file matches.
    m_strFilter.clear();
    m_strAnswer = m_dir.filePath("notes.log");
    EXPECT_EQ(g_ExportFile(nullptr, path, "Replace?", "", "csv", kFilters), 2);
    // A label that is none of those offered is treated like a missing one: notes.log matches the
    // second filter, so the result is 2.
    m_strFilter = "Unknown (*.log)";
    EXPECT_EQ(g_ExportFile(nullptr, path, "Replace?", "", "csv", kFilters), 2);
}

// The pattern is appended unless the name already ends with it in brackets. Blanks and the
// separator do not matter, so the Logs entry stays as it is. Text (UTF-8) has brackets without a
// pattern, and Other(*.dat) shows a different one, so both get theirs appended.
TEST_F(FileDialogsTest, FilterLabelsShowThePatternsOnce) {
    QString path;
    // The chooser is cancelled because only the request it received matters here.
    m_bAccept = false;
    const FileFilterList filters{{"CSV_ANSI(*.csv)", "*.csv"},
                                 {"Logs ( *.txt *.log )", "*.txt;*.log"},
                                 {"Text (UTF-8)", "*.txt"},
                                 {"Other(*.dat)", "*.csv"}};
    g_ExportFile(nullptr, path, "Replace?", "", "csv", filters);
    EXPECT_EQ(m_requests.back().filter,
              "CSV_ANSI(*.csv);;Logs ( *.txt *.log );;Text (UTF-8) (*.txt);;Other(*.dat) (*.csv)");
}

// The widget chooser, driven the way a person does: pick the UTF-8 filter, type a name, press Save.
TEST(FileDialogsChooserTest, TheChooserTellsWhichOfTwoCsvFiltersWasChosen) {
    widgettest::EnsureApp();
    platform::InstallWidgetDialogs();
    QTemporaryDir dir;
    // Choosing the second filter first shows that the result does not simply follow the first
    // match; the expected index is the position plus 1.
    for (const int choice : {1, 0}) {
        QStringList shown;
        // The timer fires inside the chooser's own event loop, after the call to g_ExportFile
        // below has opened it.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            // This is the object name inside Qt's own widget file dialog; a native dialog has no
            // such child.
            auto* types = chooser->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
            chooser->selectNameFilter(chooser->nameFilters().value(choice));
            chooser->selectFile(dir.filePath("table"));
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(chooser)->accept();
        });
        QString path;
        EXPECT_EQ(g_ExportFile(nullptr, path, "Replace?", "", "csv", kCsvFilters), choice + 1);
        EXPECT_EQ(path, dir.filePath("table.csv"));
        EXPECT_EQ(shown, (QStringList{"CSV_ANSI(*.csv)", "CSV_UTF-8(*.csv)"}));
    }
    // Empty handlers remove the installed dialogs, so that they do not stay in place for later
    // tests.
    platform::SetPromptHandler({});
    platform::SetMessageBoxHandler({});
}
