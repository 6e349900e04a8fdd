// The channel and trigger dialogs driven by their control ids, on the open project's model.
#include "tracefixture.h"
#include "widgetdriver.h"

#include "ladrion/monitor/elemgraphicmonview.h"
#include "ladrion/monitor/elemselectdlg.h"
#include "ladrion/monitor/triggersettingdlg.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/elementtypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using TraceDialogsTest = TraceFixture;

// Gives the index of the area's entry, or -1 if the list has none; setCurrentIndex(-1) would then
// leave nothing selected.
int AreaIndex(QWidget* dialog, const QString& area) {
    auto* list = Control<QComboBox>(dialog, CElemSelectDlg::IDC_AREA);
    for (int i = 0; i < list->count(); ++i) {
        // The bracket belongs to the match: "S" must not find an entry that starts with "SM(".
        if (list->itemText(i).startsWith(area + u'('))
            return i;
    }
    return -1;
}

void Ok(QWidget* dialog) {
    // Buttons are found by id as well: 1 is OK and 2, used further down, is Cancel.
    QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
}

TEST_F(TraceDialogsTest, ChannelDialogBuildsTheChannelFromAreaNumberAndType) {
    struct Case {
        const char* area;
        const char* number;
        const char* type;
        const char* name;
        int expectedType;
    };
    // The area can overrule the chosen type: C250 becomes DINT though INT was picked, and C10
    // becomes INT though REAL was picked, while D keeps REAL. Of "12abc" only the leading digits
    // count, which gives D12.
    const Case cases[] = {
        {"X", "20", "BOOL", "X20", ZQM_DATA_BOOL},
        {"C", "250", "INT", "C250", ZQM_DATA_DINT},
        {"C", "10", "REAL", "C10", ZQM_DATA_INT},
        {"D", "12abc", "REAL", "D12", ZQM_DATA_REAL},
    };
    for (const Case& c : cases) {
        CElemSelectDlg dialog(0, theApp.GetMainFrame());
        // The callback is set before DoModal, which does not return until the dialog is closed, so
        // holding the case by reference is fine.
        AnswerNextModal([&c](QWidget* d) {
            Control<QComboBox>(d, CElemSelectDlg::IDC_AREA)
                ->setCurrentIndex(AreaIndex(d, QString::fromLatin1(c.area)));
            Control<QLineEdit>(d, CElemSelectDlg::IDC_ADDRESS)->setText(QString::fromLatin1(c.number));
            auto* types = Control<QComboBox>(d, CElemSelectDlg::IDC_TYPE);
            types->setCurrentIndex(types->findText(QString::fromLatin1(c.type)));
            Ok(d);
        });
        ASSERT_EQ(dialog.DoModal(), CScrollDialog::IDOK) << c.name;
        EXPECT_EQ(dialog.Record().strName, QString::fromLatin1(c.name));
        EXPECT_EQ(dialog.Record().dwDataType, quint32(c.expectedType)) << c.name;
    }
}

TEST_F(TraceDialogsTest, ChannelDialogRefusesANumberBeyondTheArea) {
    CElemSelectDlg dialog(1, theApp.GetMainFrame());
    // The message comes up inside the click on OK, so its answer must already be waiting.
    Dialogs().ExpectBox(platform::IDOK);
    bool stayed = false;
    AnswerNextModal([&](QWidget* d) {
        Control<QComboBox>(d, CElemSelectDlg::IDC_AREA)->setCurrentIndex(AreaIndex(d, u"D"_qs));
        auto* address = Control<QLineEdit>(d, CElemSelectDlg::IDC_ADDRESS);
        address->setText(u"9999"_qs);
        Ok(d);
        // Noted while the dialog is still open: OK left it up with the whole number selected,
        // ready to be typed over.
        stayed = d->isVisible() && address->selectedText() == u"9999"_qs;
        // Cancel ends the dialog; without it DoModal would not return.
        QTest::mouseClick(Control<QPushButton>(d, 2), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDCANCEL);
    EXPECT_TRUE(stayed);
    // The list is compared whole, so a second message would fail the test too.
    EXPECT_EQ(NewBoxes(), QStringList{u"1020"_qs});
}

TEST_F(TraceDialogsTest, ChannelDialogOpensOnItsRecordAndTakesAnAxis) {
    const struct {
        const char* name;
        const char* area;
    } openings[] = {{"SM8000", "SM("}, {"SD12", "SD("}, {"X17", "X("}};
    // SM8000 and SD12 share their first letter, so the dialog must tell areas apart by the full
    // prefix. The bracket in the expected text makes sure that the whole area name matched.
    for (const auto& o : openings) {
        CElemSelectDlg dialog(0, theApp.GetMainFrame());
        tagOscilloElem record;
        record.strName = QString::fromLatin1(o.name);
        dialog.SetRecord(record);
        QString selected;
        AnswerNextModal([&](QWidget* d) {
            selected = Control<QComboBox>(d, CElemSelectDlg::IDC_AREA)->currentText();
            QTest::mouseClick(Control<QPushButton>(d, 2), Qt::LeftButton);
        });
        dialog.DoModal();
        EXPECT_TRUE(selected.startsWith(QString::fromLatin1(o.area)))
            << o.name << " " << selected.toStdString();
    }

    CElemSelectDlg dialog(0, theApp.GetMainFrame());
    AnswerNextModal([](QWidget* d) {
        auto* areas = Control<QComboBox>(d, CElemSelectDlg::IDC_AREA);
        // The axis entry is the last one in the area list.
        areas->setCurrentIndex(areas->count() - 1);
        // isVisibleTo asks whether the control would show once the dialog does, so the answer does
        // not depend on the dialog being on screen already.
        EXPECT_TRUE(Control<QComboBox>(d, CElemSelectDlg::IDC_AXIS)->isVisibleTo(d));
        EXPECT_FALSE(Control<QLineEdit>(d, CElemSelectDlg::IDC_ADDRESS)->isVisibleTo(d));
        Control<QComboBox>(d, CElemSelectDlg::IDC_AXIS)->setCurrentIndex(3);
        auto* params = Control<QComboBox>(d, CElemSelectDlg::IDC_PARAM);
        params->setCurrentIndex(params->findText(u"Input1-ActPosition"_qs));
        // Nobody picked this type: it follows from the chosen parameter.
        EXPECT_EQ(Control<QComboBox>(d, CElemSelectDlg::IDC_TYPE)->currentText(), u"DINT"_qs);
        Ok(d);
    });
    ASSERT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    // Index 3 of the axis list comes back as the name AXIS3, and the parameter is kept apart from
    // the name as a number.
    EXPECT_EQ(dialog.Record().strName, u"AXIS3"_qs);
    EXPECT_EQ(dialog.Record().wAxisParam, 17);
    EXPECT_EQ(dialog.Record().dwDataType, quint32(ZQM_DATA_DINT));
}

TEST_F(TraceDialogsTest, TriggerDialogFieldsFollowTheEnableBoxAndOkKeepsTheValue) {
    CElemGraphicMonView* view = OpenNewTrace();
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));

    // Typed in exponent form.
    AnswerNextModal([](QWidget* d) {
        auto* enable = Control<QCheckBox>(d, CTriggerSettingDlg::IDC_ENABLE);
        EXPECT_FALSE(enable->isChecked());
        for (int id : {CTriggerSettingDlg::IDC_CHANNEL, CTriggerSettingDlg::IDC_CONDITION,
                       CTriggerSettingDlg::IDC_VALUE, CTriggerSettingDlg::IDC_STOP_AFTER,
                       CTriggerSettingDlg::IDC_STOP_TIME})
            EXPECT_FALSE(d->findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
        // click() also sends the clicked signal, which setChecked would not.
        enable->click();
        EXPECT_TRUE(Control<QLineEdit>(d, CTriggerSettingDlg::IDC_VALUE)->isEnabled());
        EXPECT_EQ(Control<QComboBox>(d, CTriggerSettingDlg::IDC_CONDITION)->count(), 5);
        Control<QLineEdit>(d, CTriggerSettingDlg::IDC_VALUE)->setText(u"1e3"_qs);
        Ok(d);
    });
    view->RunCommand(CElemGraphicMonView::ID_TRIGGER);
    EXPECT_EQ(view->GetTrigger().bEnable, 1u);
    // "1e3" is read as a number in full; stopping at the first letter would give 1.
    EXPECT_EQ(view->GetTrigger().dValue, 1000);

    // OK on stored values keeps them, whatever the channel type would show.
    for (double value : {1e-7, 70000.0, -0.1}) {
        // Starts from the stored trigger so that only the value changes and the trigger stays
        // enabled on its channel.
        CElemGraphicMonView::Trigger trigger = view->GetTrigger();
        trigger.dValue = value;
        view->SetTrigger(trigger);
        AnswerNextModal([](QWidget* d) { Ok(d); });
        view->RunCommand(CElemGraphicMonView::ID_TRIGGER);
        // Compared exactly. The channel is an INT, so showing the value in the channel's type
        // would lose each of these: 1e-7 and -0.1 are fractions, and 70000 is beyond 16 bits.
        EXPECT_EQ(view->GetTrigger().dValue, value);
    }
    // A value that is no number, or no stop time, is refused with a message: the dialog stays open with
    // the field selected.
    AnswerNextModal([this](QWidget* d) {
        auto* value = Control<QLineEdit>(d, CTriggerSettingDlg::IDC_VALUE);
        auto* stop = Control<QLineEdit>(d, CTriggerSettingDlg::IDC_STOP_TIME);
        const struct {
            QLineEdit* field;
            const char* text;
            const char* box;
        } refusals[] = {{value, "abc", "3962400"},
                        {value, "12abc", "3962400"},
                        {value, "", "3962400"},
                        {value, "nan", "3962400"},
                        {stop, "", "3962401"}};
        for (const auto& refusal : refusals) {
            // Both fields are made valid before each case, so the refusal can only come from the
            // one that is changed next.
            value->setText(u"5"_qs);
            stop->setText(u"1"_qs);
            refusal.field->clear();
            // The text is typed key by key and so passes through the field's own input handling,
            // which setText would go round.
            QTest::keyClicks(refusal.field, QString::fromLatin1(refusal.text));
            Dialogs().ExpectBox(platform::IDOK);
            Ok(d);
            EXPECT_TRUE(d->isVisible()) << refusal.text;
            // value() gives an empty string for an index outside the list, so a missing message
            // fails the check instead of reading out of bounds.
            EXPECT_EQ(NewBoxes().value(NewBoxes().size() - 1), QString::fromLatin1(refusal.box))
                << refusal.text;
            // The whole text must be selected. For an empty field both sides are empty, and the
            // check holds by itself.
            EXPECT_EQ(refusal.field->selectedText(), refusal.field->text()) << refusal.text;
        }
        // Blanks around a number are accepted, so this closes the dialog that refused five times
        // before, and -2.5 is stored.
        value->setText(u" -2.5 "_qs);
        stop->setText(u"1"_qs);
        Ok(d);
        EXPECT_FALSE(d->isVisible());
    });
    // The whole exchange above runs inside this call, so the trigger is read only after the dialog
    // has closed.
    view->RunCommand(CElemGraphicMonView::ID_TRIGGER);
    EXPECT_EQ(view->GetTrigger().dValue, -2.5);
    EXPECT_EQ(view->GetTrigger().nStopTime, 1u);
}

} // namespace
