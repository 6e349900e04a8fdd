// The TPID wizard's pages and generator, linked in.

#include "widgettest.h"
#include "wizardtest.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/multibasespin.h"
#include "binfolder.h"
#include "platform/formatter.h"
#include "wizards/common/selectaddrpage.h"
#include "wizards/tpid/tpidguide.h"
#include "wizards/tpid/tpidpages.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace wizardtest;

namespace {

// These tests build pages and programs directly, without loading a plug-in. They share the global
// language table, which SetUp loads again for each test.
class TPIDTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        LoadLanguage();
    }
    static QString Key(const char* key) { return g_language.GetString(QString::fromLatin1(key)); }
    // The addresses stand in the order D, S1, S2, S3, which gives "TPID D44 D45 D0 D46". The upper
    // limits 12000 and 1000 are filled in although their switches are off, so a test can see that
    // a value without its switch is not written.
    static tagTPIDGuideData Defaults() {
        tagTPIDGuideData r;
        r.addresses = {46, 44, 45, 0};
        r.nSampling = 3;
        r.nBand = 30;
        r.nIntegral = 240;
        r.nDerivative = 60;
        r.nDirection = 1;
        r.nTuneDeviation = -300;
        r.nInputUpper = 12000;
        r.nOutputUpper = 1000;
        r.strParamName = u"TPID_SET"_qs;
        r.strExecName = u"TPID_EXE"_qs;
        return r;
    }
};

TEST_F(TPIDTest, DefaultsGiveTheParameterAndExecuteLines) {
    const tagTPIDGuideData record = Defaults();
    tagGuideResult result;
    CGuide::BuildProgram(&record, &result);
    // Header, LD and the input register are followed by the twelve table registers D0 to D11, so
    // register n is at index n + 3. Limits that are off give 0, and the port is written as an
    // octal constant.
    const QStringList expected{
        platform::FormatText(Key("211137"), "TPID", "TPID", "TPID"),
        u"LD SM0"_qs,
        u"MOV 0 D44"_qs + Key("211138"),
        u"MOV 3 D0"_qs + Key("211139"),
        u"MOV 1 D1"_qs + Key("211148"),
        u"MOV 30 D2"_qs + Key("211140"),
        u"MOV 240 D3"_qs + Key("211142"),
        u"MOV 60 D4"_qs + Key("211143"),
        u"MOV 0 D5"_qs + Key("211127"),
        u"MOV 0 D6"_qs + Key("211144"),
        u"MOV 0 D7"_qs + Key("211145"),
        u"MOV 0 D8"_qs + Key("211146"),
        u"MOV 0 D9"_qs + Key("211147"),
        u"MOV 0 D10"_qs + Key("211151"),
        u"MOV 8#0 D11"_qs + Key("211152"),
    };
    EXPECT_EQ(Lines(result, u"TPID_SET"_qs), expected);
    EXPECT_EQ(Lines(result, u"TPID_EXE"_qs),
              QStringList({platform::FormatText(Key("211131"), "TPID", "TPID", "TPID_SET"), u"LD SM0"_qs,
                           u"TPID D44 D45 D0 D46"_qs + Key("211136")}));
    EXPECT_TRUE(expected[0].startsWith(u"//"_qs));
    // The parameter subroutine must come first in the result, ahead of the execute one.
    EXPECT_EQ(result.subroutines.begin()->first, u"TPID_SET"_qs);
}

TEST_F(TPIDTest, SwitchesSetTheControlWordAndTheirValues) {
    tagTPIDGuideData record = Defaults();
    EXPECT_EQ(record.ControlWord(), 1);
    record.nAutoTune = 1;
    // Automatic tuning adds 4 to the 1 of the direction.
    EXPECT_EQ(record.ControlWord(), 5);
    // Pointers to members let one loop switch on seven more fields of the same record; direction
    // and tuning stay on.
    for (int tagTPIDGuideData::*f :
         {&tagTPIDGuideData::nEngineering, &tagTPIDGuideData::nInputLimit, &tagTPIDGuideData::nOutputLimit,
          &tagTPIDGuideData::nPulse, &tagTPIDGuideData::nProportionalOn, &tagTPIDGuideData::nIntegralOn,
          &tagTPIDGuideData::nDerivativeOn})
        record.*f = 1;
    // Nine switches, nine bits: 16384 + 8192 + 4096 + 512 + 128 + 64 + 4 + 2 + 1 = 29383.
    EXPECT_EQ(record.ControlWord(), 29383);
    record = Defaults();
    record.nProportionalOn = 1;
    // The shift binds tighter than the or, so this is 1 + 16384: bit 14 for the proportional
    // switch, next to the direction bit.
    EXPECT_EQ(record.ControlWord(), 1 | 1 << 14);
    record.nProportionalOn = 0;
    record.nDerivativeOn = 1;
    EXPECT_EQ(record.ControlWord(), 1 | 1 << 12);

    record = Defaults();
    record.nInputLimit = 1;
    record.nPulse = 1;
    // An octal literal, 15 in decimal; the program must show it as 8#17.
    record.nPulsePort = 017;
    tagGuideResult result;
    CGuide::BuildProgram(&record, &result);
    const QStringList lines = Lines(result, u"TPID_SET"_qs);
    // Index 9 is D6, by the offset of 3. With the input limit on, its 12000 is written in place of
    // 0.
    EXPECT_TRUE(lines[9].startsWith(u"MOV 12000 D6"_qs));
    EXPECT_TRUE(lines[11].startsWith(u"MOV 0 D8"_qs)); // output limits off: 0 in place of 1000
    EXPECT_TRUE(lines[13].startsWith(u"MOV 0 D10"_qs));
    EXPECT_TRUE(lines[14].startsWith(u"MOV 8#17 D11"_qs));
}

TEST_F(TPIDTest, MissingHeaderKeyGivesAnEmptyFirstLine) {
    QFile original(ladrion::test::ConfigFile(u"lang/1033.lang"_qs));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QStringList rows = QString::fromUtf8(original.readAll()).split(u'\n');
    // The comma belongs to the prefix, so a longer key that begins with the same digits keeps its
    // row.
    rows.removeIf([](const QString& row) { return row.startsWith(u"211137,"_qs); });
    QTemporaryDir dir;
    QFile stripped(dir.filePath(u"1033.lang"_qs));
    ASSERT_TRUE(stripped.open(QIODevice::WriteOnly));
    stripped.write(rows.join(u'\n').toUtf8());
    // Closing writes out the buffered rows; the table loads the file by name and needs it
    // complete.
    stripped.close();
    ASSERT_TRUE(g_language.LoadStringData(stripped.fileName()));
    const tagTPIDGuideData record = Defaults();
    tagGuideResult result;
    CGuide::BuildProgram(&record, &result);
    // The full table is restored before the lines are checked, because a failing ASSERT below
    // would end the test with the stripped one still loaded.
    ASSERT_TRUE(g_language.LoadStringData(original.fileName()));
    const QStringList lines = Lines(result, u"TPID_SET"_qs);
    // The missing text leaves an empty line and not a gap, so the other lines keep their indexes.
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], u"LD SM0"_qs);
    EXPECT_TRUE(lines[2].startsWith(u"MOV 0 D44"_qs));
}

TEST_F(TPIDTest, AddressPageChecksInOrder) {
    struct Case {
        const tagAddressSizes* sizes;
        quint32 s3, s1, s2, d;
        const char* key; // null: passes
        QList<qint64> args;
        int focus;
    };
    const tagAddressSizes* tpid = &kTPIDAddresses;
    const tagAddressSizes* pid = &kPIDAddresses;
    // The TPID table covers 44 registers and its D operand 7; the PID table covers 20 and its D
    // just one. With S3 at 100, S1 may lie in 0 to 99 or 144 to 7999, and D, which must fit whole,
    // in 0 to 93 or 144 to 7993. With S3 at 0 or 7956 only one range is left, so the message has
    // two numbers and not four.
    const Case cases[] = {
        {tpid, 0, 44, 45, 46, nullptr, {}, 0},
        {tpid, 7956, 0, 1, 10, nullptr, {}, 0},
        {tpid, 7957, 0, 1, 10, "211134", {0, 7956}, 17035},
        {tpid, 0, 10, 45, 46, "211132", {44, 7999}, 17026},
        {tpid, 100, 120, 45, 46, "211128", {0, 99, 144, 7999}, 17026},
        {tpid, 100, 144, 145, 146, nullptr, {}, 0},
        {tpid, 7956, 0, 7960, 10, "211133", {0, 7955}, 17034},
        {tpid, 100, 144, 120, 146, "211129", {0, 99, 144, 7999}, 17034},
        {tpid, 0, 44, 44, 46, "211122", {}, 17034},
        {tpid, 0, 44, 45, 7994, "211135", {44, 7993}, 17023},
        {tpid, 0, 44, 45, 7993, nullptr, {}, 0},
        {tpid, 100, 44, 45, 95, "211130", {0, 93, 144, 7993}, 17023},
        {tpid, 0, 100, 45, 45, "211120", {45, 51}, 17023},
        {tpid, 0, 50, 45, 46, "211121", {46, 52}, 17023},
        {pid, 0, 20, 21, 22, nullptr, {}, 0},
        {pid, 0, 20, 21, 21, "211154", {}, 17023},
        {pid, 0, 20, 21, 20, "211155", {}, 17023},
        {pid, 0, 20, 21, 5, "211135", {20, 7999}, 17023},
        {pid, 100, 20, 21, 110, "211130", {0, 99, 120, 7999}, 17023},
        {pid, 0, 20, 21, 7999, nullptr, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 S3 %2 S1 %3 S2 %4 D %5")
                         .arg(QLatin1String(c.sizes->guideName))
                         .arg(c.s3)
                         .arg(c.s1)
                         .arg(c.s2)
                         .arg(c.d)
                         .toStdString());
        tagOperandAddresses addresses;
        CSelectAddrPage page(*c.sizes, &addresses, 0, 7999);
        page.show();
        const std::pair<int, quint32> edits[] = {{17035, c.s3}, {17026, c.s1}, {17034, c.s2}, {17023, c.d}};
        // The edits are filled by id in the order S3, S1, S2, D.
        for (const auto& [id, value] : edits)
            static_cast<QLineEdit*>(page.GetDlgItem(id))->setText(QString::number(value));
        BoxRecorder boxes;
        // UpdateData moves the edits into the page's values, and Collect then checks those, so the
        // order cannot be swapped. Collect gets no record here: the accepted operands arrive in
        // addresses.
        ASSERT_TRUE(page.UpdateData(true));
        const bool passed = page.Collect(nullptr);
        EXPECT_EQ(passed, c.key == nullptr);
        if (!c.key) {
            EXPECT_TRUE(boxes.keys.isEmpty());
            EXPECT_EQ(addresses.nS3, c.s3);
            EXPECT_EQ(addresses.nD, c.d);
            continue;
        }
        // One message per row: the first failed check ends the rest.
        ASSERT_EQ(boxes.keys, QStringList{QString::fromLatin1(c.key)});
        QString text = Key(c.key);
        // Each pass replaces the first %d still left, so the arguments fill the places from left
        // to right, and a text without arguments stays as it is.
        for (qint64 arg : c.args)
            text.replace(text.indexOf(u"%d"_qs), 2, QString::number(arg));
        EXPECT_EQ(boxes.texts[0], text);
        EXPECT_EQ(page.focusWidget(), page.GetDlgItem(c.focus));
    }
}

TEST_F(TPIDTest, PortIsReadAsOctalDigitsWithinTheYRange) {
    // The upper limit 177 is decimal in the source but is read as octal digits, so the highest
    // port is 0177, 127 in decimal.
    COptionPage3 page(0, 177);
    page.show();
    auto* spin = static_cast<CMultiBaseSpin*>(page.GetDlgItem(COptionPage3::IDC_PORT_SPIN));
    auto* edit = static_cast<QLineEdit*>(page.GetDlgItem(COptionPage3::IDC_PORT));
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(spin->isEnabled());
    // The port can be set only while the pulse output is switched on.
    static_cast<QComboBox*>(page.GetDlgItem(2013))->setCurrentIndex(1);
    EXPECT_TRUE(spin->isEnabled());
    // The spin holds a plain number and shows it in octal: one step up from 7 is 8, shown as 10.
    spin->setValue(7);
    spin->stepUp();
    EXPECT_EQ(edit->text(), u"10"_qs);
    spin->stepDown();
    EXPECT_EQ(edit->text(), u"7"_qs);
    spin->setValue(0177);
    spin->stepUp();
    EXPECT_EQ(edit->text(), u"0"_qs); // wraps to the other end
    spin->stepDown();
    EXPECT_EQ(edit->text(), u"177"_qs);

    // Reading stops at the first character that is no octal digit: "18" gives 1, "5x" gives 5 and
    // an empty text 0. "200" is 128, above the limit, and is cut to 0177.
    const std::pair<QString, quint32> cases[] = {
        {u"17"_qs, 017}, {u"200"_qs, 0177}, {u"18"_qs, 01}, {u""_qs, 0}, {u"5x"_qs, 5}};
    for (const auto& [typed, port] : cases) {
        SCOPED_TRACE(typed.toStdString());
        edit->setText(typed);
        tagTPIDGuideData record;
        ASSERT_TRUE(page.Collect(&record));
        EXPECT_EQ(record.nPulsePort, port);
    }
}

TEST_F(TPIDTest, OptionsEnableTheirValuesAndPagesShowTheRegisters) {
    tagTPIDGuideData record;
    // D, S1, S2 and S3 again, so the table starts at D100 and its second register, the control
    // word, is D101.
    record.addresses = {146, 7, 8, 100};
    COptionPage1 options;
    options.SetRecord(&record);
    options.show();
    auto* engineering = static_cast<QComboBox*>(options.GetDlgItem(17083));
    EXPECT_FALSE(options.GetDlgItem(2017)->isEnabled());
    // The engineering switch controls 2017 and 2021 but not 2020, and switching it off must
    // disable them again.
    engineering->setCurrentIndex(1);
    EXPECT_TRUE(options.GetDlgItem(2017)->isEnabled());
    EXPECT_TRUE(options.GetDlgItem(2021)->isEnabled());
    EXPECT_FALSE(options.GetDlgItem(2020)->isEnabled());
    engineering->setCurrentIndex(0);
    EXPECT_FALSE(options.GetDlgItem(2017)->isEnabled());
    // The switch is shown as a bit of the control word, register 100 + 1, bit 1; the other edit
    // shows the register at 100 + 10.
    EXPECT_EQ(static_cast<QLineEdit*>(options.GetDlgItem(2015))->text(), u"D101.1"_qs);
    EXPECT_EQ(static_cast<QLineEdit*>(options.GetDlgItem(2019))->text(), u"D110"_qs);

    CAddrValuePage values;
    values.SetRecord(&record);
    values.show();
    // On this page the register names end in a space. D7 is S1, D100 the table start and D104 the
    // register at offset 4.
    EXPECT_EQ(static_cast<QLineEdit*>(values.GetDlgItem(17074))->text(), u"D7 "_qs);
    EXPECT_EQ(static_cast<QLineEdit*>(values.GetDlgItem(17073))->text(), u"D100 "_qs);
    EXPECT_EQ(static_cast<QLineEdit*>(values.GetDlgItem(2002))->text(), u"D104 "_qs);
    // The arrow keys step a value as its up-down does, wrapping at the ends.
    auto* sampling = static_cast<QLineEdit*>(values.GetDlgItem(17060));
    QTest::keyClick(sampling, Qt::Key_Up);
    EXPECT_EQ(sampling->text(), u"4"_qs);
    // The range is 1 to 100, so a step down from 1 lands on 100.
    sampling->setText(u"1"_qs);
    QTest::keyClick(sampling, Qt::Key_Down);
    EXPECT_EQ(sampling->text(), u"100"_qs);
    // Outside the exchange's range the page stays.
    BoxRecorder boxes;
    // 101 is one past the upper end: the exchange reports it in a single box and returns false.
    static_cast<QLineEdit*>(values.GetDlgItem(17060))->setText(u"101"_qs);
    EXPECT_FALSE(values.UpdateData(true));
    EXPECT_EQ(boxes.keys.size(), 1);

    COptionPage3 switches(0, 177);
    switches.SetRecord(&record);
    switches.show();
    // Bits 14 and 12 are the ones ControlWord sets for the proportional and derivative switches,
    // so the page and the generator must agree on them. Id 2019 is a different control here than
    // on the first options page.
    EXPECT_EQ(static_cast<QLineEdit*>(switches.GetDlgItem(2016))->text(), u"D101.14"_qs);
    EXPECT_EQ(static_cast<QLineEdit*>(switches.GetDlgItem(2019))->text(), u"D101.12"_qs);
}

} // namespace
