// The homing pane of bus and pulse axes: the method list its signals allow, its picture, the speeds held
// in order, the time-out range and the element inputs of a pulse axis.

#include "axisfixture.h"

#include "ladrion/ethercat/axisreturndlg.h"
#include "ladrion/ethercat/homingmethods.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/filehelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// The homing tests rely on the stored method being one less than the method's number: 34 is Method
// 35, and its picture is Home35.
class AxisReturnTest : public AxisFixture {
protected:
    CEtherCATPane* Homing(quint16 id) { return AxisPane(id, ETHERCAT_PANE_HOMING); }
    static QComboBox* Signal(CEtherCATPane* pane, int signal) {
        return Item<QComboBox>(pane, CAxisReturnDlg::kSignalIds[size_t(signal)]);
    }
    static QComboBox* Methods(CEtherCATPane* pane) {
        return Item<QComboBox>(pane, CAxisReturnDlg::IDC_METHOD);
    }
    static QLineEdit* Edit(CEtherCATPane* pane, int id) { return Item<QLineEdit>(pane, id); }
    // Return ends the edit, which is when the homing and creep speeds are checked against each
    // other. Retype alone is enough for values stored while typing, such as the acceleration and
    // the time-out.
    static void Finish(QLineEdit* edit, const QString& text) {
        Retype(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The cast is unchecked, so the pane must be one that Homing returned.
    static CHomingPicture* Picture(CEtherCATPane* pane) {
        return static_cast<CAxisReturnDlg*>(pane)->GetPicture();
    }
};

TEST_F(AxisReturnTest, ANewAxisOffersMethod35WithItsDrivePicture) {
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Homing(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(ListTexts(Methods(pane)), QStringList{u"Method 35"_qs});
    EXPECT_EQ(ListData(Methods(pane)), QList<quint32>{34});
    const QImage expected(QDir(g_fGetConfigPath()).filePath(u"pic/EN/Home35-N.jpg"_qs));
    // Two null images compare equal, so without this check an unreadable picture file could let
    // the next comparison pass.
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(Picture(pane)->GetImage(), expected) << "an English interface, a bus axis";
    EXPECT_EQ(Picture(pane)->size(), expected.size());
    EXPECT_FALSE(ProjectModified()) << "showing the stored method changes nothing";

    // The Z signal used and the origin not: the index methods; a stored method not offered takes the first.
    Choose(Signal(pane, HOME_Z), 1);
    EXPECT_EQ(AxisNo(0).byHome[HOME_Z], 1);
    const QList<quint32> offered = ListData(Methods(pane));
    EXPECT_FALSE(offered.contains(34));
    ASSERT_FALSE(offered.isEmpty());
    // Method 35 has left the list, so the record moves to the first method offered without anyone
    // choosing one.
    EXPECT_EQ(AxisNo(0).wHomeMethod, offered.first());
    // The loop counts in method numbers and the list in stored values, hence the minus one.
    for (int reserved : {15, 16, 31, 32})
        EXPECT_FALSE(offered.contains(quint32(reserved - 1)));
    ChooseText(Methods(pane), u"Method 33"_qs);
    EXPECT_EQ(AxisNo(0).wHomeMethod, 32);
    EXPECT_EQ(Picture(pane)->GetImage(),
              QImage(QDir(g_fGetConfigPath()).filePath(u"pic/EN/Home33-N.jpg"_qs)));
    EXPECT_TRUE(ProjectModified());
}

// Using the origin gives its direction the value 1. Entry 2 stores the origin as 0, not used, and
// the direction becomes 0xFF, shown as entry 0 in a disabled list.
TEST_F(AxisReturnTest, AnOriginNotUsedClearsItsInputDirection) {
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Homing(0);
    ASSERT_NE(pane, nullptr);
    Choose(Signal(pane, HOME_ORIGIN), 1);
    EXPECT_TRUE(Signal(pane, HOME_ORIGIN_DIRECTION)->isEnabled());
    EXPECT_EQ(AxisNo(0).byHome[HOME_ORIGIN_DIRECTION], 1);
    Choose(Signal(pane, HOME_ORIGIN), 2);
    EXPECT_EQ(AxisNo(0).byHome[HOME_ORIGIN], 0);
    EXPECT_EQ(AxisNo(0).byHome[HOME_ORIGIN_DIRECTION], 0xFF);
    EXPECT_EQ(Signal(pane, HOME_ORIGIN_DIRECTION)->currentIndex(), 0);
    EXPECT_FALSE(Signal(pane, HOME_ORIGIN_DIRECTION)->isEnabled());
    Choose(Item<QComboBox>(pane, CAxisReturnDlg::kLimitLogicIds[1]), 1);
    EXPECT_EQ(AxisNo(0).byNegLimitLogic, 1);
    Choose(Item<QComboBox>(pane, CAxisReturnDlg::IDC_ORIGIN_LOGIC), 1);
    EXPECT_EQ(AxisNo(0).byOriginLogic, 1);
}

// The rule is 0.01 <= creep speed <= homing speed, and the edit being finished is the one that
// gives way. With homing speed 10, a creep of 50 becomes 10 and 0 becomes 0.01; with creep 2, a
// homing speed of 1 becomes 2.
TEST_F(AxisReturnTest, CreepSpeedStaysBetweenTheLeastAndTheHomingSpeed) {
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Homing(0);
    ASSERT_NE(pane, nullptr);
    QLineEdit* creep = Edit(pane, CAxisReturnDlg::IDC_CREEP);
    QLineEdit* speed = Edit(pane, CAxisReturnDlg::IDC_HOME_SPEED);
    Finish(creep, u"50"_qs);
    EXPECT_EQ(AxisNo(0).fHomeCreep, 10.0f);
    EXPECT_EQ(creep->text().toDouble(), 10.0);
    Finish(creep, u"0"_qs);
    EXPECT_EQ(AxisNo(0).fHomeCreep, 0.01f);
    Finish(creep, u"2"_qs);
    Finish(speed, u"1"_qs);
    EXPECT_EQ(AxisNo(0).fHomeSpeed, 2.0f);
    EXPECT_EQ(speed->text().toDouble(), 2.0);

    // The frame takes a speed still being typed before a command.
    Retype(speed, u"25"_qs);
    // The speed has not been finished with Return, so it must still be the active edit for the
    // frame to commit it.
    ASSERT_TRUE(speed->hasFocus());
    theApp.GetMainFrame()->CommitActiveEdit();
    EXPECT_EQ(AxisNo(0).fHomeSpeed, 25.0f);
    // Committing leaves the cursor at the end of the text, so typing can go on there.
    EXPECT_EQ(speed->cursorPosition(), speed->text().size());

    Retype(Edit(pane, CAxisReturnDlg::IDC_HOME_ACC), u"250"_qs);
    EXPECT_EQ(AxisNo(0).fHomeAcc, 250.0f);
}

// The range is checked while typing: 32767 is the last value taken, and 40000 brings a box, after
// which the edit shows the stored value again and keeps the focus.
TEST_F(AxisReturnTest, ATimeOutBeyondTheControllersRangeIsRefused) {
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Homing(0);
    ASSERT_NE(pane, nullptr);
    QLineEdit* timeout = Edit(pane, CAxisReturnDlg::IDC_TIMEOUT);
    Retype(timeout, u"32767"_qs);
    EXPECT_EQ(AxisNo(0).wHomeTimeout, 32767);
    Dialogs().ExpectBox(platform::IDOK);
    Retype(timeout, u"40000"_qs);
    ASSERT_FALSE(Dialogs().Boxes().empty());
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210365"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"32767"_qs));
    EXPECT_EQ(AxisNo(0).wHomeTimeout, 32767);
    EXPECT_EQ(timeout->text(), u"32767"_qs);
    EXPECT_TRUE(timeout->hasFocus());
}

// An input word holds the element kind in its high half (0 for X, 1 for M) and the number in its
// low half. Words and edits are not numbered alike: word 0 is the origin, 1 the Z input and 2 the
// positive limit, whose edit is number 1.
TEST_F(AxisReturnTest, APulseAxisNamesTheElementsOfItsSignals) {
    NewAxis(0, AXIS_PULSE, 0);
    AxisNo(0).byHome[HOME_ORIGIN] = 1;
    AxisNo(0).byHome[HOME_POS_LIMIT] = 1;
    AxisNo(0).dwPulseInput[0] = 8; // X10
    CEtherCATPane* pane = Homing(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(Signal(pane, HOME_Z)->isEnabled());
    // A pulse axis uses the pictures without the -N that a bus axis has.
    EXPECT_EQ(
        Picture(pane)->GetImage(),
        QImage(QDir(g_fGetConfigPath()).filePath(u"pic/EN/Home%1.jpg"_qs.arg(AxisNo(0).wHomeMethod + 1))));
    QLineEdit* origin = Edit(pane, CAxisReturnDlg::kInputNumberIds[0]);
    ASSERT_TRUE(origin->isVisible());
    EXPECT_EQ(origin->text(), u"10"_qs) << "X numbers are octal";
    EXPECT_TRUE(origin->isEnabled());
    EXPECT_FALSE(Edit(pane, CAxisReturnDlg::kInputNumberIds[2])->isEnabled()) << "no negative limit signal";
    EXPECT_FALSE(Item<QComboBox>(pane, CAxisReturnDlg::IDC_Z_INPUT)->isEnabled());

    Dialogs().ExpectBox(platform::IDOK);
    // 8 is no octal digit, so 18 is refused and the old 10 comes back; 17 is valid and is stored
    // as 15.
    Retype(origin, u"18"_qs);
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210253"_qs);
    EXPECT_EQ(origin->text(), u"10"_qs);
    EXPECT_TRUE(origin->hasFocus());
    Retype(origin, u"17"_qs);
    EXPECT_EQ(AxisNo(0).dwPulseInput[0], 15u);

    // Entry 1 is the last X number, and entries 2 and 3 are the first and last M numbers.
    const std::array<int, 6>& ranges = pane->GetDocument()->GetElementRanges();
    ASSERT_GT(ranges[3], ranges[2]);
    // Beyond the X range: the bounds in octal.
    Dialogs().ExpectBox(platform::IDOK);
    // One past the last X number, written in octal because the edit reads it so.
    Retype(origin, QString::number(ranges[1] + 1, 8));
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210552"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QString::number(ranges[1], 8)));
    EXPECT_EQ(AxisNo(0).dwPulseInput[0], 15u);

    // X to M: a number outside the M range takes its first; M numbers are decimal.
    AxisNo(0).dwPulseInput[2] = quint32(ranges[3] + 1);
    // The word was changed in the record only; the pane must read it before the kind is switched.
    pane->OnUpdate();
    Choose(Item<QComboBox>(pane, CAxisReturnDlg::kInputKindIds[1]), CEtherCATDoc::ELEMENT_M);
    EXPECT_EQ(AxisNo(0).dwPulseInput[2], (1u << 16) + quint32(ranges[2]));
    EXPECT_EQ(Edit(pane, CAxisReturnDlg::kInputNumberIds[1])->text(), QString::number(ranges[2]));
    // The same digits typed as an X number would be stored as 10; as an M number they are 12.
    Retype(Edit(pane, CAxisReturnDlg::kInputNumberIds[1]), u"12"_qs);
    EXPECT_EQ(AxisNo(0).dwPulseInput[2], (1u << 16) + 12u);

    // The Z input's list stays disabled until the Z signal is used; its entry 6 is then stored in
    // word 1.
    Choose(Signal(pane, HOME_Z), 1);
    ASSERT_TRUE(Item<QComboBox>(pane, CAxisReturnDlg::IDC_Z_INPUT)->isEnabled());
    Choose(Item<QComboBox>(pane, CAxisReturnDlg::IDC_Z_INPUT), 6);
    EXPECT_EQ(AxisNo(0).dwPulseInput[1], 6u);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// The picture falls back in two steps: to Null.jpg when the method's own file is absent, then to a
// drawn frame when that is gone too.
TEST_F(AxisReturnTest, AMissingPictureShowsNullAndWithoutItAGreyFrame) {
    // The test program's pictures are a link to the build's: a folder of its own replaces it.
    const QString pictures = QDir(g_fGetConfigPath()).filePath(u"pic"_qs);
    const QString built = QFileInfo(pictures).symLinkTarget();
    // The target is empty when the folder is no link, and then the test stops before removing
    // anything.
    ASSERT_FALSE(built.isEmpty());
    // This removes the link only; the build's pictures stay in place for the copy below.
    ASSERT_TRUE(QFile::remove(pictures));
    ASSERT_TRUE(QDir().mkpath(pictures + u"/EN"_qs));
    ASSERT_TRUE(QFile::copy(built + u"/EN/Null.jpg"_qs, pictures + u"/EN/Null.jpg"_qs));
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Homing(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Picture(pane)->GetImage(), QImage(pictures + u"/EN/Null.jpg"_qs));

    ASSERT_TRUE(QFile::remove(pictures + u"/EN/Null.jpg"_qs));
    // The picture is looked up again on an update, so the removal shows without opening the pane
    // anew.
    pane->OnUpdate();
    EXPECT_TRUE(Picture(pane)->GetImage().isNull());
    const QImage frame = Picture(pane)->grab().toImage();
    // The corner pixel lies on the black border, the one at (5, 5) inside the grey area.
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(frame.pixelColor(5, 5), QColor(240, 240, 240));
}

} // namespace
