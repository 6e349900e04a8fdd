/*
 * Checks how editor colours, font and bold flags travel between a table of texts and the settings
 * dialog. The colour functions are tested alone first, since the dialog tests rely on them. The
 * fixture then starts the IDE and fills a table with good, empty and malformed entries, which is
 * handed to a dialog directly or copied into the application's table. Accepting must write both
 * the application's table and the person's own file, while cancelling or a failed save must not.
 * Answers to prompts and modal dialogs are queued before the call that opens them.
 */
#include "idefixture.h"
#include "widgetdriver.h"

#include "ladrion/workspace/editorsettingdlg.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "testfiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace {

// Red sits in the lowest byte, so the decimal text 255 means red as well.
constexpr std::uint32_t kRed = 0x0000FF; // 0x00BBGGRR

TEST(ParseColorText, ReadsHexadecimalAfterAnyCase0xElseDecimalUpToTheFirstStrayCharacter) {
    // Reading stops at the first character that does not fit, and no digits at all gives 0. 12abc
    // is therefore 12, and 0xZZ is 0. A number too large for 32 bits ends at the highest value
    // instead of wrapping.
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"0X0000FF", kRed},
        {"255", kRed},
        {"0xff0000", 0xFF0000},
        {"0x00ff00ZZ", 0x00FF00},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"0x", 0},
        {"0xZZ", 0},
        {"99999999999", 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColorText(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(FormatColorText(kRed), u"0x0000FF"_qs);
    // Padded to six digits: A0B0C has five, so a zero goes in front.
    EXPECT_EQ(FormatColorText(0xA0B0C), u"0x0A0B0C"_qs);
    EXPECT_EQ(ParseColorText(FormatColorText(0x2A2AA5)), 0x2A2AA5U);
}

class EditorSettingDlgTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        // Present but empty, which differs from ST_FONT and the remark colour: those have no entry
        // at all. Both cases must fall back to the default.
        table.SetString(u"ST_COLOR_KEYWORD"_qs, QString());
        table.SetString(u"ST_COLOR_ELEM"_qs, u"0X0000FF"_qs);
        table.SetString(u"ST_COLOR_VAR"_qs, u"255"_qs);
        table.SetString(u"ST_COLOR_FUN"_qs, u"junk"_qs);
        table.SetString(u"ST_BOLD_KEYWORD"_qs, u"1"_qs);
        table.SetString(u"ST_BOLD_ELEM"_qs, u"yes"_qs);
        table.SetString(u"ShowSolidTip"_qs, u"1"_qs);
    }
    void TearDown() override {
        // The application's dialog registry is shared, so the entry is emptied here for the tests
        // that follow.
        RegisterDialog(dialogkey::kEditorSettings, {});
        IdeFixture::TearDown();
    }
    // The person's own table; the shipped one in the program's Config folder is never written.
    QString ConfigData() { return g_fGetUserConfigDataPath(); }

    CCsvDataManager table;
};

TEST_F(EditorSettingDlgTest, ShowsTheStoredStylesWithDefaultsForEmptyEntries) {
    CEditorSettingDlg dialog(table);
    // The default is blue, because the highest of the three bytes is the blue one.
    EXPECT_EQ(dialog.GetColorRef(0), 0xFF0000U) << "an empty entry keeps the default";
    EXPECT_EQ(dialog.GetColorRef(1), kRed);
    EXPECT_EQ(dialog.GetColorRef(2), kRed);
    EXPECT_EQ(dialog.GetColorRef(3), 0U) << "not a number: black";
    EXPECT_EQ(dialog.GetColorRef(10), 0xFF901EU) << "a missing entry keeps the default";
    EXPECT_EQ(Control<QPushButton>(&dialog, 2142)->property("faceColour").value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(Control<QPushButton>(&dialog, 2153)->text(), CEditorSettingDlg::kDefaultFont);
    EXPECT_TRUE(Control<QCheckBox>(&dialog, 2154)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(&dialog, 2155)->isChecked()) << "only \"1\" is bold";
    // The default is only shown. The dialog's own table keeps the empty text, so opening it does
    // not turn defaults into stored choices.
    EXPECT_FALSE(dialog.GetStyleTable().GetString(u"ST_COLOR_KEYWORD"_qs).size());
}

TEST_F(EditorSettingDlgTest, ChoicesAreWrittenAsStyleTextsAndStoredOnOk) {
    // Read before the dialog runs, to prove byte for byte later that the shipped table was left
    // alone.
    const QByteArray shipped = ReadAll(Folder().ConfigFolder() + u"/Config.data"_qs);
    RegisterEditorSettingDialog();
    CCsvDataManager& app = theApp.GetConfigTable();
    app.SetStringRes(table);
    // Prompts are answered in the order queued, so the colour comes before the font, just like the
    // clicks below.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, {}, QColor(Qt::red), {}});
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"DejaVu Sans Mono"_qs, {}, {}});
    AnswerNextModal([](QWidget* dialog) {
        QTest::mouseClick(Control<QPushButton>(dialog, 2150), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(dialog, 2153), Qt::LeftButton);
        // The keyword box starts ticked from the stored 1, so this click clears it. The click on
        // 2157 ticks a box that had no entry.
        QTest::mouseClick(Control<QCheckBox>(dialog, 2154), Qt::LeftButton);
        QTest::mouseClick(Control<QCheckBox>(dialog, 2157), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    DialogArgs args;
    ASSERT_EQ(OpenRegisteredDialog(dialogkey::kEditorSettings, args), platform::IDOK);

    ASSERT_EQ(Dialogs().Prompts().size(), 2U);
    EXPECT_EQ(Dialogs().Prompts()[0].kind, platform::PromptKind::Colour);
    EXPECT_EQ(Dialogs().Prompts()[0].initialColour, QColor(0, 128, 0)) << "the remark colour's default";
    EXPECT_EQ(Dialogs().Prompts()[1].kind, platform::PromptKind::Font);
    EXPECT_EQ(Dialogs().Prompts()[1].initialText, CEditorSettingDlg::kDefaultFont);

    CCsvDataManager stored;
    ASSERT_EQ(stored.LoadStringData(ConfigData()), 1);
    EXPECT_EQ(ReadAll(Folder().ConfigFolder() + u"/Config.data"_qs), shipped);
    // Both the file and the running application's table must hold the result, otherwise a change
    // would show only after a restart or be lost with it.
    for (const CCsvDataManager* written : {&stored, &app}) {
        EXPECT_EQ(written->GetString(u"ST_COLOR_REMARK"_qs), u"0x0000FF"_qs);
        EXPECT_EQ(ParseColorText(written->GetString(u"ST_COLOR_REMARK"_qs)), kRed);
        EXPECT_EQ(written->GetString(u"ST_FONT"_qs), u"DejaVu Sans Mono"_qs);
        EXPECT_EQ(written->GetString(u"ST_BOLD_KEYWORD"_qs), u"0"_qs);
        EXPECT_EQ(written->GetString(u"ST_BOLD_FUN"_qs), u"1"_qs);
        EXPECT_EQ(written->GetString(u"ShowSolidTip"_qs), u"1"_qs) << "other entries stay";
        // The three new entries are ST_COLOR_REMARK, ST_FONT and ST_BOLD_FUN. ST_BOLD_KEYWORD
        // existed already and only changed its value.
        EXPECT_EQ(written->GetCount(), table.GetCount() + 3) << "the face only: no size is stored";
    }
}

TEST_F(EditorSettingDlgTest, TheNextStartReadsThePersonsOwnTable) {
    // SetUp has already started the IDE, and the table is read at the start, so it is stopped, the
    // file written, and the IDE started again.
    StopIde();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ConfigData()).absolutePath()));
    CCsvDataManager own;
    own.SetString(u"ST_FONT"_qs, u"DejaVu Sans Mono"_qs);
    ASSERT_TRUE(own.SaveStringData(ConfigData()));
    ASSERT_TRUE(StartIde());
    EXPECT_EQ(theApp.GetConfigTable().GetString(u"ST_FONT"_qs), u"DejaVu Sans Mono"_qs);
}

TEST_F(EditorSettingDlgTest, CancelAndAFailedSaveChangeNothing) {
    RegisterEditorSettingDialog();
    theApp.GetConfigTable().SetStringRes(table);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, {}, QColor(Qt::blue), {}});
    AnswerNextModal([](QWidget* dialog) {
        // A colour is really picked before Cancel, so the unchanged entry shows that the choice
        // was dropped and not that none was made.
        QTest::mouseClick(Control<QPushButton>(dialog, 2141), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    DialogArgs args;
    EXPECT_EQ(OpenRegisteredDialog(dialogkey::kEditorSettings, args), platform::IDCANCEL);
    EXPECT_EQ(theApp.GetConfigTable().GetString(u"ST_COLOR_KEYWORD"_qs), QString());

    // A Config.data that cannot be written (a folder in its place): reported, and the dialog stays.
    ASSERT_TRUE(QDir().mkpath(ConfigData()));
    CEditorSettingDlg dialog(table);
    Dialogs().ExpectBox(platform::IDOK);
    // Called directly on a dialog that was not opened modally, so its result can be examined after
    // the failed save.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"219002"_qs});
    EXPECT_TRUE(Dialogs().Boxes()[0].text.contains(ConfigData()));
}

} // namespace
