/*
 * Holds the IDE's settings as a table of keys and typed defaults, and turns stored values into
 * drawing objects and link parameters. Registration walks the table through Store(); the drawing
 * pool and the link are then built by reading the same store, so registration belongs before them.
 * At start the link values travel from the store into CLinkSettings and on to CommLink(), and
 * WriteLinkSettings carries them back to the store. A key's type has to agree between table, reads
 * and writes, because the store tells types apart.
 */
#include "ladrion/shell/idesettings.h"

#include "ladrion/shell/commlink.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/gdiitems.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/drawsettings.h"

#include <QGuiApplication>
#include <QPalette>

#include <memory>

namespace {

// The first octet sits in the lowest byte: 192 is 0xC0, 168 is 0xA8, then 0x01 and 0x0A above
// them.
constexpr unsigned long kDefaultEthernetIp = MakeNetOrderIPv4(192, 168, 1, 10); // 0x0A01A8C0
constexpr unsigned long kDefaultEthernetPort = 9016;

// A colour as the store keeps it: 0x00BBGGRR.
unsigned long ColorRef(const QColor& colour) {
    using UL = unsigned long;
    // Red is the lowest byte, the reverse of the usual RRGGBB notation: red 0, green 128, blue 255
    // gives 0xFF8000. Alpha is dropped.
    return UL(colour.red()) | UL(colour.green()) << 8 | UL(colour.blue()) << 16;
}

// Reads the palette at the moment of the call. Once such a default is registered it is a plain
// number, so a later change of the system palette does not reach it.
unsigned long PaletteColorRef(QPalette::ColorRole role) {
    return ColorRef(QGuiApplication::palette().color(role));
}

// The display name of the first installed controller model, empty when there is none.
QString FirstModelName() {
    QList<tagZqmLib> libs;
    IDobrinCreater creater;
    // A failed query and an empty list both end here, so first() below has an element to return.
    if (!creater.SupportedQuery(g_fGetModelPath(), libs) || libs.isEmpty())
        return {};
    return g_language.GetString(libs.first().strNameKey, 1);
}

// The literal's C++ type picks the variant alternative and with it the setting's type: 1 is an
// int, 100L a long, UL(0) an unsigned long, true a bool. Changing a suffix therefore changes the
// type, and a value held under the old type is replaced by the default at the next registration.
std::vector<SettingDefault> Defaults(const QString& defaultModel) {
    using UL = unsigned long;
    return {
        {u"bLineNumber"_qs, 1},
        {u"nZoomScale"_qs, 100L},
        {u"nElemCommentLine"_qs, 2L},
        {settingkey::kShowSymbol, 0},
        {u"clrLDFocusRect"_qs, UL(0x000000)},
        {u"clrLDText"_qs, UL(0x000000)},
        {u"clrLDCommText"_qs, UL(0x008000)},
        {u"clrLDWatchElem"_qs, UL(0xFF8000)},
        {u"LDAlignCol"_qs, 1L},
        {u"clrLDBkgBrushColor"_qs, UL(0xD8E9EC)},
        {u"SFCBackground"_qs, PaletteColorRef(QPalette::Base)},
        {u"SFCSolidFocus"_qs, PaletteColorRef(QPalette::Highlight)},
        {u"SFCSolid"_qs, UL(0xFEF0DC)},
        {u"SFCSolidShadow"_qs, UL(0x808080)},
        {u"SFCSolidBlank"_qs, UL(0xFFFFFF)},
        {u"SFCSolidWatch"_qs, UL(0xFF8000)},
        {u"SFCLineFocus"_qs, UL(0x010A19)},
        {u"SFCLineBlank"_qs, UL(0xFFFFFF)},
        {u"SFCLine"_qs, UL(0x808000)},
        {u"SFCFocusText"_qs, PaletteColorRef(QPalette::HighlightedText)},
        {u"SFCText"_qs, PaletteColorRef(QPalette::WindowText)},
        {u"bShowRetJumpDlg"_qs, true},
        {u"SFCOneGridWidth"_qs, 100L},
        {u"SFCOneGridHeight"_qs, 25L},
        {u"bILOvrMode"_qs, 0},
        {u"DefaultLanguage"_qs, 0},
        {settingkey::kDefaultModel, defaultModel},
        {u"DefaultExportPath"_qs, QString()},
        {settingkey::kCommConfig, tagSerialInfo{}},
        {u"UpLoadModCfig"_qs, QString()},
        {u"RecentProjPath"_qs, g_fGetDocPath()},
        {u"FindDlgPos_X"_qs, 65535L},
        {u"FindDlgPos_Y"_qs, 65535L},
        {settingkey::kConnMode, UL(0)},
        {settingkey::kEthernetIp, kDefaultEthernetIp},
        {settingkey::kEthernetPort, kDefaultEthernetPort},
        {settingkey::kNetCardIp, UL(0)},
        {u"ParamerMaxCol"_qs, 1},
        {u"NoCompileAllFb"_qs, 0},
        {u"FloatDotNum"_qs, 0},
        {u"DisplayType"_qs, 0},
        {u"ClickParam"_qs, 0},
        {u"AddLdWidth"_qs, 0},
        {settingkey::kGprsDefaultPassword, QStringLiteral("40938152")},
    };
}

// The pointer is dereferenced as it is, so the resource centre must have its store before any
// function that reads or writes settings is called.
CSimpleDatas& Store() {
    return *CResourceCenter::m_pSimpleDatas;
}

// The by-value parameter doubles as the output buffer: a failed read leaves it alone and the
// fallback comes back. T is deduced from it, so 0UL asks for an unsigned long and 0 for an int,
// which must match the type the key is kept with.
template <typename T> T ReadOr(const QString& key, T fallback) {
    Store().GetSettingValue(key, fallback);
    return fallback;
}

// Drawing pool entries coloured by a setting (key) or by a fixed colour (no key).
struct PoolColour {
    enum Kind { Pen, Brush } kind;
    // Slot in the pool that the editors draw from; the rows below need not be in index order.
    int index;
    const char16_t* key;
    // Used only when key is null; rows with a key put 0 here.
    unsigned long fixed;
    // Width and style matter for pens only; brush rows carry 0 and SolidLine as fillers.
    int width;
    Qt::PenStyle style;
};

// Together with fonts 2, 17 and 23 and the bitmaps of kPoolBitmaps, these rows fill slots 0 to 46
// once each, so a new entry needs an index above 46. Row order matters as well, because
// FillDrawingPool carries a colour from one keyed row to the next when a read fails.
constexpr PoolColour kPoolColours[] = {
    {PoolColour::Pen, 0, u"clrLDFocusRect", 0, 1, Qt::SolidLine},
    {PoolColour::Pen, 1, u"clrLDWatchElem", 0, 1, Qt::SolidLine},
    {PoolColour::Pen, 3, u"SFCLineFocus", 0, 1, Qt::SolidLine},
    {PoolColour::Pen, 7, u"SFCLineFocus", 0, 3, Qt::SolidLine},
    {PoolColour::Pen, 4, u"SFCLineBlank", 0, 1, Qt::SolidLine},
    {PoolColour::Pen, 5, u"SFCLine", 0, 1, Qt::SolidLine},
    {PoolColour::Pen, 6, u"SFCLine", 0, 3, Qt::SolidLine},
    {PoolColour::Pen, 8, u"SFCFocusText", 0, 1, Qt::SolidLine},
    {PoolColour::Pen, 9, u"SFCText", 0, 1, Qt::SolidLine},
    {PoolColour::Brush, 10, u"SFCBackground", 0, 0, Qt::SolidLine},
    {PoolColour::Brush, 11, u"SFCSolidFocus", 0, 0, Qt::SolidLine},
    {PoolColour::Brush, 12, u"SFCSolid", 0, 0, Qt::SolidLine},
    {PoolColour::Brush, 13, u"SFCSolidShadow", 0, 0, Qt::SolidLine},
    {PoolColour::Brush, 14, u"SFCSolidBlank", 0, 0, Qt::SolidLine},
    {PoolColour::Brush, 15, u"SFCSolidWatch", 0, 0, Qt::SolidLine},
    {PoolColour::Brush, 16, u"SFCLine", 0, 0, Qt::SolidLine},
    {PoolColour::Brush, 22, nullptr, 0xF0F0F0, 0, Qt::SolidLine},
    {PoolColour::Pen, 24, nullptr, 0x80FFFF, 1, Qt::SolidLine},
    {PoolColour::Brush, 25, nullptr, 0x80FFFF, 0, Qt::SolidLine},
    {PoolColour::Pen, 26, nullptr, 0xFFFFFF, 1, Qt::SolidLine},
    {PoolColour::Brush, 27, nullptr, 0xFFFFFF, 0, Qt::SolidLine},
    {PoolColour::Brush, 30, u"clrLDWatchElem", 0, 0, Qt::SolidLine},
    {PoolColour::Brush, 31, u"clrLDBkgBrushColor", 0, 0, Qt::SolidLine},
    {PoolColour::Brush, 32, u"clrLDText", 0, 0, Qt::SolidLine},
    {PoolColour::Brush, 33, nullptr, 0x0000FF, 0, Qt::SolidLine},
    {PoolColour::Brush, 34, nullptr, 0x00C0FF, 0, Qt::SolidLine},
    {PoolColour::Brush, 35, nullptr, 0xC000C0, 0, Qt::SolidLine},
    {PoolColour::Brush, 36, nullptr, 0x90EE90, 0, Qt::SolidLine},
    {PoolColour::Pen, 37, u"clrLDText", 0, 1, Qt::SolidLine},
    {PoolColour::Pen, 38, nullptr, 0x0000FF, 2, Qt::SolidLine},
    {PoolColour::Pen, 39, nullptr, 0x00C0FF, 2, Qt::SolidLine},
    {PoolColour::Pen, 40, nullptr, 0xC000C0, 2, Qt::SolidLine},
    {PoolColour::Pen, 41, nullptr, 0x90EE90, 2, Qt::SolidLine},
    {PoolColour::Pen, 42, nullptr, 0x0000FF, 1, Qt::SolidLine},
    {PoolColour::Pen, 43, nullptr, 0x00C0FF, 1, Qt::SolidLine},
    {PoolColour::Pen, 44, nullptr, 0xC000C0, 1, Qt::SolidLine},
    {PoolColour::Pen, 45, nullptr, 0x90EE90, 1, Qt::SolidLine},
    {PoolColour::Pen, 46, u"clrLDText", 0, 1, Qt::DashLine},
};

// Transparent bitmaps: pool index and picture (force marks of states 1, 4, 2, 3; comment block folded and
// unfolded).
constexpr std::pair<int, int> kPoolBitmaps[] = {{18, 222}, {19, 306}, {20, 307},
                                                {21, 308}, {28, 631}, {29, 632}};

} // namespace

void FillDrawingPool(CGDIItems& pool) {
    // A colour setting that cannot be read leaves the previous entry's colour in use.
    unsigned long colour = 0;
    for (const PoolColour& entry : kPoolColours) {
        if (entry.key)
            Store().GetSettingValue(QString::fromUtf16(entry.key), colour);
        // Fixed rows leave the carried colour untouched. If clrLDWatchElem could not be read for
        // brush 30, it would take the colour of SFCLine from brush 16, the last keyed row before
        // it, and not the white of brush 27.
        const unsigned long value = entry.key ? colour : entry.fixed;
        if (entry.kind == PoolColour::Brush)
            pool.SetBrush(entry.index, g_ColorRefToColour(value));
        else
            pool.SetPen(entry.index, QPen(g_ColorRefToColour(value), entry.width, entry.style));
    }

    // The family name comes from the language table, so the language has to be loaded first. The
    // SansSerif hint steers Qt's substitute when that family is not installed.
    QFont font(g_language.GetString(u"Font"_qs));
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    pool.SetFont(2, font);
    pool.SetFont(17, font);
    // Slot 23 differs from 2 and 17 in weight alone, which is why this change has to follow their
    // SetFont calls.
    font.setWeight(QFont::DemiBold);
    pool.SetFont(23, font);

    for (const auto& [index, picture] : kPoolBitmaps) {
        // Each slot gets its own bitmap, whose ownership moves to the pool. Picture 222 is loaded
        // from ":/shell/bitmaps/222.xpm".
        auto bitmap = std::make_unique<CCISBitmap>();
        bitmap->LoadBitmap(QStringLiteral(":/shell/bitmaps/%1.xpm").arg(picture));
        pool.SetObject(index, std::move(bitmap));
    }
}

// Asks for the installed models on every call, so the default model listed here is the first
// installed one, whatever model the store holds.
std::vector<SettingDefault> IdeSettingDefaults() {
    return Defaults(FirstModelName());
}

void RegisterSettingDefaults() {
    // The model list is asked only when the default model has to be written.
    QString heldModel;
    const bool modelHeld = Store().GetSettingValue(settingkey::kDefaultModel, heldModel);
    // A held model is passed in as its own default, so registering it again leaves it as it was.
    // The visit calls Register with the concrete type of each alternative, not with the variant.
    for (const SettingDefault& setting : Defaults(modelHeld ? heldModel : FirstModelName()))
        std::visit([&](const auto& value) { Store().Register(setting.key, value); }, setting.value);
}

void ApplyStartupSettings(CGDIItems& pool, CLinkSettings& link, QObject* window) {
    FillDrawingPool(pool);

    const unsigned long mode = ReadOr(settingkey::kConnMode, 0UL);
    // Only the TCP and USB numbers are cast to the enum; any other stored number falls back to
    // COM, so no value outside the enum gets through.
    link.linkInterface =
        mode == INTERFACE_TCP || mode == INTERFACE_USB ? EnumInterfaceType(mode) : INTERFACE_COM;
    CommLink().SetInterface(link.linkInterface);

    const unsigned long ip = ReadOr(settingkey::kEthernetIp, kDefaultEthernetIp);
    const unsigned long port = ReadOr(settingkey::kEthernetPort, kDefaultEthernetPort);
    // The whole record is read first and its address, port and local IP are overwritten
    // afterwards. The separate keys therefore win over the copies inside the record; with the
    // order reversed, the record would undo them.
    Store().GetSettingValue(settingkey::kCommConfig, link.serial);
    // Defaults has no entry for this key, so until WriteLinkSettings has stored one, link keeps
    // the Modbus values the caller passed in.
    Store().GetSettingValue(settingkey::kCommConfigModbus, link.modbus);
    link.serial.dwIPAddr = std::uint32_t(ip);
    link.serial.nTcpPort = std::int32_t(port);
    link.serial.dwLocalIP = std::uint32_t(ReadOr(settingkey::kNetCardIp, 0UL));
    // Handed over only now, when the record holds its final address and port.
    CommLink().SetCommunicatCPPCfg(link.serial, window);
    CommLink().SetCommunicatModbusCfg(link.modbus, window);

    // Any stored number but the Modbus one, and a key not yet written, gives the own protocol.
    link.protocol = ReadOr(settingkey::kCommProtocol, 0) == PROTOCOL_MODBUS ? PROTOCOL_MODBUS : PROTOCOL_CPP;
    CommLink().SetProtocal(link.protocol);

    // Done at every start, so symbols switched on in one session are off again in the next.
    Store().SetValue(settingkey::kShowSymbol, 0);
}

// The casts keep the types that ApplyStartupSettings reads: int for the protocol, unsigned long
// for the mode, addresses and port. Address, port and local IP are written twice, inside the
// serial record and under their own keys, and the latter count on reading.
void WriteLinkSettings(const CLinkSettings& link) {
    Store().SetValue(settingkey::kCommConfig, link.serial);
    Store().SetValue(settingkey::kCommConfigModbus, link.modbus);
    Store().SetValue(settingkey::kCommProtocol, int(link.protocol));
    Store().SetValue(settingkey::kConnMode, static_cast<unsigned long>(link.linkInterface));
    Store().SetValue(settingkey::kEthernetIp, static_cast<unsigned long>(link.serial.dwIPAddr));
    Store().SetValue(settingkey::kEthernetPort, static_cast<unsigned long>(link.serial.nTcpPort));
    Store().SetValue(settingkey::kNetCardIp, static_cast<unsigned long>(link.serial.dwLocalIP));
}
