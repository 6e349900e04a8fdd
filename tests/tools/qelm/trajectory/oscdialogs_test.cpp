/*
 * Drives the dialogs for a trajectory channel and for its trigger as a user would. Each test sets
 * the dialog's public members, registers a handler with AnswerNextModal and then calls DoModal,
 * which runs until the handler presses a button; the handler must therefore be registered first.
 * After that the members are read again, since they carry both the input and the result. The
 * channel dialog fills its lists from the module built in SetUp, and the tests' item positions
 * depend on the order of groups and parameters there.
 */
#include "toolsfixture.h"
#include "trajectorytestmodule.h"

#include "modaldriver.h"

#include "tools/qelm/trajectory/oscchanneldlg.h"
#include "tools/qelm/trajectory/osctriggerdlg.h"

#include "baslet/core/csvdatamanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qelm;

namespace {

CFunParameter Param(std::uint16_t address, const QString& code, double scale = 1.0, int kind = 0) {
    CFunParameter p = TestParam(address, code);
    p.m_dScale = scale;
    p.m_nKind = kind;
    return p;
}

class OscDialogsTest : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        // Window titles are compared with texts from g_language, so the table has to be loaded
        // before a dialog opens.
        g_language.LoadStringData(LanguageFolder() + u"/1033.lang"_qs);
        // A trajectory group first, a module-wide group, a four-channel group with a hidden parameter.
        m_module.m_arrGroups = {
            TestGroup(1, 3, 1, {Param(0x50, u"R"_qs)}),
            TestGroup(2, 0, 1, {Param(0x10, u"A"_qs), Param(0x11, u"B"_qs, 2.5)}),
            TestGroup(3, 1, 4,
                      {Param(0x20, u"C"_qs), Param(0x21, u"H"_qs, 1.0, -1), Param(0x22, u"D"_qs, 0.5)}),
        };
    }

    static QStringList Items(QComboBox* box) {
        QStringList items;
        // Joins the shown text and the number behind each item, so one comparison covers both and
        // their order.
        for (int i = 0; i < box->count(); ++i)
            items << QStringLiteral("%1=%2").arg(box->itemText(i)).arg(box->itemData(i).toInt());
        return items;
    }

    CQelmModuleData m_module;
};

TEST_F(OscDialogsTest, ChannelListsOneItemPerParameterOrPerChannel) {
    // The second argument chooses between adding a channel, with title 1003, and editing one, with
    // title 1004.
    COscChannelDlg dlg(&m_module, true);
    dlg.m_param.m_nColor = 0x0080FF;
    AnswerNextModal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), g_language.GetString(u"1003"_qs));
        auto* groups = Control<QComboBox>(d, COscChannelDlg::IDC_GROUP);
        auto* params = Control<QComboBox>(d, COscChannelDlg::IDC_PARAMETER);
        // The trajectory group is left out, so G2 is at index 0; the item data is the group's
        // number, not its index.
        EXPECT_EQ(Items(groups), QStringList({u"G2=2"_qs, u"G3=3"_qs}));
        EXPECT_EQ(Items(params), QStringList({u"A-A=16"_qs, u"B-B=17"_qs}));
        // With four channels each parameter is listed once per channel, and the hidden one not at
        // all. The item data is channel * 65536 + address with channels from 1, so C on CH0 is
        // 65536 + 32 = 65568.
        groups->setCurrentIndex(1);
        EXPECT_EQ(Items(params), QStringList({u"C-C-CH0=65568"_qs, u"C-C-CH1=131104"_qs, u"C-C-CH2=196640"_qs,
                                              u"C-C-CH3=262176"_qs, u"D-D-CH0=65570"_qs, u"D-D-CH1=131106"_qs,
                                              u"D-D-CH2=196642"_qs, u"D-D-CH3=262178"_qs}));
        // Four items of C come first, so index 6 is the third of D: 196642, or channel 3 and
        // address 0x22.
        params->setCurrentIndex(6);
        Press(d, CScrollDialog::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(dlg.m_param.m_wAddress, 0x22);
    EXPECT_EQ(dlg.m_param.m_wChannel, 3);
    // The scale comes from the chosen module parameter, while the colour set before opening is
    // kept.
    EXPECT_EQ(dlg.m_param.m_dScale, 0.5);
    EXPECT_EQ(dlg.m_param.m_nColor, 0x0080FF);
    EXPECT_EQ(dlg.m_param.GetDisplayName(), u"D-D-CH2"_qs);
}

TEST_F(OscDialogsTest, EditPreselectsOnceAndKeepsOffsetAndColour) {
    COscChannelDlg dlg(&m_module, false);
    dlg.m_param.m_wAddress = 0x22;
    dlg.m_param.m_wChannel = 3;
    dlg.m_param.m_nColor = 0x123456;
    dlg.m_param.m_dOffset = -2500;
    // Differs from any scale in the module, so it would show if the old scale were kept.
    dlg.m_param.m_dScale = 7;
    AnswerNextModal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), g_language.GetString(u"1004"_qs));
        auto* groups = Control<QComboBox>(d, COscChannelDlg::IDC_GROUP);
        auto* params = Control<QComboBox>(d, COscChannelDlg::IDC_PARAMETER);
        // Index 1 is group 3, found from address 0x22 and channel 3.
        EXPECT_EQ(groups->currentIndex(), 1);
        EXPECT_EQ(params->currentData().toInt(), 3 * 65536 + 0x22);
        // The preselection is used up when the dialog opens. Coming back to the same group starts
        // at its first item.
        groups->setCurrentIndex(0);
        groups->setCurrentIndex(1);
        EXPECT_EQ(params->currentIndex(), 0);
        groups->setCurrentIndex(0);
        // Item 1 of the first group is B at 0x11. The group has a single channel, so the stored
        // channel goes back to 0.
        params->setCurrentIndex(1);
        Press(d, CScrollDialog::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(dlg.m_param.m_wAddress, 0x11);
    EXPECT_EQ(dlg.m_param.m_wChannel, 0);
    EXPECT_EQ(dlg.m_param.m_dScale, 2.5);
    EXPECT_EQ(dlg.m_param.m_dOffset, -2500);
    EXPECT_EQ(dlg.m_param.m_nColor, 0x123456);
}

TEST_F(OscDialogsTest, ColourCancelAndAModuleOfTrajectoryGroupsOnly) {
    COscChannelDlg dlg(&m_module, true);
    // The colour prompt's answer must be queued before the button is pressed.
    Dialogs().ExpectPrompt({true, {}, QColor(0, 128, 255), {}});
    AnswerNextModal([&](QWidget* d) {
        Press(d, COscChannelDlg::IDC_COLOUR);
        // The colour is taken as soon as its prompt is accepted, and cancelling the dialog does
        // not undo it.
        Press(d, CScrollDialog::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), CScrollDialog::IDCANCEL);
    ASSERT_EQ(Dialogs().Prompts().size(), 1u);
    EXPECT_EQ(Dialogs().Prompts()[0].kind, platform::PromptKind::Colour);
    EXPECT_EQ(Dialogs().Prompts()[0].initialColour, QColor(0, 0, 0));
    // Red is in the lowest byte: red 0, green 0x80 and blue 0xFF give 0xFF8000.
    EXPECT_EQ(dlg.m_param.m_nColor, 0xFF8000); // the colour as the Windows value
    EXPECT_EQ(dlg.m_param.m_wAddress, 0);      // nothing else was taken

    CQelmModuleData curves;
    // A trajectory group offers nothing to choose, so the group list stays empty and OK is
    // disabled.
    curves.m_arrGroups = {TestGroup(1, 3, 1, {Param(0x50, u"R"_qs)})};
    COscChannelDlg empty(&curves, true);
    AnswerNextModal([&](QWidget* d) {
        EXPECT_EQ(Control<QComboBox>(d, COscChannelDlg::IDC_GROUP)->count(), 0);
        EXPECT_FALSE(Control<QPushButton>(d, CScrollDialog::IDOK)->isEnabled());
        Press(d, CScrollDialog::IDCANCEL);
    });
    EXPECT_EQ(empty.DoModal(), CScrollDialog::IDCANCEL);
}

TEST_F(OscDialogsTest, TriggerControlsFollowTheCheckBox) {
    COscTriggerDlg dlg;
    // The caller supplies the channel names; m_nChannel and m_nCondition are indexes from 0 into
    // the two lists.
    dlg.m_arrChannels = {u"CH A"_qs, u"CH B"_qs};
    dlg.m_nChannel = 1;
    dlg.m_nCondition = 3;
    dlg.m_strValue = u"12"_qs;
    AnswerNextModal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), g_language.GetString(u"1012"_qs));
        auto* channel = Control<QComboBox>(d, COscTriggerDlg::IDC_CHANNEL);
        auto* condition = Control<QComboBox>(d, COscTriggerDlg::IDC_CONDITION);
        auto* value = Control<QLineEdit>(d, COscTriggerDlg::IDC_VALUE);
        EXPECT_EQ(condition->count(), 5);
        EXPECT_EQ(condition->itemText(3), u"≥"_qs);
        EXPECT_EQ(channel->currentText(), u"CH B"_qs);
        // Enable is off by default. The controls already show the stored settings but cannot be
        // changed yet. The casts give the list one common element type.
        for (QWidget* w :
             {static_cast<QWidget*>(channel), static_cast<QWidget*>(condition), static_cast<QWidget*>(value)})
            EXPECT_FALSE(w->isEnabled());
        // A real click, so that the dialog's own reaction to the check box runs and unlocks the
        // controls.
        Control<QCheckBox>(d, COscTriggerDlg::IDC_ENABLE)->click();
        EXPECT_TRUE(value->isEnabled());
        condition->setCurrentIndex(4);
        value->setText(u"-3.5"_qs);
        Press(d, CScrollDialog::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(dlg.m_bEnable, 1);
    // The channel was not touched and comes back as it was passed in.
    EXPECT_EQ(dlg.m_nChannel, 1);
    EXPECT_EQ(dlg.m_nCondition, 4);
    EXPECT_EQ(dlg.m_strValue, u"-3.5"_qs);

    COscTriggerDlg cancelled;
    cancelled.m_strValue = u"9"_qs;
    AnswerNextModal([&](QWidget* d) {
        Control<QLineEdit>(d, COscTriggerDlg::IDC_VALUE)->setText(u"1"_qs);
        Press(d, CScrollDialog::IDCANCEL);
    });
    EXPECT_EQ(cancelled.DoModal(), CScrollDialog::IDCANCEL);
    // The edited text is copied into the member on OK, not while typing, so after Cancel the old
    // value is still there.
    EXPECT_EQ(cancelled.m_strValue, u"9"_qs);
}

} // namespace
