// The string-length and array-type dialogs driven through their controls.
#include "dialogrecorder.h"
#include "widgetdriver.h"

#include "ladrion/tables/arraydefinedlg.h"
#include "ladrion/tables/lendefinedlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Selecting first makes the typed keys replace the old text. An empty text sends no keys, so the
// old text then stays in place.
void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Accepted lengths run from 2 to 256. An odd one goes up by one, 3 to 4 and " 33 " to 34 with its
// spaces ignored, while an even one is kept.
TEST(LenDefineDlg, LengthsAreRoundedUpToEvenAndOutOfRangeIsRefusedWithTheTextSelected) {
    struct Case {
        QString typed;
        QString length;
    } cases[] = {{u"3"_qs, u"4"_qs}, {u" 33 "_qs, u"34"_qs}, {u"256"_qs, u"256"_qs}, {u"2"_qs, u"2"_qs}};
    for (const Case& c : cases) {
        CLenDefineDlg dialog;
        // DoModal does not return until the dialog closes, so the answer has to be set up before
        // the call and must close the dialog itself.
        AnswerNextModal([&](QWidget* shown) {
            auto* edit = Control<QLineEdit>(shown, CLenDefineDlg::IDC_LENGTH);
            EXPECT_EQ(edit->text(), u"32"_qs);
            EXPECT_EQ(edit->selectedText(), u"32"_qs);
            Type(edit, c.typed);
            Press(shown, CScrollDialog::IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDOK) << c.typed.toStdString();
        EXPECT_EQ(dialog.m_strLength, c.length) << c.typed.toStdString();
    }

    // Gives the message a known format, so that the box text shows the two limits the dialog fills
    // in.
    platform::SetTextLookup([](const QString&) { return u"from %d to %d"_qs; });
    // 1 and 257 lie just outside the limits; the other two are not numbers.
    for (const QString& bad : {u"1"_qs, u"257"_qs, u"abc"_qs, u" "_qs}) {
        DialogRecorder boxes;
        boxes.ExpectBox(platform::IDOK);
        CLenDefineDlg dialog;
        dialog.m_strLength = u"20"_qs;
        bool stayedOpen = false;
        AnswerNextModal([&](QWidget* shown) {
            auto* edit = Control<QLineEdit>(shown, CLenDefineDlg::IDC_LENGTH);
            Type(edit, bad);
            Press(shown, CScrollDialog::IDOK);
            // Read between OK and Cancel, since the dialog is closed by the time DoModal returns.
            // Without the Cancel below, DoModal would go on waiting.
            stayedOpen = shown->isVisible();
            EXPECT_EQ(edit->selectedText(), bad);
            Press(shown, CScrollDialog::IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes.Keys(), QStringList{u"210365"_qs});
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, u"from 2 to 256"_qs);
        // A refused entry followed by Cancel leaves the caller's length as it was.
        EXPECT_EQ(dialog.m_strLength, u"20"_qs);
    }
    // Takes the lookup out again, so that later tests do not get this text for their messages.
    platform::SetTextLookup(nullptr);
}

// The double bar makes an empty entry, which the dialog leaves out: seven parts give six items.
const QString kTypes = u"BOOL|INT||DINT|REAL|STRING|Motor"_qs;

QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

TEST(ArrayDefineDlg, AStringElementKeepsItsLengthAndAnUnknownTypeSelectsTheFirst) {
    CArrayDefineDlg dialog(kTypes);
    // The part after the colon is the string length. The list shows plain STRING, and OK without a
    // new choice returns the type with its length and does not ask for it.
    dialog.m_strElemType = u"STRING:20"_qs;
    dialog.m_nElemCount = 8;
    AnswerNextModal([](QWidget* shown) {
        auto* type = Control<QComboBox>(shown, CArrayDefineDlg::IDC_TYPE);
        EXPECT_EQ(Items(type),
                  (QStringList{u"BOOL"_qs, u"INT"_qs, u"DINT"_qs, u"REAL"_qs, u"STRING"_qs, u"Motor"_qs}));
        EXPECT_EQ(type->currentText(), u"STRING"_qs);
        EXPECT_EQ(Control<QLineEdit>(shown, CArrayDefineDlg::IDC_COUNT)->text(), u"8"_qs);
        EXPECT_EQ(Control<QSpinBox>(shown, CArrayDefineDlg::IDC_COUNT_SPIN)->maximum(), 10240);
        Press(shown, CScrollDialog::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(dialog.m_strElemType, u"STRING:20"_qs);
    EXPECT_EQ(dialog.m_nElemCount, 8);

    CArrayDefineDlg unknown(kTypes);
    // TIMER is not in the list, so the first entry is selected and OK returns BOOL in its place.
    unknown.m_strElemType = u"TIMER"_qs;
    AnswerNextModal([](QWidget* shown) {
        EXPECT_EQ(Control<QComboBox>(shown, CArrayDefineDlg::IDC_TYPE)->currentIndex(), 0);
        Press(shown, CScrollDialog::IDOK);
    });
    EXPECT_EQ(unknown.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(unknown.m_strElemType, u"BOOL"_qs);
    EXPECT_EQ(unknown.m_nElemCount, 1);
}

TEST(ArrayDefineDlg, CountsOutsideTheRangeAreClampedOnOk) {
    // Counts are limited to 1 to 10240 without a message: 0 becomes 1 and 20000 becomes 10240. The
    // case without text types nothing, so it returns the initial count of 1.
    const struct {
        QString typed;
        int count;
    } cases[] = {{u"0"_qs, 1}, {u"20000"_qs, 10240}, {QString(), 1}, {u"10240"_qs, 10240}, {u"77"_qs, 77}};
    for (const auto& c : cases) {
        CArrayDefineDlg dialog(kTypes);
        // The type is matched without regard to case, and the result takes the list's spelling,
        // INT.
        dialog.m_strElemType = u"int"_qs;
        AnswerNextModal([&](QWidget* shown) {
            EXPECT_EQ(Control<QComboBox>(shown, CArrayDefineDlg::IDC_TYPE)->currentText(), u"INT"_qs);
            Type(Control<QLineEdit>(shown, CArrayDefineDlg::IDC_COUNT), c.typed);
            Press(shown, CScrollDialog::IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
        EXPECT_EQ(dialog.m_nElemCount, c.count) << c.typed.toStdString();
        EXPECT_EQ(dialog.m_strElemType, u"INT"_qs);
    }
}

TEST(ArrayDefineDlg, ChoosingStringAsksForItsLength) {
    CArrayDefineDlg dialog(kTypes);
    dialog.m_strElemType = u"INT"_qs;
    AnswerNextModal([](QWidget* shown) {
        auto* spin = Control<QSpinBox>(shown, CArrayDefineDlg::IDC_COUNT_SPIN);
        // The spin box and the count field move together, from the initial 1 to 2.
        spin->stepUp();
        EXPECT_EQ(Control<QLineEdit>(shown, CArrayDefineDlg::IDC_COUNT)->text(), u"2"_qs);
        // Choosing STRING opens the length dialog inside setCurrentText, so its answer must be
        // waiting before the type is changed.
        AnswerNextModal([](QWidget* length) {
            Type(Control<QLineEdit>(length, CLenDefineDlg::IDC_LENGTH), u"9"_qs);
            Press(length, CScrollDialog::IDOK);
        });
        Control<QComboBox>(shown, CArrayDefineDlg::IDC_TYPE)->setCurrentText(u"STRING"_qs);
        Press(shown, CScrollDialog::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    // The typed 9 is rounded up to 10 by the length dialog and then joined to the type after a
    // colon.
    EXPECT_EQ(dialog.m_strElemType, u"STRING:10"_qs);
    EXPECT_EQ(dialog.m_nElemCount, 2);
}

} // namespace
