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
#include <QTest>

namespace {

class OptionDlgTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
    }
    void TearDown() override {
        RegisterDialog(dialogkey::kOptions, {});
        SetLanguageChanged(false);
        IdeFixture::TearDown();
    }
    static void Store(const QString& key, int value) {
        CResourceCenter::m_pSimpleDatas->SetValue(key, value);
    }
};

TEST_F(OptionDlgTest, OpensWithTheStoredValuesAndRefusesAColumnOutsideTheLadder) {
    Store(u"ParamerMaxCol"_qs, 7);
    Store(u"NoCompileAllFb"_qs, 1);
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
    Dialogs().ExpectBox(platform::IDOK);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(Dialogs().Boxes().size(), 1U);
    EXPECT_EQ(Dialogs().Boxes()[0].key, u"210596"_qs);
    EXPECT_TRUE(Dialogs().Boxes()[0].text.contains(u"1"_qs) && Dialogs().Boxes()[0].text.contains(u"64"_qs));
    EXPECT_EQ(g_SettingLong(u"LDAlignCol"_qs, -1), 0); // nothing written

    column->setText(u"12"_qs);
    Control<QCheckBox>(&dialog, 2134)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(g_SettingLong(u"LDAlignCol"_qs, -1), 12);
    EXPECT_EQ(g_SettingInt(u"NoCompileAllFb"_qs, -1), 0);
    EXPECT_EQ(g_SettingInt(u"ParamerMaxCol"_qs, -1), 1);
    EXPECT_FALSE(dialog.IsLanguageChanged()); // the current language chosen again
}

TEST_F(OptionDlgTest, ANewLanguageAndWideCellsThroughTheToolsMenu) {
    RegisterOptionDialog();
    CMainFrame* frame = theApp.GetMainFrame();
    Store(u"AddLdWidth"_qs, 0);
    CalcLDGridMetrics(frame);
    const std::uint32_t narrow = CLDElement::m_nGridWidth;
    const int current = GetLanguageManager()->GetSelected();
    ASSERT_GE(GetLanguageManager()->GetCount(), 2);

    AnswerNextModal([current](QWidget* dialog) {
        QTest::mouseClick(Control<QCheckBox>(dialog, 2190), Qt::LeftButton);
        Control<QComboBox>(dialog, 1391)->setCurrentIndex(current == 0 ? 1 : 0);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    Dialogs().ExpectBox(platform::IDNO); // "210637": close now?
    ASSERT_TRUE(TriggerCommand(frameid::kOptions));
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210637"_qs});
    EXPECT_TRUE(IsLanguageChanged());
    EXPECT_EQ(g_SettingInt(u"AddLdWidth"_qs, 0), 1);
    EXPECT_GT(CLDElement::m_nGridWidth, narrow);
    EXPECT_TRUE(frame->isVisible());
    GetLanguageManager()->SaveSelected(current);
}

} // namespace
