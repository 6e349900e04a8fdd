/*
 * Turns the raw words of a controller information record into texts ready for display.
 * ControllerGroups and CouplerGroup build the property groups, ControllerModuleRows and
 * CouplerSlotRows the list rows, and the smaller functions each decode one word or code for them.
 * Extension and communication rows have six texts, where "*" marks a value that cannot be told.
 * The hardware interface belongs to the caller and may be null, which leads to fallback texts; a
 * module interface created here is also released here.
 */
#include "ladrion/maintenance/zqminfodecode.h"

#include "ladrion/shell/configtables.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/texthelpers.h"
#include "baslet/sysblock/extmodule.h"
#include "platform/formatter.h"

namespace {

QString Text(const QString& key) {
    return g_language.GetString(key);
}

QString Text(const char* key) {
    return Text(QString::fromLatin1(key));
}

// The language text of a key a model description gave, the key itself when the table has none.
QString KeyText(const QString& key) {
    return g_language.GetString(key, 1);
}

// The record holds versions as whole hundredths: 123 shows as 1.23 and 100 as 1.00.
QString Version(quint16 hundredths) {
    return QString::asprintf("%.2f", hundredths / 100.0);
}

QString Decimal(qint64 value) {
    return QString::number(value);
}

// The row of a module that cannot be named. The first text stays empty because
// ControllerModuleRows writes the running number there.
QStringList Unknown(const char* key) {
    return {QString(), Text(key), u"*"_qs, u"*"_qs, u"*"_qs, QString()};
}

tagPropLine Line(const char* key, const QString& value) {
    return {Text(key), value};
}

// The value of a coupler word: the texts of its listed values, else its number with the text of 211039.
QString CouplerValue(quint16 word, const std::initializer_list<std::pair<int, const char*>>& texts) {
    // The listed values are tried in order. A word outside the list still shows its number, so 9
    // gives "9-" followed by the fallback text.
    for (const auto& [value, key] : texts) {
        if (word == value)
            return Text(key);
    }
    return Decimal(word) + u'-' + Text("211039");
}

// The state text: the key starts as "93", the model may name another; a key the language table lacks
// keeps "93", so that no state shows blank.
QString StateText(quint16 code, bool battery, IHardwareDobrin* hardware) {
    QString named;
    // The model's key counts only if the language table has a text for it; a null interface or an
    // unknown code falls through to the default.
    if (hardware &&
        (battery ? hardware->GetBatteryStateKey(code, named) : hardware->GetRunStateKey(code, named)) &&
        !Text(named).isEmpty())
        return Text(named);
    return Text("93");
}

QString LeftModuleText(quint16 code, const QString& libPath) {
    // Both 0 and 0xFFFF get their own text without a library being opened.
    if (code == 0 || code == 0xFFFF)
        return Text("211018");
    // This text stands when the library gives no interface or does not know the code, so the line
    // is never left without a value.
    QString text = Text("173");
    if (ISpecModalDobrin* specModal = IDobrinCreater().CreateSpecModalDobrin(libPath)) {
        QString key;
        int type = 0, picture = 0, count = 0;
        if (specModal->FindModule(code, key, type, picture, count, 1))
            text = KeyText(key);
        specModal->Release();
    }
    return text;
}

} // namespace

const tagZqmLib* FindInfoModel(const QList<tagZqmLib>& models, quint16 code, bool plainOnly) {
    const auto find = [&models](quint32 wanted) -> const tagZqmLib* {
        for (const tagZqmLib& model : models) {
            if (model.dwModelCode == wanted)
                return &model;
        }
        return nullptr;
    };
    // For code 90 the first search wants 32858 (90 with bit 15 set) and the second 90. If a number
    // is registered twice, the earlier entry wins. The result points into the list passed in, so
    // that list must outlive its use.
    const tagZqmLib* found = plainOnly ? nullptr : find(quint32(code) | 0x8000u);
    return found ? found : find(code);
}

QStringList ExtensionWordRow(quint16 word, IHardwareDobrin* hardware) {
    if (word == 0)
        return Unknown("173");
    if (word == 0xFFFF)
        return Unknown("210484");
    // This range must be tested before the general split, which would read 0x8193 as type 8 with
    // third digit 9. Here only the lowest digit varies, and it gives the version: 0x8193 shows 30.
    if ((word & 0xFFF0) == 0x8190)
        return {QString(), u"GPRS"_qs, u"0"_qs, u"0"_qs, Decimal((word & 0xF) * 10), QString()};
    // Each hexadecimal digit is a field: type, two counts, then the version in tens. 0x1283 is
    // type 1 with counts 2 and 8 and version 30, and its name gets the suffix -V because the
    // second count is 8.
    int type = word >> 12;
    int a = (word >> 8) & 0xF;
    int b = (word >> 4) & 0xF;
    const int version = (word & 0xF) * 10;
    // For types 8 and 12 the third digit selects a subtype and is no count: 0x8230 becomes type 11
    // and 0xC230 type 195. It is therefore cleared, so that it neither shows as a count nor
    // triggers a suffix below.
    if (type == 8 || type == 12) {
        type = (type == 8 ? 8 : 192) + b;
        b = 0;
    }
    QString key;
    if (!hardware || !hardware->GetExpModTypeKey(type, key) || key.isEmpty())
        return Unknown("173");
    QString name = Text(key);
    if (b == 8 && type == 1)
        name += u"-V"_qs;
    else if (b == 8 && type == 6)
        name += u"-I"_qs;
    else if (type == 14) {
        // Type 14 states its counts in units of four: 0xE210 shows 8 and 4.
        a *= 4;
        b *= 4;
    }
    return {QString(), name, Decimal(a), Decimal(b), Decimal(version), QString()};
}

QStringList ModuleCodeRow(quint16 code, ISpecModalDobrin* specModal) {
    QString key;
    int type = 0, picture = 0, count = 0;
    // The null test comes before the call, so a caller may pass no interface and still get a
    // complete row. The code is converted to a lookup id first; the raw code is not what the
    // library is asked for.
    if (code == 0 || !specModal ||
        !specModal->FindModule(g_ModuleIdForLookup(code), key, type, picture, count, 0))
        return {QString(), Text("173"), u"*"_qs, u"*"_qs, QString(), QString()};
    // One number carries both counts, the low byte going to text 2 and the high byte to text 3:
    // 0x0408 gives 8 and 4.
    return {QString(), KeyText(key), Decimal(count & 0xFF), Decimal((count >> 8) & 0xFF),
            QString(), QString()};
}

QStringList CommWordRow(quint16 word, int place, IHardwareDobrin* hardware) {
    if (word == 0xFFFF)
        return {Decimal(place), Text("210484"), u"*"_qs, u"*"_qs, u"*"_qs, u"*"_qs};
    // This key remains when there is no hardware interface or the model gives no name for the
    // type.
    QString key = u"173"_qs;
    if (hardware) {
        QString named;
        if (hardware->GetCommModTypeKey((word >> 9) & 0xF, named) && !named.isEmpty())
            key = named;
    }
    static const char* const kProtocols[] = {"210661", "210662", "210663", "210664", "210665"};
    // The word packs, from the top, three bits of protocol, four of type, five for the fifth text
    // and four for the first. 0x4A31 splits into protocol 2, type 5, then 3 and 1. Three bits
    // reach 7 but only five protocols have a text, so the test below keeps the index inside the
    // array and leaves 5 to 7 blank.
    const int protocol = word >> 13;
    return {Decimal(word & 0xF),
            Text(key),
            u"*"_qs,
            u"*"_qs,
            Decimal((word >> 4) & 0x1F),
            protocol < 5 ? Text(kProtocols[protocol]) : QString()};
}

QString CanBaudText(int index, int canOnMain) {
    static const char* const kSecond[] = {"1000kbps", "800kbps", "500kbps", "250kbps", "125kbps",
                                          "100kbps",  "50kbps",  "20kbps",  "10kbps"};
    static const char* const kFirst[] = {"10kbps",  "20kbps",  "50kbps",  "125kbps",
                                         "250kbps", "500kbps", "800kbps", "1000kbps"};
    // The tables differ in order and in base. The second counts from 0 and runs from fast to slow,
    // the first counts from 1 and runs from slow to fast: index 3 means 250kbps in the second but
    // 50kbps in the first, and index 0 is valid only in the second.
    if (canOnMain == 2)
        return index >= 0 && index < 9 ? QString::fromLatin1(kSecond[index]) : QString();
    return index >= 1 && index <= 8 ? QString::fromLatin1(kFirst[index - 1]) : QString();
}

QString InfoFaultText(quint16 code, bool second) {
    // Code 0 is answered without the fault table, with a separate text for each of the two faults.
    if (code == 0)
        return Text(second ? "210463" : "210459");
    QString codeText = Decimal(code), prefix, name, details;
    TheConfigTables().GetFaultCodeInfo(codeText, prefix, name, details);
    return details.isEmpty() ? Text("210460") : details;
}

const tagCouplerModel* FindCouplerModel(quint16 model) {
    // The table is static, so the returned pointer stays valid for the whole run. Several codes
    // may share a name, as 35 and 160 do; a new coupler needs its own line here, or callers treat
    // its code as that of a controller.
    static const tagCouplerModel kCouplers[] = {{20, "VR-RTU-ECT", 0x20210000},
                                                {25, "MR-RTU-ECT", 0x20230000},
                                                {30, "VR-RTU-PN", 0x20210000},
                                                {35, "MR-RTU-PN", 0x20230000},
                                                {160, "MR-RTU-PN", 0x20230000},
                                                {36, "MR-RTU-DP", 0x20230000},
                                                {37, "Qelm", 0},
                                                {38, "MR-2WT", 0},
                                                {163, "MR-RTU-EIP", 0x20230000},
                                                {164, "MR-RTU-MTCP", 0x20230000}};
    for (const tagCouplerModel& coupler : kCouplers) {
        if (coupler.wModel == model)
            return &coupler;
    }
    return nullptr;
}

tagPropGroup CouplerGroup(const tagZQMInfo& info) {
    const tagCouplerModel* coupler = FindCouplerModel(info.ModelCode());
    // A code outside the table uses its own number as the key, which also shows as the name if the
    // language table has no such key.
    const QString nameKey = coupler ? QString::fromLatin1(coupler->nameKey) : Decimal(info.ModelCode());
    tagPropGroup group{g_StrTrimBracket(Text("211060")), {}};
    group.lines = {
        Line("210451", g_language.GetString(nameKey, 1)), Line("210452", Version(info.FirmwareVersion())),
        Line("210800", Version(info.SecondVersion())),
        Line("211061",
             CouplerValue(info.CouplerWord(0),
                          {{1, "211062"}, {2, "211063"}, {3, "211064"}, {4, "211065"}, {8, "211066"}})),
        Line("211067", CouplerValue(info.CouplerWord(1),
                                    {{0, "211068"}, {1, "211069"}, {2, "211070"}, {3, "211071"}}))};
    const quint16 mode = info.CouplerWord(2);
    group.lines.append(Line("211073", mode == 0   ? Text("211074")
                                      : mode == 1 ? Text("211075")
                                                  : Decimal(mode)));
    // Word 3 is listed only when the mode is not 0.
    if (mode != 0)
        group.lines.append(Line("211072", Decimal(info.CouplerWord(3))));
    group.lines.append(Line("211076", Decimal(info.CouplerWord(4))));
    group.lines.append(Line("211077", Decimal(info.CouplerWord(5))));
    // The last line reads its own word: 0 and 1 have the texts of the mode line, other values their number.
    const quint16 last = info.CouplerWord(6);
    group.lines.append(Line("211078", last == 0   ? Text("211074")
                                      : last == 1 ? Text("211075")
                                                  : Decimal(last)));
    return group;
}

QList<QStringList> CouplerSlotRows(const tagZQMInfo& info, const QList<tagCsvData>& slotTable) {
    QList<QStringList> rows;
    const tagCouplerModel* coupler = FindCouplerModel(info.ModelCode());
    if (!coupler || coupler->dwSlotBase == 0)
        return rows;
    for (int slot = 0; slot < tagZQMInfo::kExtensionWords; ++slot) {
        const quint16 word = info.ExtensionWord(slot);
        // Empty slots are left out and the first text counts rows, not slots: with only slots 0
        // and 2 filled, the rows are numbered 0 and 1.
        if (word == 0)
            continue;
        // The slot word is added to the base of the coupler family: 0x20230000 and 0x0105 give
        // "0x20230105", the form in which the table is searched.
        const QString id = QString::asprintf("0x%08X", coupler->dwSlotBase + word);
        // These values stay when no table row matches, so an unlisted module still appears, with
        // its id as the name and counts of 0.
        QStringList row{Decimal(rows.size()), id, u"0"_qs, u"0"_qs, QString(), QString()};
        for (const tagCsvData& entry : slotTable) {
            const QStringList& cells = entry.arrData;
            if (cells.size() < 4 || cells[0].compare(id, Qt::CaseInsensitive) != 0)
                continue;
            // Cells 2 and 3 are stored crosswise because kModuleColumnText crosses them again:
            // list column 2 ends up showing cell 2. Change both places together.
            row[1] = cells[1];
            row[3] = cells[2];
            row[2] = cells[3];
            break;
        }
        rows.append(row);
    }
    return rows;
}

QList<tagPropGroup> ControllerGroups(const tagZQMInfo& info, const tagInfoModel& model) {
    const tagModCharacter& character = model.character;
    QList<tagPropGroup> groups;
    tagPropGroup basic{Text("210450"),
                       {Line("210451", model.strDisplay), Line("210452", Version(info.FirmwareVersion()))}};
    if (info.SecondVersion() != 0)
        basic.lines.append(Line("210800", Version(info.SecondVersion())));
    // A zero word adds no line. For model 90 only the low byte is shown: 0x0312 gives 18.
    if (const quint16 motion = info.MotionWord(); motion != 0)
        basic.lines.append(Line(character.MotionSupport & 1 ? "211007" : "210912",
                                Decimal(info.ModelCode() == 90 ? motion & 0xFF : motion)));
    if (!info.name.strName.isEmpty())
        basic.lines.append(Line("211082", info.name.strName));
    groups.append(basic);

    // Address and CAN values are read only if the record has the network part; without it both
    // groups are left out.
    if (info.HasNetworkTail()) {
        const auto ip = info.IpAddress();
        const auto mac = info.StationAddress();
        groups.append({Text("210875"),
                       {Line("211085", QString::asprintf("%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3])),
                        Line("211086", QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1],
                                                         mac[2], mac[3], mac[4], mac[5]))}});
        if (character.CanOnMain != 0) {
            static const std::pair<int, const char*> kProtocols[] = {
                {0, "210673"}, {1, "210961"}, {2, "210959"}, {3, "210674"}};
            const int protocol = info.CanProtocol();
            // Starts as the plain number, so that a protocol missing from the list still shows
            // something.
            QString protocolText = Decimal(protocol);
            for (const auto& [value, key] : kProtocols) {
                if (value == protocol)
                    protocolText = Text(key);
            }
            tagPropGroup can{u"CAN"_qs, {Line("210668", protocolText)}};
            // Station and baud rate are shown only for a protocol other than 0.
            if (protocol != 0) {
                can.lines.append(Line("211083", Decimal(info.CanStation())));
                can.lines.append(Line("211084", CanBaudText(info.CanBaudIndex(), character.CanOnMain)));
            }
            groups.append(can);
        }
    }
    // The times are stored in tenths of a millisecond: 125 shows as 12.50ms.
    const auto ms = [](quint16 tenths) { return QString::asprintf("%.2fms", tenths / 10.0); };
    groups.append({Text("210453"),
                   {Line("210454", ms(info.TimeA())), Line("210455", ms(info.TimeB())),
                    Line("210456", ms(info.TimeC()))}});
    groups.append(
        {Text("210457"),
         {Line("210458", Decimal(info.FaultCode1())), Line("210461", InfoFaultText(info.FaultCode1(), false)),
          Line("210462", Decimal(info.FaultCode2())),
          Line("210464", InfoFaultText(info.FaultCode2(), true))}});
    groups.append(
        {Text("210465"), {Line("210465", platform::FormatText(Text("210483"), int(info.FormatWord())))}});
    // The voltage needs the value 1 exactly, while the battery state further down needs any value
    // but 0; a model with 2 shows the state alone. The voltage is in tenths, so 36 shows as 3.6V.
    if (character.DispBatteryInfo == 1)
        groups.append(
            {Text("210466"), {Line("210467", QString::asprintf("%.1fV", info.BatteryVoltage() / 10.0))}});
    tagPropGroup state{Text("210468"), {Line("210469", StateText(info.RunState(), false, model.pHardware))}};
    if (character.DispBatteryInfo != 0)
        state.lines.append(Line("210470", StateText(info.BatteryState(), true, model.pHardware)));
    groups.append(state);
    const quint16 count1 = info.CountWord1(), count2 = info.CountWord2(), count3 = info.CountWord3();
    // Each word packs two counts, high byte first: 0x0804 gives 8 and 4. A non-zero extra value
    // from the name part replaces its half of the second word.
    groups.append({Text("210471"),
                   {Line("210472", Decimal(count1 >> 8)), Line("210473", Decimal(count1 & 0xFF)),
                    Line("210474", Decimal(info.name.wExtra1 ? info.name.wExtra1 : count2 >> 8)),
                    Line("210475", Decimal(info.name.wExtra2 ? info.name.wExtra2 : count2 & 0xFF))}});
    groups.append(
        {Text("210476"), {Line("210477", Decimal(count3 >> 8)), Line("210478", Decimal(count3 & 0xFF))}});
    if (model.pHardware && character.SupportLeftExtend != 0)
        groups.append(
            {Text("210783"), {Line("211017", LeftModuleText(info.LeftModuleCode(), model.strLibPath))}});
    return groups;
}

QList<QStringList> ControllerModuleRows(const tagZQMInfo& info, const tagInfoModel& model) {
    QList<quint16> words;
    // The word list of the name part, when present, replaces the extension words entirely and is
    // taken as it stands, zeros included; a zero there yields a row with the unknown text. The
    // fallback skips zeros instead.
    if (info.name.nWordCount != 0) {
        for (int i = 0; i < info.name.nWordCount; ++i)
            words.append(info.name.words[size_t(i)]);
    } else {
        for (int i = 0; i < tagZQMInfo::kExtensionWords; ++i) {
            if (info.ExtensionWord(i) != 0)
                words.append(info.ExtensionWord(i));
        }
    }
    QList<QStringList> rows;
    const int kind = model.character.ModListSupport;
    // Only kind 2 decodes through the library interface. If that cannot be created, no extension
    // rows appear, but the communication rows below still do.
    ISpecModalDobrin* specModal =
        kind == 2 && model.pHardware ? IDobrinCreater().CreateSpecModalDobrin(model.strLibPath) : nullptr;
    if (kind == 1 || specModal) {
        for (const quint16 word : words) {
            QStringList row =
                kind == 1 ? ExtensionWordRow(word, model.pHardware) : ModuleCodeRow(word, specModal);
            row[0] = Decimal(rows.size());
            rows.append(row);
        }
    }
    if (specModal)
        specModal->Release();
    // These rows follow whatever the kind is. They keep the first text CommWordRow gave them and
    // do not continue the running number.
    for (int i = 0; i < tagZQMInfo::kCommWords; ++i) {
        if (const quint16 word = info.CommWord(i); word != 0)
            rows.append(CommWordRow(word, i, model.pHardware));
    }
    return rows;
}
