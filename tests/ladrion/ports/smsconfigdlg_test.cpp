// The SMS alarm settings on a copy of the configuration's SMS area, and the key filters of the GPRS
// dialogs' edits, typed into with the keyboard.

#include "gprsfixture.h"

#include "ladrion/ports/keyfilteredits.h"
#include "ladrion/ports/smsconfigdlg.h"

#include <QApplication>
#include <QClipboard>

#include <memory>

namespace {

class SmsConfigTest : public GprsFixture {
protected:
    // The dialog goes first, while the fixture's environment still exists.
    void TearDown() override {
        m_dialog.reset();
        GprsFixture::TearDown();
    }
    // Builds a new dialog on the same area each time, replacing the one before, so a second call
    // shows what the area holds by then.
    CSMSConfig& Open() {
        m_dialog = std::make_unique<CSMSConfig>(m_area);
        m_dialog->show();
        return *m_dialog;
    }
    QWidget* Dlg() const { return m_dialog.get(); }
    // Every item typed anew; names of seven characters, user texts of six.
    void Fill() {
        Type(Dlg(), CSMSConfig::IDC_TRIGGER, u"149"_qs);
        Type(Dlg(), CSMSConfig::IDC_PASSWORD, u"24681357"_qs);
        for (int g = 0; g < kSmsGroups; ++g) {
            const CSMSConfig::GroupIds& ids = CSMSConfig::kGroupIds[size_t(g)];
            // Names and line texts are set directly, as the name's characters cannot be sent as
            // simple key clicks. The numbers go through Type.
            Control<QLineEdit>(Dlg(), ids.name)->setText(QStringLiteral("水位报警%1超").arg(g));
            // The remainder keeps the count within 0 to 3, the values the edit accepts: group 5
            // gets 1.
            Type(Dlg(), ids.sendCount, QString::number(g % 4));
            Type(Dlg(), ids.trigger, QString::number(60000 + g));
            for (int l = 0; l < kSmsLines; ++l) {
                Type(Dlg(), ids.bfm[size_t(l)], QString::number(101 + 8 * g + l));
                Control<QLineEdit>(Dlg(), ids.text[size_t(l)])
                    ->setText(QStringLiteral("L%1-%2xyz").arg(g).arg(l));
            }
        }
    }

    // Declared before the dialog that is built on it, and therefore destroyed after it.
    tagSmsArea m_area = GprsDefaultFields(u"40938152"_qs).sms;
    std::unique_ptr<CSMSConfig> m_dialog;
};

TEST_F(SmsConfigTest, OkCopiesEveryItemBackAndCancelNothing) {
    Open();
    EXPECT_EQ(Dlg()->windowTitle(), Lang("3973080"));
    EXPECT_EQ(TextOf(Dlg(), CSMSConfig::IDC_TRIGGER), u"100"_qs);
    EXPECT_EQ(TextOf(Dlg(), CSMSConfig::IDC_PASSWORD), u"40938152"_qs);
    EXPECT_EQ(TextOf(Dlg(), CSMSConfig::kGroupIds[5].bfm[4]), u"100"_qs);
    if (qEnvironmentVariableIsSet("LADRION_GPRS_SMS_PICTURE")) {
        m_dialog->setFixedSize(m_dialog->m_rcWindow.size()); // whole, on a screen smaller than the design
        SaveWindowPicture("LADRION_GPRS_SMS_PICTURE", Dlg());
    }
    Fill();
    // Taken after the typing, so this comparison covers the Cancel click alone. That typing had
    // not reached the area earlier is shown by the reopened dialog, whose trigger is 100 again.
    const tagSmsArea before = m_area;
    Click(Dlg(), 2);
    EXPECT_EQ(m_area, before);

    Open();
    EXPECT_EQ(TextOf(Dlg(), CSMSConfig::IDC_TRIGGER), u"100"_qs); // shown from the area again
    Fill();
    Click(Dlg(), 1);
    EXPECT_FALSE(Dlg()->isVisible());
    EXPECT_EQ(m_area.nTriggerBfm, 149);
    EXPECT_EQ(m_area.strPassword, u"24681357"_qs);
    for (int g = 0; g < kSmsGroups; ++g) {
        const tagSmsGroup& group = m_area.groups[size_t(g)];
        // Five characters are kept: the name typed for group 0 loses its last character, and the
        // line text "L0-0xyz" comes back as "L0-0x".
        EXPECT_EQ(group.strName, QStringLiteral("水位报警%1").arg(g));
        EXPECT_EQ(group.nSendCount, g % 4);
        EXPECT_EQ(group.nTrigger, 60000 + g);
        for (int l = 0; l < kSmsLines; ++l) {
            EXPECT_EQ(group.lines[size_t(l)].nBfm, 101 + 8 * g + l);
            EXPECT_EQ(group.lines[size_t(l)].strText, QStringLiteral("L%1-%2x").arg(g).arg(l));
        }
    }
}

// A refused OK has to do four things: show exactly one message, keep the dialog open, put the
// focus on the offending edit and leave the whole area untouched, not just the refused item.
TEST_F(SmsConfigTest, RefusalsLeaveTheAreaAsItWas) {
    const tagSmsArea before = m_area;
    // Most values lie just outside a limit: 4 above a send count of 3, 99 below and 150 above the
    // range 100 to 149, 0 below the first group trigger. The password is one digit short of eight
    // and has its own message.
    const struct {
        int id;
        const char* pasted;
        const char* key;
    } cases[] = {
        {CSMSConfig::kGroupIds[2].sendCount, "4", "3963000"},
        {CSMSConfig::kGroupIds[0].bfm[3], "99", "3963000"},
        {CSMSConfig::IDC_TRIGGER, "150", "3963000"},
        {CSMSConfig::kGroupIds[5].trigger, "0", "3963000"},
        {CSMSConfig::IDC_PASSWORD, "1234567", "3973091"},
    };
    for (const auto& c : cases) {
        // A new dialog for every case, so that the value refused before is gone and only one item
        // is wrong at a time.
        Open();
        auto* edit = Control<QLineEdit>(Dlg(), c.id);
        // Pasting gets past the key filters, which would already stop a typed 4 in the send count.
        // Only so does the check made by OK see the bad value, and the assertion below confirms
        // that it arrived whole.
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(edit->text(), QString::fromLatin1(c.pasted)) << c.id;
        MarkBoxes();
        Dialogs().ExpectBox(platform::IDOK);
        Click(Dlg(), 1);
        EXPECT_EQ(Boxes(), QStringList{QString::fromLatin1(c.key)}) << c.id;
        EXPECT_TRUE(Dlg()->isVisible()) << c.id;
        EXPECT_TRUE(Focused(Dlg(), c.id)) << c.id;
        EXPECT_EQ(m_area, before) << c.id;
    }
}

// Types one character into an edit of the class holding the text, with the caret or selection given;
// the text afterwards.
template <typename Edit> QString TypeInto(const QString& text, int caret, bool selectAll, QChar typed) {
    Edit edit;
    edit.show();
    edit.setFocus();
    // Setting the text does not pass through the key filter, so a case can start from a text that
    // typing would never produce.
    edit.setText(text);
    edit.setCursorPosition(caret < 0 ? int(text.size()) : caret);
    // Selecting comes after placing the caret, because moving the caret would drop the selection.
    if (selectAll)
        edit.selectAll();
    QTest::keyClick(&edit, typed.toLatin1());
    return edit.text();
}

TEST(KeyFilterEdits, TypedCharactersAndLimits) {
    // Each row gives a starting state, one key and the text expected afterwards. The filters judge
    // only what a key would lead to: a BFM edit takes "0" over a selected "15" though 0 is below
    // 100, as the lower limit is left to OK. The trigger row with twenty digits is beyond 64 bits
    // and must be refused without wrapping round to a small number.
    const struct {
        const char* what;
        // A std::function lets the instances of TypeInto for the different edit classes share one
        // table.
        std::function<QString(const QString&, int, bool, QChar)> type;
        const char* text;
        int caret; // -1: at the end
        bool selected;
        char typed;
        const char* after;
    } cases[] = {
        {"num digit", TypeInto<CNumEdit>, "139", -1, false, '5', "1395"},
        {"num letter", TypeInto<CNumEdit>, "139", -1, false, 'a', "139"},
        {"num plus", TypeInto<CNumEdit>, "", -1, false, '+', ""},
        {"id hex", TypeInto<CIDEdit>, "0A", -1, false, 'f', "0Af"},
        {"id upper hex", TypeInto<CIDEdit>, "0A", -1, false, 'E', "0AE"},
        {"id G", TypeInto<CIDEdit>, "0A", -1, false, 'G', "0A"},
        {"centre plus empty", TypeInto<CCenterNumEdit>, "", -1, false, '+', "+"},
        {"centre plus after digit", TypeInto<CCenterNumEdit>, "8", -1, false, '+', "8"},
        {"centre plus at start", TypeInto<CCenterNumEdit>, "86", 0, false, '+', "+86"},
        {"centre plus selected", TypeInto<CCenterNumEdit>, "86", 0, true, '+', "86"},
        {"centre letter", TypeInto<CCenterNumEdit>, "86", -1, false, 'x', "86"},
        {"bfm 149", TypeInto<CBFMEdit>, "14", -1, false, '9', "149"},
        {"bfm 1499", TypeInto<CBFMEdit>, "149", -1, false, '9', "149"},
        {"bfm 150", TypeInto<CBFMEdit>, "15", -1, false, '0', "15"},
        {"bfm 150 selected", TypeInto<CBFMEdit>, "15", -1, true, '0', "0"},
        // The digit counts as appended at the end wherever the caret is: "10" + "5" is 105.
        {"bfm caret in front", TypeInto<CBFMEdit>, "10", 0, false, '5', "510"},
        {"bfm caret 149", TypeInto<CBFMEdit>, "14", 0, false, '9', "914"},
        {"bfm caret 159", TypeInto<CBFMEdit>, "15", 0, false, '9', "15"},
        {"send 4", TypeInto<CSendNumEdit>, "", -1, false, '4', ""},
        {"send 3", TypeInto<CSendNumEdit>, "", -1, false, '3', "3"},
        {"send 31", TypeInto<CSendNumEdit>, "3", -1, false, '1', "3"},
        {"send 31 selected", TypeInto<CSendNumEdit>, "3", -1, true, '1', "1"},
        {"trigger 65535", TypeInto<CTriggerUnitEdit>, "6553", -1, false, '5', "65535"},
        {"trigger 65536", TypeInto<CTriggerUnitEdit>, "6553", -1, false, '6', "6553"},
        {"trigger long", TypeInto<CTriggerUnitEdit>, "99999999999999999999", -1, false, '9',
         "99999999999999999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.type(QString::fromLatin1(c.text), c.caret, c.selected, QChar(c.typed)),
                  QString::fromLatin1(c.after))
            << c.what;
}

template <typename Edit> void ExpectKeysPass() {
    Edit edit;
    edit.show();
    edit.setFocus();
    edit.setText(u"12"_qs);
    // Backspace arrives as a key press like any character, so a filter that let through only its
    // own characters would block it.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), u"1"_qs);
    // Ctrl+letter is the edit's shortcut, with Ctrl pressed first or only held as a modifier.
    edit.setText(u"123"_qs);
    // Here Ctrl has a key press of its own before the letter; the copy further down has only the
    // modifier set. Both ways must reach the edit.
    QTest::keyPress(&edit, Qt::Key_Control);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(&edit, Qt::Key_Control);
    EXPECT_EQ(edit.selectedText(), u"123"_qs);
    // Copies the selection that Ctrl+A left, so this step depends on the one before.
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"123"_qs);
    // Once Ctrl is released the filter is back.
    edit.setText({});
    // The letter x is neither a digit, a hex digit nor a plus, so every one of the six filters has
    // to refuse it.
    QTest::keyClick(&edit, Qt::Key_X);
    EXPECT_EQ(edit.text(), QString());
}

TEST(KeyFilterEdits, BackspaceAndCtrlAlwaysPass) {
    ExpectKeysPass<CNumEdit>();
    ExpectKeysPass<CIDEdit>();
    ExpectKeysPass<CCenterNumEdit>();
    ExpectKeysPass<CBFMEdit>();
    ExpectKeysPass<CSendNumEdit>();
    ExpectKeysPass<CTriggerUnitEdit>();
}

} // namespace
