// Stepwatch started with a project's variables: names completed and taken from the variables, and the
// points saved and opened through the file commands.
#include "stepwatchfixture.h"

#include "tools/stepwatch/stepwatchapp.h"
#include "tools/stepwatch/triggersettingdlg.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/ldfindelemdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

using namespace stepwatch;

namespace {

class StepwatchProjectTest : public StepwatchFixture {
protected:
    // Eight INT variables Speed0 to Speed7 at D10 to D17, and Level, a REAL at D20.
    QString VariableFile() {
        CCustomVarData variables;
        for (int i = 0; i < 8; ++i) {
            CVarItem* speed = variables.AddVar(u"Speed%1"_qs.arg(i));
            speed->m_nDataType = VAR_TYPE_INT;
            speed->m_dwAddr = CVarItem::GetAddrByElem(u"D"_qs, 10 + i, 0);
        }
        CVarItem* level = variables.AddVar(u"Level"_qs);
        level->m_nDataType = VAR_TYPE_REAL;
        level->m_dwAddr = CVarItem::GetAddrByElem(u"D"_qs, 20, 0);
        const QString path = TempPath(u"AllVar.data"_qs);
        EXPECT_EQ(variables.SaveFile(path), 1);
        return path;
    }
    void Run(const std::function<void(CStepwatchDlg*)>& act) {
        AnswerNextModal([&](QWidget* main) {
            act(static_cast<CStepwatchDlg*>(main));
            main->close();
        });
        CStepwatchApp app;
        app.RunPasses(u"1033\n"_qs + VariableFile());
    }
};

TEST_F(StepwatchProjectTest, TypedVariableNamesAreCompletedAndTakeTheVariablesType) {
    int rows = 0, width = 0, expected = 0;
    Run([&](CStepwatchDlg* dialog) {
        dialog->AddDefaultChannel();
        CVSFlexGrid* table = Table(dialog);
        table->Select(1, CStepwatchDlg::COL_NAME);
        table->EditCell();
        QLineEdit* editor = table->GetEditor();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, u"spe"_qs);
        auto* list = dialog->findChild<CLDFindElemDlg*>();
        ASSERT_TRUE(list && list->isVisible());
        rows = list->GetList()->count();
        width = list->width();
        int charWidth = 0, charHeight = 0;
        CLDFindElemDlg::GetCharSize(list->GetList(), charWidth, charHeight);
        // Six characters of "Speed0", the margin and, for more than six entries, ten pixels more; at least
        // the cell's width.
        expected = std::max(6 * charWidth + 20, table->TwipsToPixels(table->CellWidth()));
        EXPECT_EQ(list->height(), 6 * charHeight + 1);
        // Down moves to the first entry, Enter takes it into the editor; Enter again ends the edit.
        QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        if (table->IsEditing())
            QTest::keyClick(table->GetEditor(), Qt::Key_Return);
        platform::WaitUntil([table] { return !table->IsEditing(); }, 2000);
        QCoreApplication::processEvents();
        EXPECT_EQ(table->TextMatrix(1, CStepwatchDlg::COL_NAME), u"Speed0"_qs);
        EXPECT_TRUE(dialog->Channels()[0].strName.startsWith(u"Speed0#"_qs));

        // A typed variable name gives the channel the variable and its type, not editable.
        table->Select(1, CStepwatchDlg::COL_NAME);
        table->EditCell();
        table->GetEditor()->setText(u"level"_qs);
        table->FinishEditing();
        QCoreApplication::processEvents();
        EXPECT_EQ(table->TextMatrix(1, CStepwatchDlg::COL_NAME), u"Level"_qs);
        EXPECT_EQ(table->TextMatrix(1, CStepwatchDlg::COL_TYPE), u"REAL"_qs);
        table->Select(1, CStepwatchDlg::COL_TYPE);
        EXPECT_EQ(table->Editable(), CVSFlexGrid::EditNone);
    });
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(width, expected);
}

TEST_F(StepwatchProjectTest, PointsSavedAsCsvUnderADataNameInCapitalsAndOpenedAgain) {
    const QString path = TempPath(u"run.DATA"_qs);
    Run([&](CStepwatchDlg* dialog) {
        tagSequenceState state = dialog->CaptureState();
        tagOscilloElem d0;
        d0.strName = u"D0"_qs;
        d0.dwDataType = ZQM_DATA_INT;
        state.channels = {d0};
        state.series[0].bShown = 1;
        state.series[0].points = {{0, 1}, {20.7, 2}};
        dialog->ApplyState(state);
        Dialogs().ExpectPrompt({true, path, {}, CsvFileFilters()[1].first});
        Dialogs().ExpectBox(platform::IDOK);
        Command(dialog, CStepwatchDlg::ID_SAVE);
        dialog->ApplyState(tagSequenceState());
        EXPECT_TRUE(dialog->Channels().isEmpty());
        Dialogs().ExpectPrompt({true, path, {}, {}});
        Dialogs().ExpectBox(platform::IDOK);
        Command(dialog, CStepwatchDlg::ID_OPEN); // not "data" in small letters: read as CSV
        ASSERT_EQ(dialog->Channels().size(), 1);
        EXPECT_EQ(dialog->Serie(0)->GetPointsCount(), 2u);
        EXPECT_EQ(dialog->Serie(0)->GetXPointValue(1), 20); // whole milliseconds
    });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBFTime(ms),D0:INT"));
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"3997004"_qs, u"3997006"_qs}));
}

// A damaged Sequence.data: seven channels are refused by the file's name at the start and the monitor starts
// empty; a trigger on channel -1 comes back off, so its settings open on the first channel.
TEST_F(StepwatchProjectTest, AStateFileOfSevenChannelsIsRefusedAndATriggerOfMinusOneIsOff) {
    tagSequenceState seven;
    for (int i = 0; i < 7; ++i) {
        tagOscilloElem channel;
        channel.strName = u"D%1"_qs.arg(i);
        channel.dwDataType = ZQM_DATA_INT;
        seven.channels.append(channel);
    }
    ASSERT_EQ(SaveSequenceStateFile(CStepwatchDlg::StatePath(), seven), 1);
    Dialogs().ExpectBox(platform::IDOK);
    Run([&](CStepwatchDlg* dialog) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->Channels().isEmpty());
    });
    ASSERT_EQ(Dialogs().Boxes().size(), 1U);
    EXPECT_EQ(Dialogs().Boxes()[0].key, u"3997000"_qs);
    EXPECT_TRUE(Dialogs().Boxes()[0].text.contains(CStepwatchDlg::StatePath()));

    tagSequenceState minusOne = seven;
    minusOne.channels.resize(2);
    minusOne.nTriggerEnable = 1;
    minusOne.nTriggerChannel = -1;
    ASSERT_EQ(SaveSequenceStateFile(CStepwatchDlg::StatePath(), minusOne), 1);
    bool enabled = true;
    int channel = -1;
    Run([&](CStepwatchDlg* dialog) {
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog->Channels().size(), 2);
        AnswerNextModal([&](QWidget* trigger) {
            enabled = Control<QCheckBox>(trigger, CTriggerSettingDlg::IDC_ENABLE)->isChecked();
            channel = Control<QComboBox>(trigger, CTriggerSettingDlg::IDC_CHANNEL)->currentIndex();
            Press(trigger, CScrollDialog::IDCANCEL);
        });
        Command(dialog, CStepwatchDlg::ID_TRIGGER);
    });
    EXPECT_FALSE(enabled);
    EXPECT_EQ(channel, 0);
}

TEST_F(StepwatchProjectTest, SavingWithoutChannelsSaysSoAndWritesNothing) {
    const QString path = TempPath(u"empty.data"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Run([&](CStepwatchDlg* dialog) {
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialog->Channels().isEmpty());
        Command(dialog, CStepwatchDlg::ID_SAVE); // no file is asked for
    });
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210738"_qs});
    EXPECT_TRUE(Dialogs().Prompts().empty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
