// One language at a time: the IDE started in English and in Chinese shows, in its dialogs and in the
// buttons of its message boxes (Qt's own), no text of the other language; names, numbers and units aside.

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
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

namespace {

// An English word: names of products, keys and folders and the units are aside.
bool HasEnglish(const QString& text) {
    static const QRegularExpression word(uR"((?<![%\\&.*/\-])\b[A-Z]?[a-z]{2,}\b)"_qs);
    static const QStringList names{
        u"ms"_qs,      u"mm"_qs,       u"us"_qs,          u"um"_qs,        u"Unit"_qs, u"Var"_qs,
        u"Modbus"_qs,  u"Profibus"_qs, u"Office"_qs,      u"Temp"_qs,      u"Ctrl"_qs, u"Delete"_qs,
        u"Ladrion"_qs, u"Orvanel"_qs,  u"Servo"_qs,       u"Pathscope"_qs, u"Qelm"_qs, u"Portsmith"_qs,
        u"Farwick"_qs, u"Ferrow"_qs,   u"Instruction"_qs, u"Release"_qs,   u"Sync"_qs, u"min"_qs};
    for (const QRegularExpressionMatch& match : word.globalMatch(text))
        if (!names.contains(match.captured()))
            return true;
    return false;
}

bool HasChinese(const QString& text) {
    static const QRegularExpression han(u"[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"_qs);
    return han.match(text).hasMatch();
}

// Every text a window shows: its title, labels, buttons, group titles, list entries and tabs.
QStringList ShownTexts(QWidget* window) {
    QStringList texts{window->windowTitle()};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << group->title();
        else if (auto* list = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
    }
    texts.removeAll(QString());
    return texts;
}

class LanguageRoadTest : public PortsRoadFixture, public ::testing::WithParamInterface<quint16> {
protected:
    bool Chinese() const { return GetParam() == 2052; }
    // The texts of the window in the other language; the language list names each language in its own.
    QStringList Foreign(QWidget* window) const {
        QStringList names;
        for (const char* language : {"1033", "2052"}) {
            CCsvDataManager table;
            table.LoadStringData(g_fGetConfigPath() + u"/lang/"_qs + QLatin1String(language) + u".lang"_qs);
            names << table.GetString(u"LANGUAGE_"_qs + QLatin1String(language));
        }
        QStringList foreign;
        for (const QString& text : ShownTexts(window))
            if (!names.contains(text) && (Chinese() ? HasEnglish(text) : HasChinese(text)))
                foreign << text;
        return foreign;
    }
    // The command's dialog checked and closed with Cancel (id 2).
    void CheckDialogOf(int command) {
        bool shown = false;
        AnswerNextModal([&](QWidget* dialog) {
            shown = true;
            EXPECT_EQ(Foreign(dialog), QStringList{}) << command << " " << dialog->objectName().toStdString();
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
