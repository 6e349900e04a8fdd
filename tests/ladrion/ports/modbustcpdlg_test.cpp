// The Modbus TCP connections dialog on the system block's record: the refusals that leave the record as
// it was, the rows a model offers, and a link table edited through "…".

#include "mbslaveprocess.h"
#include "modbuslinkrunner.h"
#include "portfixture.h"
#include "widgetdriver.h"

#include "ladrion/ports/modbustcpdlg.h"
#include "ladrion/ports/modlinkdlg.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "platform/formatter.h"

#include <modbus/modbus.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace modlink;

// Drives the dialog on the live system block record, so tests can compare the record before and
// after OK or Cancel. Connections are numbered from 1 in the helpers, while the record's arrays
// and the control ids count from 0.
class ModbusTcpDlgTest : public PortFixture {
protected:
    using Dlg = CModbusTcpDlg;
    void SetUp() override {
        PortFixture::SetUp();
        model.progLimit.MaxPID = 8;
        UseModel({{"EthernetSurport", 16}});
    }
    tagModbusTcpCfg& Record() { return Info().ModbusTcpSetting; }
    Dlg& Open(int shown = 16) { return Show(std::make_unique<Dlg>(Record(), shown, &model)); }
    // Ticks the box before filling the row, because a cleared box disables its address and port.
    // The box is clicked only when it is clear, since a second click would clear it again. The
    // address must have four octets.
    void Use(int connection, const char* address, int port) {
        QCheckBox* box = Ctl<QCheckBox>(Dlg::IDC_USED + connection - 1);
        if (!box->isChecked())
            Click(Dlg::IDC_USED + connection - 1);
        CIPAddressCtrl* ip = Ctl<CIPAddressCtrl>(Dlg::IDC_ADDRESS + connection - 1);
        const QStringList octets = QString::fromLatin1(address).split(u'.');
        for (int i = 0; i < 4; ++i)
            ip->Field(i)->setText(octets[i]);
        Type(Dlg::IDC_PORT + connection - 1, QString::number(port));
    }
    // One default entry is enough for the connection to count as having a table.
    static void GiveTable(tagModbusTcpCfg& record, int connection) {
        record.links[size_t(connection - 1)].Add(std::make_unique<CMODLINKItem>());
    }
};

TEST_F(ModbusTcpDlgTest, EachColumnIsHeadedByWhatItHolds) {
    Open();
    // The first column holds the connections' boxes: no station is edited here.
    const QString first = Ctl<QLabel>(2388)->text();
    EXPECT_EQ(first, Text("3997504"));
    EXPECT_FALSE(first.contains(u"Station"_qs));
    EXPECT_EQ(Ctl<QCheckBox>(Dlg::IDC_USED)->text(), platform::FormatText(Text("559"), 1));
    EXPECT_EQ(Ctl<QLabel>(2389)->text(), Text("556"));
    EXPECT_EQ(Ctl<QLabel>(2391)->text(), Text("558"));
}

TEST_F(ModbusTcpDlgTest, UsedConnectionsNeedATableAndTheirOwnAddressAndPort) {
    // Only connections 2 and 5 get tables, so that connection 3 can later be refused for lacking
    // one.
    GiveTable(Record(), 2);
    GiveTable(Record(), 5);
    // A copy, not a reference, so it keeps the values from before the dialog.
    const tagModbusTcpCfg before = Record();
    Open();
    Use(2, "192.168.1.20", 502);
    Use(5, "192.168.1.20", 502);
    MarkBoxes();
    // The answer has to be prepared first, as the message box opens and closes inside PressOk.
    ExpectBox();
    PressOk();
    EXPECT_FALSE(Accepted());
    EXPECT_EQ(Boxes(), QStringList{u"210825"_qs});
    // The message names both connections that share an address and port.
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210825"), 2, 5));
    EXPECT_EQ(Record().wUsed, before.wUsed);

    // The same address with another port is allowed, so this ends the conflict between 2 and 5.
    Type(Dlg::IDC_PORT + 4, u"503"_qs);
    // The port equals connection 2's but the address differs, so the missing table is the only
    // reason left for a refusal.
    Use(3, "10.0.0.1", 502);
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().back(), u"210826"_qs) << "connection 3 has no table";
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210826"), 3));
    Click(Dlg::IDC_USED + 2); // an unused connection with an empty table passes

    // One more than 65535, the highest port a 16-bit number can hold.
    Type(Dlg::IDC_PORT + 4, u"65536"_qs);
    ExpectBox();
    PressOk();
    EXPECT_FALSE(Accepted());
    // A refused OK writes nothing, not even the rows that were valid.
    EXPECT_EQ(Record().wPort, before.wPort);

    Type(Dlg::IDC_PORT + 4, u"503"_qs);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Record().wUsed[1], 1);
    EXPECT_EQ(Record().wUsed[2], 0);
    // Index 4 is connection 5.
    EXPECT_EQ(Record().wPort[4], 503);
    EXPECT_EQ(Record().byIp[4], (std::array<quint8, 4>{192, 168, 1, 20})) << "first octet first";
}

TEST_F(ModbusTcpDlgTest, HiddenRowsAreWrittenBackUnchanged) {
    // Connection 10 is in use but lies beyond the four rows the dialog is going to show.
    Record().wUsed[9] = 1;
    Record().byIp[9] = {10, 1, 2, 3};
    Record().wPort[9] = 1502;
    // Without a table the used connection would be refused on OK, hidden or not.
    GiveTable(Record(), 10);
    Open(4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Ctl<QCheckBox>(Dlg::IDC_USED + i)->isVisibleTo(Dialog()), i < 4) << i;
    // The hidden row still follows its own ticked box, while the visible first row is disabled by
    // its cleared one.
    EXPECT_TRUE(Ctl<CIPAddressCtrl>(Dlg::IDC_ADDRESS + 9)->isEnabled());
    EXPECT_FALSE(Ctl(Dlg::IDC_PORT)->isEnabled()) << "a cleared box disables its row";
    EXPECT_FALSE(Ctl<QPushButton>(Dlg::IDC_LINKS)->isEnabled());
    EXPECT_FALSE(Ctl<CIPAddressCtrl>(Dlg::IDC_ADDRESS)->isEnabled());
    Click(Dlg::IDC_USED);
    EXPECT_TRUE(Ctl<QPushButton>(Dlg::IDC_LINKS)->isEnabled());
    // Clears the box again; connection 1 has no table, so leaving it ticked would make OK refuse.
    Click(Dlg::IDC_USED);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Record().wUsed[9], 1);
    EXPECT_EQ(Record().byIp[9], (std::array<quint8, 4>{10, 1, 2, 3}));
    EXPECT_EQ(Record().wPort[9], 1502);
}

TEST_F(ModbusTcpDlgTest, LinkTableEditedThenCancelStaysAndMarksTheProject) {
    RegisterModbusTcpDialog();
    // Reset so that the flag checked at the end can only come from what happens in the dialogs.
    centre.SetModified(false);
    bool linkShown = false;
    AnswerNextModal([&](QWidget* tcp) {
        Control<QCheckBox>(tcp, Dlg::IDC_USED)->click();
        // The handler for the inner dialog is set before its button is pressed, because that press
        // does not return until the link dialog is closed.
        AnswerNextModal([&](QWidget* links) {
            linkShown = true;
            EXPECT_EQ(links->windowTitle(), Text("210905"));
            Press(links, CMOD_MBCLinkDlg::IDC_ADD);
            Press(links, 1);
        });
        Press(tcp, Dlg::IDC_LINKS);
        Press(tcp, 2);
    });
    TreeDialogRequest request(TreeDialog::ModbusTcp);
    request.settings = &Info();
    EXPECT_EQ(OpenTreeDialog(request), platform::IDCANCEL);
    EXPECT_TRUE(linkShown);
    EXPECT_EQ(Record().links[0].GetSize(), 1) << "the table stays after Cancel";
    // The tick was made in the connections dialog and is dropped by Cancel. The link table was
    // already written when its own dialog was accepted, so the two end differently.
    EXPECT_EQ(Record().wUsed[0], 0);
    EXPECT_TRUE(centre.IsModified()) << "and the project knows it";
    // Takes the registration back, so tests that follow in the same process do not find this
    // dialog.
    RegisterTreeDialog(TreeDialog::ModbusTcp, {});
}

// The records the dialogs write are requests a real slave answers: the link runner plays the controller
// against the libmodbus slave, whose register i holds i.
TEST_F(ModbusTcpDlgTest, StoredConnectionRunsAgainstARealSlave) {
    LibmodbusSlave slave({u"tcp"_qs});
    ASSERT_TRUE(slave.Ready());
    Open();
    Use(1, "127.0.0.1", slave.Port());
    AnswerNextModal([&](QWidget* dialog) {
        auto* grid = Control<CVSFlexGrid>(dialog, CMOD_MBCLinkDlg::IDC_GRID);
        Control<QRadioButton>(dialog, CMOD_MBCLinkDlg::IDC_DECIMAL)->click();
        Press(dialog, CMOD_MBCLinkDlg::IDC_ADD);
        Press(dialog, CMOD_MBCLinkDlg::IDC_ADD);
        // The row keeps its default remote address. The values 2000 to 2009 expected in D300 to
        // D309 further down show that it starts at 2000.
        KeyIntoCell(*grid, 1, ColCount, u"10"_qs);
        KeyIntoCell(*grid, 1, ColLocal, u"D300"_qs);
        // Function 16 writes, so here the local registers D310 to D313 are the source and the
        // slave's 2500 to 2503 the target.
        EditCellText(*grid, 2, ColFunction, FunctionText(16));
        KeyIntoCell(*grid, 2, ColRemote, u"2500"_qs);
        KeyIntoCell(*grid, 2, ColCount, u"4"_qs);
        KeyIntoCell(*grid, 2, ColLocal, u"D310"_qs);
        // Function 4 carries at most what a reply holds.
        Press(dialog, CMOD_MBCLinkDlg::IDC_ADD);
        EditCellText(*grid, 3, ColFunction, FunctionText(4));
        ExpectBox();
        KeyIntoCell(*grid, 3, ColCount, u"121"_qs);
        EXPECT_EQ(Dialogs().Keys().back(), u"210315"_qs);
        // Removes the trial row, so that two entries are left to run.
        grid->Select(3, 1);
        Press(dialog, CMOD_MBCLinkDlg::IDC_DELETE);
        Press(dialog, 1);
        EXPECT_FALSE(dialog->isVisible());
    });
    Click(Dlg::IDC_LINKS);
    PressOk();
    ASSERT_TRUE(Accepted());

    // Only the source of the write is filled in; D300 to D309 appear in the image through the
    // read.
    modbuslink::RegisterImage image;
    for (int i = 0; i < 4; ++i)
        image[u"D%1"_qs.arg(310 + i)] = quint16(0xA000 + i);
    const auto results = modbuslink::RunLinks(Record(), image);
    ASSERT_EQ(results.size(), 2u);
    for (const auto& result : results)
        EXPECT_EQ(result.kind, modbuslink::EntryResult::Done) << result.entry << ' ' << result.exception;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(image.value(u"D%1"_qs.arg(300 + i)), 2000 + i) << i;

    // Reads the slave through a connection of its own, so the check of the written values does not
    // depend on the link runner.
    modbus_t* client = modbus_new_tcp("127.0.0.1", slave.Port());
    ASSERT_EQ(modbus_connect(client), 0);
    uint16_t words[4] = {};
    EXPECT_EQ(modbus_read_registers(client, 2500, 4, words), 4);
    modbus_close(client);
    modbus_free(client);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(words[i], 0xA000 + i) << i;

    // The count the old limit let through for function 4: the slave refuses it.
    tagModbusTcpCfg wide = Record();
    wide.links[0].DeleteAll();
    auto entry = std::make_unique<CMODLINKItem>();
    entry->byFunction = 4;
    // Set directly on the entry, past the grid's check. Modbus allows at most 125 registers in one
    // read, so 200 draws exception 3, illegal data value.
    entry->wCount = 200;
    wide.links[0].Add(std::move(entry));
    const auto refused = modbuslink::RunLinks(wide, image);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].kind, modbuslink::EntryResult::Exception);
    EXPECT_EQ(refused[0].exception, 3);
}
