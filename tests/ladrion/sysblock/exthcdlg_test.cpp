// The high-speed counter module dialog on a rack module record and on slot modules built here: what each
// close stores, the stored codes without an item, the automatic assignment over the whole operand table,
// the variables offered, and the start parameters of each channel.

#include "moduledialogfixture.h"

#include "ladrion/shell/operandcheck.h"
#include "ladrion/sysblock/exthcdlg.h"
#include "ladrion/sysblock/extwtdlg.h"
#include "ladrion/sysblock/moduledialogs.h"
#include "ladrion/sysblock/moduleoperands.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/widgets/buttondlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace {

// A rack module whose eight entries all differ: entries 2 to 7 must come back byte for byte.
SpecModal CounterRack() {
    SpecModal rack(u"HC2"_qs);
    rack.nKind = 35;
    // In the mode byte A the low bits are the counter type, 0x10 the direction and 0x20 the input
    // type; channel 1 gets 0x26, which is type 6 with input type 1.
    for (size_t i = 0; i < kSpecChannels; ++i) {
        rack.A[i] = quint8(0x25 + i); // channel 0: type 5, input type 1
        rack.B[i] = quint8(i);
        // Counts down so that channel 0 holds 15, the code that the input lists show as their last
        // item.
        rack.C[i] = quint8(15 - i);
        rack.F[i] = quint8(i % 5);
        rack.G[i] = quint8(i % 3);
        // All word arrays get the same row of values: 0x7F for channel 0, 227 or 0xE3 for channel
        // 1, and so on.
        for (auto& w : rack.W)
            w[i] = quint16(0x7F + 100 * i);
        for (auto& v : rack.V)
            v[i] = qint32(-1000 - int(i));
        // X0 to X7 are element addresses, so they must never turn up among the variables offered.
        for (auto& r : rack.R)
            r[i] = u"X%1"_qs.arg(i);
    }
    rack.strElem = {u"D10"_qs, u"D11"_qs, u"D12"_qs, u"M1"_qs, u"M2"_qs};
    return rack;
}

// Parameter k of channel c (sub-index c + 1) at the slot's object offset, high bits carrying noise that
// the dialog must drop.
tagStartParam CounterParam(int k, int sub, quint32 value) {
    tagStartParam param;
    // For k = 10 this gives 0x880A, the last parameter of the channel. A negative k is allowed and
    // leaves the range: -0x1000 + 5 gives 0x7805.
    param.wIndex = quint16(0x8800 + k);
    param.bySub = quint8(sub);
    param.dwValue = value;
    return param;
}

class ExtHcDlgTest : public ModuleDialogFixture {
protected:
    void SetUp() override {
        ModuleDialogFixture::SetUp();
        OpenProject("MR740");
        // Stands in for the dialog that defines new variables: it only notes what it is offered
        // and returns false, so no window opens and a test can read the list afterwards.
        m_previous =
            SetDefineVariableDialog([this](const tagDefineVarRequest& request, CCustomVarData&, QString&) {
                offered.append(request.operands);
                return false;
            });
    }
    void TearDown() override {
        SetDefineVariableDialog(m_previous);
        ModuleDialogFixture::TearDown();
    }
    // The dialog takes a slot module or a rack module, and these helpers pass null for the other.
    // It writes into the caller's object on closing, so a test reads its results from that same
    // object.
    CExtHcDlg& ShowRack(SpecModal& rack) { return Show<CExtHcDlg>(nullptr, &rack); }
    CExtHcDlg& ShowSlot(tagEtherCATModule& slot) { return Show<CExtHcDlg>(&slot, nullptr); }
    int Item(int id) { return Ctl<QComboBox>(id)->currentIndex(); }

    QList<tagPdoObject> offered;
    DefineVariableDialog m_previous;
};

TEST_F(ExtHcDlgTest, RackModuleShowsTwoChannelsAndStoresOnlyTheirEntries) {
    SpecModal rack = CounterRack();
    const SpecModal before = rack;
    ShowRack(rack);
    EXPECT_EQ(Dialog()->windowTitle(), u"HC2"_qs) << "a name without a text shows itself";
    // Controls of channel c have the id of channel 0 plus 1000 * c; a group at 1000 and none at
    // 2000 therefore means exactly two channels.
    ASSERT_NE(Ctl<QGroupBox>(1000 + CExtModuleDlg::IDC_CHANNEL_GROUP), nullptr);
    EXPECT_EQ(Ctl<QGroupBox>(2000 + CExtModuleDlg::IDC_CHANNEL_GROUP), nullptr);
    EXPECT_EQ(Ctl<QGroupBox>(1000 + CExtModuleDlg::IDC_CHANNEL_GROUP)->title(),
              platform::FormatText(Text("0"), 1));
    EXPECT_EQ(Item(CExtHcDlg::IDC_COUNTER_TYPE), 5);
    EXPECT_EQ(Item(CExtHcDlg::IDC_INPUT_TYPE), 1);
    EXPECT_EQ(TextOf(1000 + CExtHcDlg::IDC_COUNTER_MAX), u"-1001"_qs);
    EXPECT_EQ(TextOf(1000 + 2346), u"X1"_qs) << "channel 1's control word operand";
    EXPECT_TRUE(Ctl<QLabel>(2413)->text().startsWith(platform::FormatText(Text("1118"), 0)));
    EXPECT_TRUE(Ctl<QLabel>(2404)->text().endsWith(u" DINT(D,R,W,Var)"_qs));

    Click(1000 + CExtHcDlg::IDC_FAULT_FIRST + 1); // channel 1: differential input A on
    // These texts are converted only on closing, and none is refused: 70000 wraps to 70000 - 65536
    // = 4464, "abc" becomes 0, -1 becomes 65535, and the long negative number stops at the lowest
    // qint32.
    Type(1000 + CExtHcDlg::IDC_DIFF_FILTER, u"70000"_qs);
    Type(CExtHcDlg::IDC_DIGITAL_FILTER, u"abc"_qs);
    Type(CExtHcDlg::IDC_COMPARE_WIDTH, u"-1"_qs);
    Type(CExtHcDlg::IDC_COUNTER_MIN, u" -99999999999"_qs);
    Pick(1000 + CExtHcDlg::IDC_DIRECTION, 1);
    PressBar();
    ASSERT_TRUE(Accepted());

    // Channel 0: faults 0x7F keep only the five boxes' bits; the mode byte is rebuilt.
    EXPECT_EQ(rack.W[2][0], 0x3D);
    // The five boxes own the bits 0x01, 0x04, 0x08, 0x10 and 0x20, together 0x3D. Here 0xE3 & 0x3D
    // leaves 0x21, and the clicked box makes it 0x25.
    EXPECT_EQ(rack.W[2][1], 0x25) << "0xE3 keeps 0x01 and 0x20, the click added 0x04";
    EXPECT_EQ(rack.A[0], 0x25);
    EXPECT_EQ(rack.A[1], 0x26 - 0x20 + 0x10 + 0x20) << "type 6, direction 1, input type 1";
    EXPECT_EQ(rack.W[3][1], 4464);
    EXPECT_EQ(rack.W[4][0], 0);
    EXPECT_EQ(rack.W[0][0], 65535);
    EXPECT_EQ(rack.V[5][0], std::numeric_limits<qint32>::min());
    EXPECT_EQ(rack.B[1], 1);
    EXPECT_EQ(rack.C[0], 15) << "code 15 shows the last item and stays 15";
    EXPECT_EQ(rack.strElem[3], u"M1"_qs) << "the fourth and fifth module names are not the dialog's";
    // The dialog shows two channels, but the record has room for eight; closing must not touch the
    // rest.
    for (size_t i = 2; i < kSpecChannels; ++i) {
        EXPECT_EQ(rack.A[i], before.A[i]);
        EXPECT_EQ(rack.B[i], before.B[i]);
        EXPECT_EQ(rack.C[i], before.C[i]);
        EXPECT_EQ(rack.F[i], before.F[i]);
        EXPECT_EQ(rack.G[i], before.G[i]);
        for (size_t w = 0; w < rack.W.size(); ++w)
            EXPECT_EQ(rack.W[w][i], before.W[w][i]);
        for (size_t v = 0; v < rack.V.size(); ++v)
            EXPECT_EQ(rack.V[v][i], before.V[v][i]);
        for (size_t r = 0; r < rack.R.size(); ++r)
            EXPECT_EQ(rack.R[r][i], before.R[r][i]);
    }
    EXPECT_TRUE(offered.isEmpty()) << "element addresses are never offered";
}

TEST_F(ExtHcDlgTest, StoredCodesWithoutAnItemShowTheFirstAndStoreZero) {
    // Input codes 0 to 5 sit at their own index and item 6 is stored as 15. Code 6 therefore shows
    // item 6 and comes back as 15, while 7 and 14 have no item and come back as 0. A mode byte of
    // 0xC3 keeps its type 3 and loses the two top bits.
    const struct {
        quint8 mode;
        quint8 din;
        int typeItem;
        int dinItem;
        quint8 storedMode;
        quint8 storedDin;
    } cases[] = {
        {0x07, 0, 0, 0, 0x00, 0}, {0x0F, 5, 0, 5, 0x00, 5},  {0x36, 6, 6, 6, 0x36, 15},
        {0xC3, 7, 3, 0, 0x03, 0}, {0x01, 14, 1, 0, 0x01, 0}, {0x02, 15, 2, 6, 0x02, 15},
    };
    for (const auto& c : cases) {
        SpecModal rack = CounterRack();
        rack.A[0] = c.mode;
        rack.B[0] = c.din;
        rack.F[0] = 9;
        ShowRack(rack);
        EXPECT_EQ(Item(CExtHcDlg::IDC_COUNTER_TYPE), c.typeItem) << int(c.mode);
        EXPECT_EQ(Item(CExtHcDlg::IDC_DIN0), c.dinItem) << int(c.din);
        EXPECT_EQ(Item(CExtHcDlg::IDC_DOUT0), 0);
        // Escape is an accepting close in this dialog, so it also writes the replaced codes into
        // the record.
        QTest::keyClick(Dialog(), Qt::Key_Escape);
        ASSERT_TRUE(Accepted());
        EXPECT_EQ(rack.A[0], c.storedMode) << int(c.mode);
        EXPECT_EQ(rack.B[0], c.storedDin) << int(c.din);
        EXPECT_EQ(rack.F[0], 0);
    }
}

TEST_F(ExtHcDlgTest, AutomaticAssignmentFollowsTheOperandTable) {
    SpecModal rack = CounterRack();
    const SpecModal before = rack;
    CExtHcDlg& dialog = ShowRack(rack);
    // Typed in lower case to show that the assignment also rewrites the start address itself.
    Type(2338, u"r10"_qs);
    Press(Dialog(), CExtModuleDlg::IDC_AUTO_ASSIGN);
    EXPECT_EQ(TextOf(2338), u"R10"_qs);
    EXPECT_EQ(TextOf(2339), u"R11"_qs);
    EXPECT_EQ(TextOf(2340), u"R12"_qs);
    // The three module words come first, then 25 words for each channel. Channel 1 thus begins at
    // 10 + 3 + 25 = R38, and each operand adds its own word offset.
    for (int c = 0; c < dialog.ChannelCount(); ++c)
        for (const tagModuleOperand& op : kCounterOperands)
            EXPECT_EQ(TextOf(op.editId + 1000 * c), u"R%1"_qs.arg(10 + 3 + 25 * c + op.wordOffset))
                << op.editId << " channel " << c;
    EXPECT_EQ(rack.R, before.R) << "only the edits change until the dialog closes";
    EXPECT_EQ(rack.strElem, before.strElem);

    Type(2338, u"D100"_qs);
    Press(Dialog(), CExtModuleDlg::IDC_AUTO_ASSIGN);
    EXPECT_EQ(TextOf(2346), u"D103"_qs);
    EXPECT_EQ(TextOf(3346), u"D128"_qs);
    // The operand with word offset 23 in channel 1: 100 + 3 + 25 + 23 = 151.
    EXPECT_EQ(TextOf(3362), u"D151"_qs);
    // An unsuitable start changes none of the other edits, so they still show the run from D100.
    for (const char* start : {"X0", "M5", "abc"}) {
        Type(2338, QString::fromLatin1(start));
        Press(Dialog(), CExtModuleDlg::IDC_AUTO_ASSIGN);
        EXPECT_EQ(TextOf(2339), u"D101"_qs) << start;
        EXPECT_EQ(TextOf(3362), u"D151"_qs) << start;
    }
    // An empty start counts as D0, which puts the last checked operand at 0 + 3 + 25 + 23 = D51.
    Type(2338, QString());
    Press(Dialog(), CExtModuleDlg::IDC_AUTO_ASSIGN);
    EXPECT_EQ(TextOf(2338), u"D0"_qs);
    EXPECT_EQ(TextOf(3362), u"D51"_qs);
    QTest::keyClick(Dialog(), Qt::Key_Escape);
    EXPECT_EQ(rack.strElem[0], u"D0"_qs);
    // The row in R is the edit's distance from 2346: edit 3362 is 2362 in channel 1, hence row 16.
    EXPECT_EQ(rack.R[16][1], u"D51"_qs);
}

TEST_F(ExtHcDlgTest, NewVariableNamesAreOfferedWithTheirTypesOnlyForARackModule) {
    SpecModal rack = CounterRack();
    ShowRack(rack);
    Type(2348, u" preset1 "_qs);    // DINT
    Type(3346, u"preset1"_qs);      // the same name in an INT field
    Type(2346, u"ctrl0"_qs);        // INT
    Type(2339, u"D100"_qs);         // an element address
    Type(2340, u"version_word"_qs); // module level: INT
    PressBar();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(rack.R[2][0], u"preset1"_qs) << "stored trimmed";
    QStringList names;
    QList<quint32> types;
    for (const tagPdoObject& op : offered) {
        names << op.strText;
        types << op.dwType;
    }
    // The same new name in two fields is offered once (the collection keeps a name a single time).
    EXPECT_EQ(names, (QStringList{u"version_word"_qs, u"ctrl0"_qs, u"preset1"_qs}));
    // Type 4 is INT and 16 is DINT. The name preset1 keeps the DINT of channel 0, where it is met
    // first, and not the INT of the field in channel 1.
    EXPECT_EQ(types, (QList<quint32>{4, 4, 16}));

    offered.clear();
    tagEtherCATModule slot;
    slot.strName = u"HC2_1"_qs;
    slot.SetChannelCount(1);
    CExtHcDlg& dialog = ShowSlot(slot);
    EXPECT_EQ(Dialog()->windowTitle(), u"HC2_1"_qs);
    // A slot module has no operands: the channel's operand controls are hidden, while those at
    // module level stay in place but are disabled.
    for (const tagModuleOperand& op : kCounterOperands) {
        EXPECT_FALSE(Ctl<QWidget>(op.editId)->isVisible()) << op.editId;
        EXPECT_FALSE(Ctl<QWidget>(op.labelId)->isVisible()) << op.labelId;
    }
    for (int id : {2338, 2339, 2340, int(CExtModuleDlg::IDC_AUTO_ASSIGN)})
        EXPECT_FALSE(Ctl<QWidget>(id)->isEnabled()) << id;
    auto* group = Ctl<QGroupBox>(CExtModuleDlg::IDC_CHANNEL_GROUP);
    // The channel group is shortened to end 10 pixels below the counter maximum, where the hidden
    // operand rows would have followed.
    EXPECT_EQ(group->geometry().bottom() + 1, Ctl(CExtHcDlg::IDC_COUNTER_MAX)->geometry().bottom() + 1 + 10);
    EXPECT_LT(dialog.m_rcClient.height() - group->geometry().bottom(), 30)
        << "the design lost the operand rows";
    Type(2341, u"name_in_a_number"_qs);
    PressBar();
    EXPECT_TRUE(offered.isEmpty());
}

TEST_F(ExtHcDlgTest, SlotModuleChannelsReadAndWriteTheirStartParameters) {
    tagEtherCATModule slot;
    slot.strName = u"HC3_2"_qs;
    slot.SetChannelCount(3);
    // Per parameter: a value with noise above its width, what the dialog keeps of it.
    const std::array<std::pair<quint32, quint32>, CExtHcDlg::PARAM_COUNT> values{{
        {0xAB000012, 0x12},       // type 2, direction 1
        {0xAB0003E8, 1000},       // differential filter
        {0xAB0007D0, 2000},       // digital filter
        {0xAB000002, 2},          // DIN0
        {0xAB00000F, 15},         // DIN1
        {0xAB000003, 3},          // DOUT0
        {0xAB000001, 1},          // DOUT0 on error
        {0xAB000064, 100},        // compare width
        {0xAB00FF7F, 0x3D},       // faults: only the five boxes' bits
        {0xFFFFFFFB, 0xFFFFFFFB}, // maximum -5
        {12345, 12345},           // minimum
    }};
    // The differential filter gets the channel number added, giving 1000, 1001 and 1002, so that
    // channels mixed up by the dialog would be noticed.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < CExtHcDlg::PARAM_COUNT; ++k)
            slot.lstStartParam << CounterParam(k, c + 1, values[size_t(k)].first + (k == 1 ? quint32(c) : 0));
    // Left alone: sub-index 0, a sub-index above the channel count, masked indexes outside 0x8000 to 0x800A.
    const QList<tagStartParam> strangers{CounterParam(5, 0, 0xDEAD), CounterParam(5, 4, 0xDEAD),
                                         CounterParam(11, 1, 0xDEAD), CounterParam(-0x1000 + 5, 1, 0xDEAD)};
    slot.lstStartParam << strangers;
    const qsizetype count = slot.lstStartParam.size();

    ShowSlot(slot);
    ASSERT_NE(Ctl<QGroupBox>(2000 + CExtModuleDlg::IDC_CHANNEL_GROUP), nullptr);
    EXPECT_EQ(Ctl<QGroupBox>(3000 + CExtModuleDlg::IDC_CHANNEL_GROUP), nullptr);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(Item(1000 * c + CExtHcDlg::IDC_COUNTER_TYPE), 2);
        EXPECT_EQ(Item(1000 * c + CExtHcDlg::IDC_DIRECTION), 1);
        EXPECT_EQ(TextOf(1000 * c + CExtHcDlg::IDC_DIFF_FILTER), QString::number(1000 + c));
        // Code 15 is shown as item 6, the last in the list.
        EXPECT_EQ(Item(1000 * c + CExtHcDlg::IDC_DIN1), 6);
        EXPECT_EQ(TextOf(1000 * c + CExtHcDlg::IDC_COUNTER_MAX), u"-5"_qs);
        if (c > 0) {
            EXPECT_EQ(Ctl<QWidget>(1000 * c + 2346), nullptr) << "no operand copies for a slot module";
        }
    }
    Pick(2000 + CExtHcDlg::IDC_DOUT0, 4);
    Dialog()->close(); // the close box
    ASSERT_TRUE(Accepted());
    ASSERT_EQ(slot.lstStartParam.size(), count) << "nothing added or removed";
    // The parameters were appended channel by channel, so number k of channel c stands at c *
    // PARAM_COUNT + k, with the strangers after them all.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < CExtHcDlg::PARAM_COUNT; ++k) {
            quint32 expected = values[size_t(k)].second + (k == 1 ? quint32(c) : 0);
            // The one value picked by hand; everywhere else only the noise above the parameter's
            // width may disappear.
            if (k == CExtHcDlg::PARAM_DOUT0 && c == 2)
                expected = 4;
            EXPECT_EQ(slot.lstStartParam[c * CExtHcDlg::PARAM_COUNT + k].dwValue, expected)
                << "channel " << c << " No. " << k;
        }
    EXPECT_EQ(slot.lstStartParam.mid(count - strangers.size()), strangers);
}

TEST_F(ExtHcDlgTest, EscapeTheCloseBoxAndTheBarStoreAlike) {
    QList<SpecModal> results;
    for (int way = 0; way < 3; ++way) {
        SpecModal rack = CounterRack();
        ShowRack(rack);
        Click(CExtHcDlg::IDC_FAULT_FIRST + 4);
        Pick(1000 + CExtHcDlg::IDC_DOUT0_ERROR, 2);
        Type(1000 + CExtHcDlg::IDC_COUNTER_MAX, u"77"_qs);
        Type(2352, u"D500"_qs);
        // The key goes to an edit and not to the dialog, so Escape must also work while the person
        // is typing.
        if (way == 0)
            QTest::keyClick(Ctl(2352), Qt::Key_Escape);
        else if (way == 1)
            Dialog()->close();
        else
            PressBar();
        ASSERT_TRUE(Accepted()) << way;
        EXPECT_EQ(Dialog()->findChild<CButtonDlg*>(), nullptr) << "the bar went with the dialog";
        // Copied only after the close, because the record receives the edits at that moment.
        results << rack;
    }
    EXPECT_EQ(results[0].G[1], 2);
    EXPECT_EQ(results[0].V[4][1], 77);
    EXPECT_EQ(results[0].R[6][0], u"D500"_qs);
    // The first result was checked against fixed values above; comparing the others with it shows
    // that the three ways agree.
    for (const SpecModal& r : results) {
        EXPECT_EQ(r.A, results[0].A);
        EXPECT_EQ(r.G, results[0].G);
        EXPECT_EQ(r.W, results[0].W);
        EXPECT_EQ(r.V, results[0].V);
        EXPECT_EQ(r.R, results[0].R);
    }
    // Enter is swallowed: the dialog stays.
    SpecModal rack = CounterRack();
    ShowRack(rack);
    QTest::keyClick(Ctl(2341), Qt::Key_Return);
    EXPECT_TRUE(Dialog()->isVisible());
}

TEST_F(ExtHcDlgTest, WithoutARecordNothingIsShown) {
    // No handler is prepared for a modal window, so DoModal() has to return by itself, without
    // entering its loop.
    CExtHcDlg dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDCANCEL);
}

} // namespace

namespace {

TEST_F(ExtHcDlgTest, TheRackRunsTheCounterAndWeighingDialogsModallyOnItsRecord) {
    SpecModal counter = CounterRack();
    AnswerNextModal([](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CExtHcDlg*>(dialog), nullptr);
        Control<QLineEdit>(dialog, 2338)->setText(u"D300"_qs);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Escape and the close box both end in IDOK here, in line with the dialogs storing on every
    // close.
    EXPECT_EQ(RunExtModuleDialog(counter), CScrollDialog::IDOK);
    EXPECT_EQ(counter.strElem[0], u"D300"_qs) << "edited in place";

    SpecModal weighing(u"WT2"_qs);
    weighing.nKind = 34;
    AnswerNextModal([](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CExtWtDlg*>(dialog), nullptr);
        dialog->close();
    });
    EXPECT_EQ(RunExtModuleDialog(weighing), CScrollDialog::IDOK);
    EXPECT_EQ(weighing.byLayout1, 0) << "the unknown rate code was stored as 1 ms";

    SpecModal digital(u"MR-16X"_qs);
    // Kinds 35 and 34 lead to the counter and weighing dialogs; for kind 20 no window opens and
    // the call reports a cancel.
    digital.nKind = 20;
    EXPECT_EQ(RunExtModuleDialog(digital), CScrollDialog::IDCANCEL);
}

TEST_F(ExtHcDlgTest, ShownAgainTheDialogFillsItsListsAfresh) {
    SpecModal rack = CounterRack();
    // One object is shown twice, unlike in the other tests, where Show() is called for each run.
    CExtHcDlg dialog(nullptr, &rack);
    for (int run = 0; run < 2; ++run) {
        AnswerNextModal([run](QWidget* shown) {
            // Lists that were filled again without being emptied would hold 14 items in the second
            // run; likewise a bar left over from the first run would make two.
            EXPECT_EQ(Control<QComboBox>(shown, CExtHcDlg::IDC_DIN0)->count(), 7) << run;
            EXPECT_EQ(Control<QComboBox>(shown, 1000 + CExtHcDlg::IDC_DIN0)->count(), 7) << run;
            EXPECT_EQ(shown->findChildren<CButtonDlg*>().size(), 1) << run;
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDOK) << run;
    }
}

} // namespace
