// The modeless set-element dialog: which candidates it offers, how a word value is checked and sent, that
// the open dialog is refilled rather than doubled, and that a request the link did not queue keeps the
// set-element dialogs open.
#include "setelementfixture.h"

#include "ladrion/monitor/debugdlg.h"
#include "ladrion/monitor/debugnewdlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/setelementdialog.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/errorcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/formatter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

// The dialog is opened through the same calls the editors use and worked through its controls; the
// fixture's link records the requests in Link().sent.
class DebugNewDlgTest : public SetElementFixture {
protected:
    void SetUp() override {
        SetElementFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the registration would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // The empty factory clears the slot and hands back the previous one, which TearDown
        // registers again.
        previous = RegisterSetElementDialog({});
        RegisterDebugNewDialog();
    }
    void TearDown() override {
        // The order matters: the dialog is closed and its deferred deletion carried out while the
        // fixture still stands, and the old factory returns before the base class cleans up.
        CloseSetElementDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RegisterSetElementDialog(previous);
        SetElementFixture::TearDown();
    }
    // The editors' road: the main frame's one dialog, made or refilled.
    CDebugNewDlg& Show(int selected = 0) {
        // selected is an index into candidates, counted from 0. A second call while the dialog is
        // open refills that dialog, so references from an earlier Show stay valid.
        EXPECT_TRUE(ShowSetElementDialog(0, candidates, selected));
        auto* dialog = qobject_cast<CDebugNewDlg*>(GetSetElementDialog());
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // T has to be the real class of the control with this id, as qobject_cast gives null for a
    // different one.
    template <typename T> T& Control(CDebugNewDlg& dialog, int id) {
        return *qobject_cast<T*>(dialog.GetDlgItem(id));
    }
    static QStringList Items(QComboBox& combo) {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }
    void SetWord(CDebugNewDlg& dialog, const QString& element, const QString& type, const QString& value,
                 int base) {
        // setEditText types the name instead of picking an entry, so elements outside the list can
        // be tried too.
        Control<QComboBox>(dialog, CDebugNewDlg::IDC_WORD_ELEMENT).setEditText(element);
        Control<QComboBox>(dialog, CDebugNewDlg::IDC_TYPE).setCurrentText(type);
        Control<QComboBox>(dialog, CDebugNewDlg::IDC_BASE).setCurrentIndex(base);
        Control<QLineEdit>(dialog, CDebugNewDlg::IDC_VALUE).setText(value);
        // The button is really clicked, so the value passes the dialog's own checks before it is
        // sent.
        QTest::mouseClick(&Control<QPushButton>(dialog, CDebugNewDlg::IDC_SET_WORD), Qt::LeftButton);
    }

    SetElementDialogFactory previous;
};

// Bits and words go to separate lists. K5, P0 and D8000 appear in neither, x10 is shown in
// capitals, and M0 appears once although it is added twice.
TEST_F(DebugNewDlgTest, OffersWritableElementsAndTakesThePreselectedWord) {
    Add(u"M0"_qs, ZQM_DATA_BOOL, u"ON"_qs);
    Add(u"K5"_qs, ZQM_DATA_INT).m_bSkip = 1;
    Add(u"D100"_qs, ZQM_DATA_INT, u"NULL"_qs);
    Add(u"P0"_qs, ZQM_DATA_POINTER, u"5"_qs);
    Add(u"D8000"_qs, ZQM_DATA_INT, u"1"_qs); // read-only
    Add(u"D200"_qs, ZQM_DATA_DINT, u" -1 "_qs);
    Add(u"x10"_qs, ZQM_DATA_BOOL, u"OFF"_qs);
    Add(u"M0"_qs, ZQM_DATA_BOOL, u"OFF"_qs);
    // Index 5 is D200. The count includes the candidates that are not offered, so it is not the
    // position in the word list.
    CDebugNewDlg& dialog = Show(5);
    EXPECT_EQ(dialog.windowTitle(), g_language.GetString(u"528"_qs));
    QComboBox& bits = Control<QComboBox>(dialog, CDebugNewDlg::IDC_BIT_ELEMENT);
    QComboBox& words = Control<QComboBox>(dialog, CDebugNewDlg::IDC_WORD_ELEMENT);
    EXPECT_EQ(Items(bits), (QStringList{u"M0"_qs, u"X10"_qs}));
    EXPECT_EQ(Items(words), (QStringList{u"D100"_qs, u"D200"_qs}));
    // The entry carries its type as item data, from which the type of a chosen element can be
    // read.
    EXPECT_EQ(words.itemData(1).toInt(), ZQM_DATA_DINT);
    EXPECT_EQ(words.currentText(), u"D200"_qs);
    // The candidate holds " -1 " and the blanks around the number are removed.
    EXPECT_EQ(Control<QLineEdit>(dialog, CDebugNewDlg::IDC_VALUE).text(), u"-1"_qs);
    EXPECT_EQ(Control<QComboBox>(dialog, CDebugNewDlg::IDC_TYPE).currentText(), u"DINT"_qs);
    EXPECT_EQ(Control<QComboBox>(dialog, CDebugNewDlg::IDC_BASE).currentIndex(), CDebugNewDlg::BaseDecimal);
    // scripts/screenshot asks for a picture of the dialog.
    if (const QString picture = qEnvironmentVariable("LADRION_SET_ELEMENT_PICTURE"); !picture.isEmpty()) {
        EXPECT_TRUE(dialog.grab().save(picture));
    }

    // With values shown in hexadecimal the value comes in that base, and the base follows.
    CResourceCenter::m_pSimpleDatas->SetValue(u"DisplayType"_qs, 1);
    Show(5);
    // The setting is shared by the whole program, so it goes back to 0 as soon as the dialog has
    // been refilled.
    CResourceCenter::m_pSimpleDatas->SetValue(u"DisplayType"_qs, 0);
    // -1 as a DINT is thirty-two one bits, hence FFFFFFFF. The prefix 16# is part of the text.
    EXPECT_EQ(Control<QLineEdit>(dialog, CDebugNewDlg::IDC_VALUE).text(), u"16#FFFFFFFF"_qs);
    EXPECT_EQ(Control<QComboBox>(dialog, CDebugNewDlg::IDC_BASE).currentIndex(), CDebugNewDlg::BaseHex);
}

TEST_F(DebugNewDlgTest, WordValuesAreCheckedInTheirBaseAndSentAsDecimal) {
    Add(u"D100"_qs, ZQM_DATA_INT, u"0"_qs);
    CDebugNewDlg& dialog = Show();
    struct Sent {
        const char* element;
        const char* type;
        const char* value;
        int base;
        const char* sent;
    };
    // Hexadecimal input is read as a bit pattern of the type's width: FFFF in an INT is -1 and
    // 8000 is -32768. The prefixes 16# and 0x win over a decimal base. D102, D104 and D10 are not
    // candidates; a valid address is enough.
    const Sent sent[] = {
        {"D100", "INT", "FFFF", CDebugNewDlg::BaseHex, "Write D100=-1"},
        {"D100", "INT", "16#8000", CDebugNewDlg::BaseDecimal, "Write D100=-32768"},
        {"D100", "INT", "0x7fff", CDebugNewDlg::BaseDecimal, "Write D100=32767"},
        {"D102", "DINT", "FFFFFFFF", CDebugNewDlg::BaseHex, "Write D102=-1"},
        {"D104", "REAL", "2.5", CDebugNewDlg::BaseDecimal, "Write D104=2.500000"},
        {"D10", "INT", "32767", CDebugNewDlg::BaseDecimal, "Write D10=32767"},
    };
    for (const Sent& c : sent) {
        // The link keeps adding to this list, so it is emptied to compare one request at a time.
        Link().sent.clear();
        SetWord(dialog, QString::fromLatin1(c.element), QString::fromLatin1(c.type),
                QString::fromLatin1(c.value), c.base);
        EXPECT_EQ(Link().sent, QStringList{QString::fromLatin1(c.sent)}) << c.value;
    }
    struct Refused {
        const char* element;
        const char* type;
        const char* value;
        int base;
        const char* key;
    };
    // FFFF fits an INT but 1FFFF needs 17 bits and is refused. The D10 case has to stay last,
    // because the check after the loop reads the text of the last box.
    const Refused refused[] = {
        {"D100", "INT", "  ", CDebugNewDlg::BaseDecimal, "210428"},
        {"D100", "INT", "abc", CDebugNewDlg::BaseDecimal, "210426"},
        {"D100", "INT", "12.5", CDebugNewDlg::BaseDecimal, "210426"},
        {"D100", "INT", "40000", CDebugNewDlg::BaseDecimal, "210429"},
        {"D100", "INT", "1FFFF", CDebugNewDlg::BaseHex, "210429"},
        {"D102", "DINT", "3000000000", CDebugNewDlg::BaseDecimal, "210430"},
        {"D10", "INT", "40000", CDebugNewDlg::BaseDecimal, "210398"},
    };
    Link().sent.clear();
    for (const Refused& c : refused) {
        // The message box opens during the click in SetWord, so its answer is arranged first.
        Dialogs().ExpectBox(platform::IDOK);
        SetWord(dialog, QString::fromLatin1(c.element), QString::fromLatin1(c.type),
                QString::fromLatin1(c.value), c.base);
        ASSERT_FALSE(Dialogs().Boxes().empty());
        EXPECT_EQ(Dialogs().Boxes().back().key, QLatin1String(c.key)) << c.value;
    }
    // The element's range narrowed to an INT's, without a row prefix.
    EXPECT_EQ(Dialogs().Boxes().back().text,
              platform::FormatText(g_language.GetString(u"210398"_qs), 0, 32767));
    // The list was emptied before the loop, so this covers the refused cases together.
    EXPECT_TRUE(Link().sent.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
}

// Speed, *Ptr and Lamp are names and not addresses, so the dialog can find them just among the
// candidates, and the type chosen has to suit the candidate found.
TEST_F(DebugNewDlgTest, NamesOnlyAmongTheCandidatesAreWrittenAsTheirOwnType) {
    tagSoftAddr& speed = Add(u"Speed"_qs, ZQM_DATA_INT, u"3"_qs);
    speed.m_nOperandKind = 1;
    speed.m_strKeyAddr = u"100&0&0&0"_qs;
    tagSoftAddr& target = Add(u"*Ptr"_qs, ZQM_DATA_ANY, u"0"_qs);
    target.m_nOperandKind = 1;
    tagSoftAddr& lamp = Add(u"Lamp"_qs, ZQM_DATA_BOOL, u"OFF"_qs);
    lamp.m_nOperandKind = 1;
    CDebugNewDlg& dialog = Show();
    SetWord(dialog, u"Speed"_qs, u"INT"_qs, u"7"_qs, CDebugNewDlg::BaseDecimal);
    // *Ptr has the type ANY and accepts REAL. Its value travels as the bits of the float,
    // 1069547520 for 1.5, while a REAL sent to a plain address goes out as a decimal number.
    SetWord(dialog, u"*Ptr"_qs, u"REAL"_qs, u"1.5"_qs, CDebugNewDlg::BaseDecimal);
    EXPECT_EQ(Link().sent, (QStringList{u"Write Speed=7"_qs, u"Write *Ptr=1069547520"_qs}));
    Link().sent.clear();
    // A type the candidate does not have, a name neither an address nor a candidate, a STRING for an
    // address: nothing written, nothing shown.
    SetWord(dialog, u"Speed"_qs, u"DINT"_qs, u"7"_qs, CDebugNewDlg::BaseDecimal);
    SetWord(dialog, u"Nowhere"_qs, u"INT"_qs, u"7"_qs, CDebugNewDlg::BaseDecimal);
    SetWord(dialog, u"D0"_qs, u"STRING"_qs, u"abc"_qs, CDebugNewDlg::BaseDecimal);
    Control<QComboBox>(dialog, CDebugNewDlg::IDC_BIT_ELEMENT).setEditText(u"Nowhere"_qs);
    QTest::mouseClick(&Control<QPushButton>(dialog, CDebugNewDlg::IDC_WRITE_ON), Qt::LeftButton);
    EXPECT_TRUE(Link().sent.isEmpty());
    EXPECT_TRUE(Dialogs().Boxes().empty());
    // A bit variable among the candidates.
    Control<QComboBox>(dialog, CDebugNewDlg::IDC_BIT_ELEMENT).setEditText(u"Lamp"_qs);
    // The bit buttons use the typed name as well: Lamp is found among the candidates and written
    // ON.
    QTest::mouseClick(&Control<QPushButton>(dialog, CDebugNewDlg::IDC_WRITE_ON), Qt::LeftButton);
    EXPECT_EQ(Link().sent, QStringList{u"Write Lamp=ON"_qs});
}

TEST_F(DebugNewDlgTest, TheOpenDialogIsRefilledAndKeepsItsToggleState) {
    Add(u"M0"_qs, ZQM_DATA_BOOL, u"OFF"_qs);
    CDebugNewDlg& dialog = Show();
    QPushButton& invert = Control<QPushButton>(dialog, CDebugNewDlg::IDC_TOGGLE);
    // The first click on the toggle button writes ON and leaves the state true.
    QTest::mouseClick(&invert, Qt::LeftButton);
    EXPECT_TRUE(dialog.GetToggleState());

    // The candidates are replaced while the dialog stays open; the next Show has to drop M0 from
    // the list and offer M7.
    candidates.FreeAllElements();
    Add(u"M7"_qs, ZQM_DATA_BOOL, u"OFF"_qs);
    Add(u"D5"_qs, ZQM_DATA_REAL, u"1.25"_qs);
    CDebugNewDlg& again = Show(1);
    EXPECT_EQ(&again, &dialog);
    EXPECT_EQ(Items(Control<QComboBox>(dialog, CDebugNewDlg::IDC_BIT_ELEMENT)), QStringList{u"M7"_qs});
    EXPECT_EQ(Control<QComboBox>(dialog, CDebugNewDlg::IDC_TYPE).currentText(), u"REAL"_qs);
    EXPECT_TRUE(dialog.GetToggleState());
    // The kept state is true, so this click writes OFF to M7. The write-off button then sends OFF
    // without touching the state, and the last click therefore writes ON.
    QTest::mouseClick(&invert, Qt::LeftButton);
    QTest::mouseClick(&Control<QPushButton>(dialog, CDebugNewDlg::IDC_WRITE_OFF), Qt::LeftButton);
    QTest::mouseClick(&invert, Qt::LeftButton);
    EXPECT_EQ(Link().sent,
              (QStringList{u"Write M0=ON"_qs, u"Write M7=OFF"_qs, u"Write M7=OFF"_qs, u"Write M7=ON"_qs}));
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Counting the top-level windows shows that refilling did not leave a second dialog behind.
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* window) { return qobject_cast<CDebugNewDlg*>(window) != nullptr; }),
              1);
}

TEST_F(DebugNewDlgTest, TheLadderOpensTheSameDialogThroughTheRegistry) {
    Add(u"D0"_qs, ZQM_DATA_INT, u"1"_qs);
    Add(u"D2"_qs, ZQM_DATA_INT, u"2"_qs);
    DialogArgs args;
    args.elements = &candidates;
    // The registry passes the preselected index under the name "selected"; index 1 is D2, whose
    // value 2 must appear.
    args.results[u"selected"_qs] = 1;
    ASSERT_TRUE(HasDialog(dialogkey::kSetElement));
    OpenRegisteredDialog(dialogkey::kSetElement, args);
    auto* dialog = qobject_cast<CDebugNewDlg*>(GetSetElementDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Control<QLineEdit>(*dialog, CDebugNewDlg::IDC_VALUE).text(), u"2"_qs);
    // Both ways lead to the same window: Show refills the dialog that the registry opened.
    EXPECT_EQ(&Show(0), dialog);
}

TEST_F(DebugNewDlgTest, EnterWritesOnlyFromTheValueAndCloseEndsTheDialog) {
    Add(u"D100"_qs, ZQM_DATA_INT, u"5"_qs);
    CDebugNewDlg& dialog = Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QComboBox& words = Control<QComboBox>(dialog, CDebugNewDlg::IDC_WORD_ELEMENT);
    words.setEditText(u"D101"_qs);
    // By default an editable combo box adds the typed text to its list on Return, and a dialog may
    // press its default button. Neither may happen here, and nothing may be written.
    QTest::keyClick(words.lineEdit(), Qt::Key_Return);
    QTest::keyClick(Control<QComboBox>(dialog, CDebugNewDlg::IDC_BIT_ELEMENT).lineEdit(), Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(words.count(), 1) << "the typed name is not added";
    EXPECT_TRUE(Link().sent.isEmpty());
    QTest::keyClick(&Control<QLineEdit>(dialog, CDebugNewDlg::IDC_VALUE), Qt::Key_Return);
    // The element is the typed D101, while 5 is still the value filled in from D100: typing a name
    // did not change the value field.
    EXPECT_EQ(Link().sent, QStringList{u"Write D101=5"_qs});
    EXPECT_TRUE(dialog.isVisible());

    // The OK button sends nothing here but ends the dialog, after which the main frame's dialog is
    // reported as null.
    QTest::mouseClick(&Control<QPushButton>(dialog, CScrollDialog::IDOK), Qt::LeftButton);
    EXPECT_EQ(GetSetElementDialog(), nullptr);
}

TEST_F(DebugNewDlgTest, ARequestTheLinkDidNotQueueIsReportedAndTheDialogsStayOpen) {
    Add(u"D100"_qs, ZQM_DATA_INT, u"5"_qs);
    CErrorCenter* store = CErrorCenter::Instance();
    // The message store is shared by the whole program and may already hold entries, so the test
    // counts from here.
    const int before = store->GetMessageCount(ERROR_PAGE_GENERAL);
    Link().result = COMM_RESULT_NOT_QUEUED;
    CDebugNewDlg& dialog = Show();
    QTest::mouseClick(&Control<QPushButton>(dialog, CDebugNewDlg::IDC_SET_WORD), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());

    // The modal dialog is shown with show instead of being run, so the test can press OK and look
    // at it afterwards.
    CDebugDlg modal(CDebugDlg::ModeWrite, &candidates, theApp.GetMainFrame());
    modal.show();
    QTest::mouseClick(static_cast<QPushButton*>(modal.GetDlgItem(CScrollDialog::IDOK)), Qt::LeftButton);
    EXPECT_TRUE(modal.isVisible()) << "the write was not queued";

    // Each of the two refused requests leaves one message. Messages are numbered from 0, so before
    // + 1 is the second, the modal dialog's.
    ASSERT_EQ(store->GetMessageCount(ERROR_PAGE_GENERAL), before + 2);
    tagErrorMessage record;
    ASSERT_TRUE(store->GetStoredMessage(before + 1, ERROR_PAGE_GENERAL, record));
    EXPECT_EQ(record.strCode, CErrorCenter::GetCommMsg(COMM_RESULT_NOT_QUEUED));
    // The fixture's link records a request even when it answers that it was not queued, so both
    // attempts are listed.
    EXPECT_EQ(Link().sent, (QStringList{u"Write D100=5"_qs, u"Write D100=5"_qs}));
}

} // namespace
