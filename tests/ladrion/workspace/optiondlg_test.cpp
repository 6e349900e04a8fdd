/*
 * Drives the options dialog through its controls, which are found by numeric id, and compares them
 * with the settings in the shared store. A test plants raw values first and builds the dialog
 * afterwards, because the controls are checked straight after construction. Accepting the dialog
 * writes the edited state back, and the g_Setting functions read it again. The last test goes
 * through the menu command instead, with a handler queued beforehand to work the modal dialog.
 */
#include "idefixture.h"
#include "widgetdriver.h"

#include "ladrion/workspace/optiondlg.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/ldelement.h"
#include "baslet/ladder/ldgridmetrics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

class OptionDlgTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // a started window.
        ASSERT_TRUE(StartIde());
    }
    void TearDown() override {
        // The menu test registers the dialog and leaves the language flag set. Both live outside
        // the fixture, so they are reset here or a later test would inherit them.
        RegisterDialog(dialogkey::kOptions, {});
        SetLanguageChanged(false);
        IdeFixture::TearDown();
    }
    // Writes past the dialog, so a test can also plant values that the controls themselves do not
    // offer.
    static void Store(const QString& key, int value) {
        CResourceCenter::m_pSimpleDatas->SetValue(key, value);
    }
};

TEST_F(OptionDlgTest, OpensWithTheStoredValuesAndRefusesAColumnOutsideTheLadder) {
    // The setting holds an index into the list. 7 is not a usable one, so the box shows "2", and
    // accepting further down stores 1 in place of the 7.
    Store(u"ParamerMaxCol"_qs, 7);
    Store(u"NoCompileAllFb"_qs, 1);
    // Written as a long, because this setting is read with g_SettingLong while Store passes an
    // int. Zero means no alignment by column, hence the disabled field.
    CResourceCenter::m_pSimpleDatas->SetValue(u"LDAlignCol"_qs, 0L);
    COptionDlg dialog;
    EXPECT_EQ(Control<QComboBox>(&dialog, 2009)->currentText(), u"2"_qs);
    EXPECT_FALSE(Control<QCheckBox>(&dialog, 2134)->isChecked());
    auto* column = Control<QLineEdit>(&dialog, 1052);
    EXPECT_FALSE(column->isEnabled());

    // Aligning by column starts at column 1; 65 is past the last usable column (63, shown from 1).
    Control<QComboBox>(&dialog, 1068)->setCurrentIndex(1);
    EXPECT_TRUE(column->isEnabled());
    EXPECT_EQ(column->text(), u"1"_qs);
    column->setText(u"65"_qs);
    // The answer is queued before accept(), since the box comes up inside that call.
    Dialogs().ExpectBox(platform::IDOK);
    dialog.accept();
    // A dialog that was never finished also reports Rejected, so the box and the unchanged setting
    // below are what show that the input was refused.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(Dialogs().Boxes().size(), 1U);
    EXPECT_EQ(Dialogs().Boxes()[0].key, u"210596"_qs);
    EXPECT_TRUE(Dialogs().Boxes()[0].text.contains(u"1"_qs) && Dialogs().Boxes()[0].text.contains(u"64"_qs));
    EXPECT_EQ(g_SettingLong(u"LDAlignCol"_qs, -1), 0); // nothing written

    // The refused dialog stays usable: 12 lies within 1 to 64, so the same object can now be
    // accepted.
    column->setText(u"12"_qs);
    Control<QCheckBox>(&dialog, 2134)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(g_SettingLong(u"LDAlignCol"_qs, -1), 12);
    EXPECT_EQ(g_SettingInt(u"NoCompileAllFb"_qs, -1), 0);
    EXPECT_EQ(g_SettingInt(u"ParamerMaxCol"_qs, -1), 1);
    EXPECT_FALSE(dialog.IsLanguageChanged()); // the current language chosen again
}

// Each control reaches its setting as stored: the two "no" settings through boxes that say the opposite.
TEST_F(OptionDlgTest, EveryControlReachesItsSetting) {
    // storedWhenTicked is the raw setting behind a ticked box, and 1 minus it the one behind an
    // empty box. For NoCreateAxis that makes 0 ticked and 1 empty.
    const struct {
        const char* key;
        int box;
        int storedWhenTicked;
    } boxes[] = {{"ClickParam", 2135, 1},
                 {"NoCompileAllFb", 2134, 0},
                 {"VarTableFold", 2189, 1},
                 {"NoCreateAxis", 2188, 0},
                 {"AddLdWidth", 2190, 1}};
    // Two rounds move each box both ways. In the first, VarTableFold is stored as 1, shows ticked,
    // is cleared and must read 0; in the second it goes from 0 to 1.
    for (const bool ticked : {true, false}) {
        for (const auto& box : boxes)
            Store(QString::fromLatin1(box.key), ticked ? box.storedWhenTicked : 1 - box.storedWhenTicked);
        COptionDlg dialog;
        for (const auto& box : boxes) {
            auto* control = Control<QCheckBox>(&dialog, box.box);
            EXPECT_EQ(control->isChecked(), ticked) << box.key;
            control->setChecked(!ticked);
        }
        Control<QComboBox>(&dialog, 1045)->setCurrentIndex(2);
        Control<QComboBox>(&dialog, 2009)->setCurrentIndex(4);
        Control<QComboBox>(&dialog, 2010)->setCurrentIndex(6);
        Control<QComboBox>(&dialog, 2011)->setCurrentIndex(1);
        auto* models = Control<QComboBox>(&dialog, 1067);
        // With more than one model the last entry differs from the first, so the name read back
        // cannot come from a list left at its top.
        ASSERT_GT(models->count(), 1);
        models->setCurrentIndex(models->count() - 1);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        for (const auto& box : boxes)
            EXPECT_EQ(g_SettingInt(QString::fromLatin1(box.key), -1),
                      ticked ? 1 - box.storedWhenTicked : box.storedWhenTicked)
                << box.key;
        EXPECT_EQ(g_SettingInt(u"DefaultLanguage"_qs, -1), 2) << "the editor entry's item data";
        EXPECT_EQ(g_SettingInt(u"ParamerMaxCol"_qs, -1), 4);
        EXPECT_EQ(g_SettingInt(u"FloatDotNum"_qs, -1), 6);
        EXPECT_EQ(g_SettingInt(u"DisplayType"_qs, -1), 1);
        QString model;
        CResourceCenter::GetData(u"DefaultPLCModel"_qs, model);
        EXPECT_EQ(model, models->currentText());
    }
    // The stored model is found again by its start, whatever its case.
    QString model;
    CResourceCenter::GetData(u"DefaultPLCModel"_qs, model);
    // Drops the last character and lowers the case, so a name like MR620 would be stored as "mr62"
    // and no longer equal any entry exactly.
    const QString start = model.left(model.size() - 1).toLower();
    CResourceCenter::m_pSimpleDatas->SetValue(u"DefaultPLCModel"_qs, start);
    // 9 lies above the list and -3 below it, so both ends of the range check are covered.
    Store(u"FloatDotNum"_qs, 9);
    Store(u"DisplayType"_qs, -3);
    COptionDlg again;
    EXPECT_EQ(Control<QComboBox>(&again, 2010)->currentIndex(), 0) << "an index the list lacks: the first";
    EXPECT_EQ(Control<QComboBox>(&again, 2011)->currentIndex(), 0);
    EXPECT_EQ(Control<QSpinBox>(&again, 1297)->minimum(), 1);
    EXPECT_EQ(Control<QSpinBox>(&again, 1297)->maximum(), 32);
    EXPECT_TRUE(Control<QComboBox>(&again, 1067)->currentText().startsWith(start, Qt::CaseInsensitive));
    // The value 2 saved in the loop must lead back to the entry at index 2.
    EXPECT_EQ(Control<QComboBox>(&again, 1045)->currentIndex(), 2);
}

TEST_F(OptionDlgTest, ANewLanguageAndWideCellsThroughTheToolsMenu) {
    // The menu command finds the dialog through the registry, so it has to be registered before
    // the command runs.
    RegisterOptionDialog();
    CMainFrame* frame = theApp.GetMainFrame();
    // The grid width is a static value, so it is computed once with the setting off. Otherwise the
    // later comparison could start from cells that are already wide.
    Store(u"AddLdWidth"_qs, 0);
    CalcLDGridMetrics(frame);
    const std::uint32_t narrow = CLDElement::m_nGridWidth;
    const int current = GetLanguageManager()->GetSelected();
    ASSERT_GE(GetLanguageManager()->GetCount(), 2);

    // Queued before the command, which does not return until the dialog closes. The box starts
    // empty because 0 was stored, so one click ticks it. The language picked differs from the
    // current one: 0 leads to 1, anything else to 0.
    AnswerNextModal([current](QWidget* dialog) {
        QTest::mouseClick(Control<QCheckBox>(dialog, 2190), Qt::LeftButton);
        Control<QComboBox>(dialog, 1391)->setCurrentIndex(current == 0 ? 1 : 0);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    // Answering No keeps the window open, so the flag, the setting and the new width can still be
    // read from the running program.
    Dialogs().ExpectBox(platform::IDNO); // "210637": close now?
    ASSERT_TRUE(TriggerCommand(frameid::kOptions));
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210637"_qs});
    EXPECT_TRUE(IsLanguageChanged());
    EXPECT_EQ(g_SettingInt(u"AddLdWidth"_qs, 0), 1);
    EXPECT_GT(CLDElement::m_nGridWidth, narrow);
    EXPECT_TRUE(frame->isVisible());
    // Puts the earlier language back, since the dialog has changed the selection.
    GetLanguageManager()->SaveSelected(current);
}

} // namespace
