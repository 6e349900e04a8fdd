/*
 * Checks how the settings store is filled when the IDE starts, and how the link settings travel
 * from it to the communication library and back. Values a start should find are put into the store
 * before StartIde, which registers the defaults, replaces values of the wrong type and hands the
 * link to Link(). The results are then read from the store, from the calls and records Link()
 * kept, or from the main frame. WriteLinkSettings covers the way back and needs no started IDE.
 */
#include "idefixture.h"

#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/resourcecenter.h"
#include "trellink/communicater.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

CSimpleDatas& Store() {
    return *CResourceCenter::m_pSimpleDatas;
}

// A missing key gives an empty string, so comparing the type name fails the test instead of
// following a null pointer.
QString TypeOf(const QString& key) {
    const CSimpleDatas::SimpleData* data = Store().Find(key);
    return data ? data->type : QString();
}

// Packs a palette colour the way the store keeps colours, with red in the lowest byte: red 0x12,
// green 0x34 and blue 0x56 give 0x563412.
unsigned long ColorRefOf(QPalette::ColorRole role) {
    const QColor colour = QGuiApplication::palette().color(role);
    return unsigned(colour.red()) | unsigned(colour.green()) << 8 | unsigned(colour.blue()) << 16;
}

// T has to be the type the setting is registered with. A failed read marks the test as failed but
// does not stop it, since ASSERT macros cannot be used in a function that returns a value.
template <typename T> T Read(const QString& key) {
    T value{};
    EXPECT_TRUE(Store().GetSettingValue(key, value)) << key.toStdString();
    return value;
}

class IdeSettingsTest : public IdeFixture {};

TEST_F(IdeSettingsTest, EverySettingIsRegisteredInOrderWithItsType) {
    const std::vector<SettingDefault> defaults = IdeSettingDefaults();
    // With 44 entries the last index is 43, so defaults[42] below is the last but one.
    ASSERT_EQ(defaults.size(), 44u);
    EXPECT_EQ(defaults.front().key, u"bLineNumber"_qs);
    EXPECT_EQ(defaults[1].key, u"nZoomScale"_qs);
    EXPECT_EQ(defaults[42].key, u"AddLdWidth"_qs);
    EXPECT_EQ(defaults.back().key, u"GprsDefaultPassword"_qs);

    ASSERT_TRUE(StartIde());
    // The type name belongs to the setting as much as its value does: int, long and unsigned long
    // count as different types even where they have the same size.
    const struct {
        const char16_t* key;
        const char* type;
    } types[] = {
        {u"nZoomScale", "long"},
        {u"bShowSymbol", "int"},
        {u"clrLDText", "unsigned long"},
        {u"SFCSolidFocus", "unsigned long"},
        {u"bShowRetJumpDlg", "bool"},
        {u"CommunicaterConfig", "tagSerialInfo"},
        {u"DefaultPLCModel", "CString"},
        {u"EPMIP", "unsigned long"},
        {u"FindDlgPos_X", "long"},
        {u"AddLdWidth", "int"},
        {u"GprsDefaultPassword", "CString"},
    };
    for (const auto& t : types)
        EXPECT_EQ(TypeOf(QString::fromUtf16(t.key)), QString::fromLatin1(t.type)) << t.type;
    for (const SettingDefault& setting : defaults)
        EXPECT_TRUE(Store().Contains(setting.key)) << setting.key.toStdString();
    // Pins the size of the stored record in bytes, so a change to the size of tagSerialInfo shows
    // up here.
    EXPECT_EQ(Store().Find(u"CommunicaterConfig"_qs)->data.size(), 44);
    EXPECT_EQ(Read<unsigned long>(u"SFCBackground"_qs), ColorRefOf(QPalette::Base));
    EXPECT_EQ(Read<unsigned long>(u"SFCSolidFocus"_qs), ColorRefOf(QPalette::Highlight));
    EXPECT_EQ(Read<unsigned long>(u"EPMIP"_qs), 0x0A01A8C0ul);
    EXPECT_EQ(Read<bool>(u"bShowRetJumpDlg"_qs), true);
    EXPECT_EQ(Read<QString>(u"GprsDefaultPassword"_qs), u"40938152"_qs);
    // The first installed model's name.
    EXPECT_FALSE(Read<QString>(u"DefaultPLCModel"_qs).isEmpty());
}

TEST_F(IdeSettingsTest, WrongTypesAreResetAndRightTypesKept) {
    Store().SetValue(u"nZoomScale"_qs, 150);      // an int, not a long
    Store().SetValue(u"nElemCommentLine"_qs, 4L); // right type, any value
    Store().SetValue(u"clrLDText"_qs, 0x123456);  // an int colour
    Store().SetValue(u"DefaultPLCModel"_qs, u"PX8"_qs);
    ASSERT_TRUE(StartIde());
    // 150 was stored as an int under a key registered as long, so the start put the default 100 in
    // its place. The colour falls back to 0 for the same reason, while 4L and the model name have
    // the right type and stay.
    EXPECT_EQ(Read<long>(u"nZoomScale"_qs), 100L);
    EXPECT_EQ(Read<long>(u"nElemCommentLine"_qs), 4L);
    EXPECT_EQ(Read<unsigned long>(u"clrLDText"_qs), 0ul);
    EXPECT_EQ(Read<QString>(u"DefaultPLCModel"_qs), u"PX8"_qs);
}

TEST_F(IdeSettingsTest, SymbolsAreSwitchedOffAtEveryStart) {
    ASSERT_TRUE(StartIde());
    Store().SetValue(u"bShowSymbol"_qs, 1);
    StopIde();
    // Emptying the store in memory means that the 1 could only return from what the first run
    // saved. The second start has to end with 0 even then.
    Store().Clear();
    ASSERT_TRUE(StartIde());
    EXPECT_EQ(Read<int>(u"bShowSymbol"_qs), 0);
}

// The address and port exist twice, inside the record and under their own keys, and the own keys
// win. The baud rate has no such key in this test, so 115200 must come through from the record.
TEST_F(IdeSettingsTest, EthernetAddressAndPortWinOverTheStoredRecord) {
    tagSerialInfo record;
    record.dwIPAddr = MakeNetOrderIPv4(172, 16, 0, 9);
    record.nTcpPort = 4000;
    record.nBaudRate = 115200;
    Store().SetValue(u"CommunicaterConfig"_qs, record);
    // The cast gives the value the type EPMIP is registered with. Under another type the start
    // would replace it with the default.
    Store().SetValue(u"EPMIP"_qs, static_cast<unsigned long>(MakeNetOrderIPv4(10, 0, 0, 5)));
    Store().SetValue(u"EPMPORT"_qs, 502ul);
    Store().SetValue(u"NetCardIp"_qs, 0xC0A80102ul);
    Store().SetValue(u"PlcConnMode"_qs, 1ul);
    Store().SetValue(u"CommunicaterProtocal"_qs, 1);
    ASSERT_TRUE(StartIde());

    // The order counts too: the interface is set first, then the two records, and the protocol
    // last.
    EXPECT_EQ(Link().calls, QStringList({u"SetInterface"_qs, u"SetCommunicatCPPCfg"_qs,
                                         u"SetCommunicatModbusCfg"_qs, u"SetProtocal"_qs}));
    EXPECT_EQ(Link().serial.dwIPAddr, MakeNetOrderIPv4(10, 0, 0, 5));
    EXPECT_EQ(Link().serial.nTcpPort, 502);
    EXPECT_EQ(Link().serial.dwLocalIP, 0xC0A80102u);
    EXPECT_EQ(Link().serial.nBaudRate, 115200);
    EXPECT_EQ(Link().linkInterface, INTERFACE_TCP);
    EXPECT_EQ(Link().protocol, PROTOCOL_MODBUS);
    EXPECT_EQ(theApp.GetMainFrame()->GetLinkSettings().serial, Link().serial);
}

TEST_F(IdeSettingsTest, OutOfRangeLinkValuesStartOnSerialWithTheOwnProtocol) {
    const struct {
        unsigned long mode;
        // Modes 3 and 0xFFFFFFFF name no interface and fall back to serial; protocols 2 and -1
        // fall back to PROTOCOL_CPP. The last pair is the valid counterpart: mode 2 is USB and
        // protocol 0 is PROTOCOL_CPP itself.
        int protocol;
    } cases[] = {{3, 2}, {0xFFFFFFFF, -1}, {2, 0}};
    for (const auto& c : cases) {
        Store().Clear();
        Store().SetValue(u"PlcConnMode"_qs, c.mode);
        Store().SetValue(u"CommunicaterProtocal"_qs, c.protocol);
        CResourceCenter::SaveToReg(); // over what the last run stored
        Link().calls.clear();
        ASSERT_TRUE(StartIde());
        EXPECT_EQ(Link().linkInterface, c.mode == 2 ? INTERFACE_USB : INTERFACE_COM) << c.mode;
        EXPECT_EQ(Link().protocol, PROTOCOL_CPP) << c.protocol;
        // Each case needs a start of its own, since the link is handed over while the IDE starts.
        StopIde();
    }
}

TEST_F(IdeSettingsTest, UnreadableLinkRecordsKeepTheLibraryDefaults) {
    Store().SetValue(u"CommunicaterConfig"_qs, 7);             // another type
    Store().SetValue(u"CommunicaterConfigModbus"_qs, u"x"_qs); // another type
    Store().SetValue(u"PlcConnMode"_qs, 5);                    // an int, not an unsigned long
    ASSERT_TRUE(StartIde());
    // The expected record is not simply a default one: the address and port are still filled from
    // their own settings, which hold their defaults here.
    tagSerialInfo expected;
    expected.dwIPAddr = 0x0A01A8C0;
    expected.nTcpPort = 9016;
    EXPECT_EQ(Link().serial, expected);
    EXPECT_EQ(Link().modbus, tagModbusSerialInfo{});
    EXPECT_EQ(Link().linkInterface, INTERFACE_COM);
}

TEST_F(IdeSettingsTest, TheRealLibraryReceivesTheLink) {
    // The real library has to be in place before StartIde hands over the link. The result is then
    // read through the static getters of CCommunicater, not from recorded calls.
    UseRealLink();
    Store().SetValue(u"PlcConnMode"_qs, 1ul);
    Store().SetValue(u"CommunicaterProtocal"_qs, 1);
    ASSERT_TRUE(StartIde());
    EXPECT_EQ(CCommunicater::GetInterface(), INTERFACE_TCP);
    EXPECT_EQ(CCommunicater::GetProtocal(), PROTOCOL_MODBUS);
}

TEST_F(IdeSettingsTest, DrawingPoolAfterStart) {
    ASSERT_TRUE(StartIde());
    CGDIItems& pool = theApp.GetMainFrame()->GetGDIItems();
    // The font family is a text of the loaded language, so it can only be looked up after the
    // start.
    const QString face = g_language.GetString(u"Font"_qs);
    const struct {
        int index;
        int weight;
    } fonts[] = {{2, 400}, {17, 400}, {23, 600}};
    for (const auto& f : fonts) {
        const QFont* font = pool.GetFont(f.index);
        // ASSERT ends the test on a null font before the lines below use the pointer; the pens,
        // brushes and bitmaps are guarded likewise.
        ASSERT_NE(font, nullptr) << f.index;
        EXPECT_EQ(font->family(), face);
        EXPECT_EQ(font->pixelSize(), 12);
        EXPECT_EQ(font->weight(), f.weight);
    }
    const QPen* dashed = pool.GetPen(46);
    ASSERT_NE(dashed, nullptr);
    EXPECT_EQ(dashed->style(), Qt::DashLine);
    EXPECT_EQ(dashed->color(), QColor(0, 0, 0)); // "clrLDText"
    const struct {
        int index;
        QColor colour;
    } brushes[] = {{33, QColor(0xFF, 0, 0)},
                   {34, QColor(0xFF, 0xC0, 0)},
                   {35, QColor(0xC0, 0, 0xC0)},
                   {36, QColor(0x90, 0xEE, 0x90)}};
    for (const auto& b : brushes) {
        ASSERT_NE(pool.GetBrush(b.index), nullptr) << b.index;
        EXPECT_EQ(pool.GetBrush(b.index)->color(), b.colour) << b.index;
    }
    for (const int index : {18, 19, 20, 21, 28, 29}) {
        ASSERT_NE(pool.GetObject(index), nullptr) << index;
        EXPECT_TRUE(pool.GetObject(index)->HasBitmap()) << index;
    }
}

TEST_F(IdeSettingsTest, AnUnreadableColourKeepsThePreviousColour) {
    Store().SetValue(u"clrLDFocusRect"_qs, 0x0000FFul); // red
    Store().SetValue(u"clrLDWatchElem"_qs, 5);          // another type: written back as its default
    ASSERT_TRUE(StartIde());
    // 0x0000FF has its set byte at the red end, hence QColor(0xFF, 0, 0). The default of
    // "clrLDWatchElem" reaches the store, as the next line checks, but not this pen.
    EXPECT_EQ(theApp.GetMainFrame()->GetGDIItems().GetPen(0)->color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(Read<unsigned long>(u"clrLDWatchElem"_qs), 0xFF8000ul);
}

// One structure is spread over seven keys. Address, port and local address are written both inside
// the record and under their own keys; if only the record were updated, the older values of the
// own keys would win at the next start.
TEST_F(IdeSettingsTest, LinkSettingsAreWrittenBack) {
    CLinkSettings link;
    link.serial.dwIPAddr = MakeNetOrderIPv4(10, 1, 2, 3);
    link.serial.nTcpPort = 1502;
    link.serial.dwLocalIP = 0x0A000001;
    link.protocol = PROTOCOL_MODBUS;
    link.linkInterface = INTERFACE_USB;
    WriteLinkSettings(link);
    EXPECT_EQ(Read<tagSerialInfo>(u"CommunicaterConfig"_qs), link.serial);
    EXPECT_EQ(Read<tagModbusSerialInfo>(u"CommunicaterConfigModbus"_qs), link.modbus);
    EXPECT_EQ(Read<int>(u"CommunicaterProtocal"_qs), 1);
    EXPECT_EQ(Read<unsigned long>(u"PlcConnMode"_qs), 2ul);
    EXPECT_EQ(Read<unsigned long>(u"EPMIP"_qs), static_cast<unsigned long>(MakeNetOrderIPv4(10, 1, 2, 3)));
    EXPECT_EQ(Read<unsigned long>(u"EPMPORT"_qs), 1502ul);
    EXPECT_EQ(Read<unsigned long>(u"NetCardIp"_qs), 0x0A000001ul);
}

} // namespace
