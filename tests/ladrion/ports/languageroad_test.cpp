// One language at a time: the IDE started in English and in Chinese shows, in its dialogs and in the
// buttons of its message boxes (Qt's own), no text of the other language; names, numbers and units aside.

#include "languagecheck.h"
#include "portsroadfixture.h"
#include "widgetdriver.h"

#include "ladrion/ports/commsettingdlg.h"
#include "ladrion/ports/gpconfigdlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/findreplacedlg.h"
#include "ladrion/workspace/optiondlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "platform/messagebox.h"
#include "platform/widgets/widgetdialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

using languagecheck::HasChinese;
using languagecheck::HasEnglish;
using languagecheck::ShownTexts;

class LanguageRoadTest : public PortsRoadFixture, public ::testing::WithParamInterface<quint16> {
protected:
    bool Chinese() const { return GetParam() == 2052; }
    // The command's dialog checked and closed with Cancel (id 2).
    void CheckDialogOf(int command) {
        bool shown = false;
        AnswerNextModal([&](QWidget* dialog) {
            shown = true;
            EXPECT_EQ(languagecheck::ForeignTexts(dialog, Chinese()), QStringList{})
                << command << " " << dialog->objectName().toStdString();
            if (auto* cancel = dialog->findChild<QPushButton*>(u"2"_qs))
                QTest::mouseClick(cancel, Qt::LeftButton);
            else
                static_cast<QDialog*>(dialog)->reject();
        });
        ASSERT_TRUE(TriggerCommand(command)) << command;
        EXPECT_TRUE(shown) << command;
    }
};

// Every text of each language file is of its language.
TEST(LanguageFilesTest, EachFileHoldsItsOwnLanguage) {
    for (const quint16 language : {quint16(1033), quint16(2052)}) {
        QList<tagCsvData> rows;
        ASSERT_EQ(CCsvDataManager::LoadData(rows, g_fGetConfigPath() + u"/lang/%1.lang"_qs.arg(language)), 1);
        for (const tagCsvData& row : rows) {
            // Each language is offered under its own name.
            if (row.arrData.size() < 2 || row.arrData[0].startsWith(u"LANGUAGE_"_qs))
                continue;
            const QString& text = row.arrData[1];
            EXPECT_FALSE(language == 2052 ? HasEnglish(text) : HasChinese(text))
                << language << " " << row.arrData[0].toStdString() << "," << text.toStdString();
        }
    }
}

TEST_P(LanguageRoadTest, DialogsAndMessagesShowOneLanguage) {
    SetUiLanguage(GetParam());
    RegisterOptionDialog();
    RegisterFindDialogs();
    RegisterGprsConfigDialog();
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->show();
    for (const int command : {frameid::kNewProject, frameid::kLinkSettings})
        CheckDialogOf(command);
    NewProjectByMenu(Dialogs(), u"T1"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    for (const int command :
         {frameid::kInstructionGuides, frameid::kOptions, frameid::kFindInPrograms, frameid::kGprsConfig})
        CheckDialogOf(command);

    // The message boxes as Qt shows them: the text from the language file, the buttons Qt's own.
    const platform::MessageBoxHandler boxes = platform::SetMessageBoxHandler({});
    const platform::PromptHandler prompts = platform::SetPromptHandler({});
    platform::InstallWidgetDialogs();
    for (const unsigned type : {platform::MB_YESNOCANCEL, platform::MB_OK, platform::MB_OKCANCEL}) {
        QStringList shown, buttons;
        AnswerNextModal([&](QWidget* box) {
            shown = ShownTexts(box);
            for (const QAbstractButton* button : static_cast<QMessageBox*>(box)->buttons())
                buttons << button->text();
            static_cast<QMessageBox*>(box)->reject();
        });
        platform::MessageBoxByKey(u"210047"_qs, type | platform::MB_ICONQUESTION, u"T1"_qs);
        EXPECT_FALSE(shown.isEmpty()) << type;
        for (const QString& text : shown)
            EXPECT_FALSE(Chinese() ? HasEnglish(text) : HasChinese(text))
                << type << " " << text.toStdString();
        // Every button in the language, "OK" too.
        EXPECT_FALSE(buttons.isEmpty()) << type;
        for (const QString& text : buttons)
            EXPECT_EQ(HasChinese(text), Chinese()) << type << " " << text.toStdString();
    }
    platform::SetMessageBoxHandler(boxes);
    platform::SetPromptHandler(prompts);
}

INSTANTIATE_TEST_SUITE_P(EnglishAndChinese, LanguageRoadTest,
                         ::testing::Values(quint16(1033), quint16(2052)));

} // namespace
