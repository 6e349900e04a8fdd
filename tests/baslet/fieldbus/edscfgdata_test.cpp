// Device description files: the INI reading rules, number queries, section lookups and writing back.
#include "baslet/core/edshelpers.h"
#include "baslet/fieldbus/edsbytereader.h"
#include "baslet/fieldbus/edscfgdata.h"
#include "platform/codepage.h"
#include "platform/file.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Test files in the folder the test launcher names.
QString DataFile(const QString& name) {
    // If the variable is unset the path comes out relative, and the file is looked for from the
    // current directory.
    return QDir(qEnvironmentVariable("LADRION_TEST_DATA")).filePath(name);
}

// The written text as sections of keys, each in sorted order.
QMap<QString, QStringList> Sections(const QString& text) {
    // A section enters the map with its first key line, since the header only sets the current
    // name. A header without keys therefore leaves no entry, and lines before the first header go
    // under the empty name.
    QMap<QString, QStringList> sections;
    QString current;
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(u'['))
            current = line;
        else
            sections[current].append(line);
    }
    for (QStringList& lines : sections)
        lines.sort();
    return sections;
}

// Each test gets its own fixture and so its own folder, which QTemporaryDir deletes with the files
// in it when the test ends.
class EdsFile : public ::testing::Test {
protected:
    // Without a name the same test.eds is overwritten on each call. The QFile closes as it goes
    // out of scope, which puts the bytes on disk before a caller loads the path. The check is
    // EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("test.eds")) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Loads the bytes and gives the value of the key in section S, or "<none>".
    QString Value(const QByteArray& bytes, const QString& key, const QString& section = QStringLiteral("S")) {
        CEdsCfgData eds;
        eds.LoadCfgData(Write(bytes));
        // A loaded object answers from DeviceInfo until another group is chosen, so the section
        // has to be set before the query.
        eds.SetGroupStr(section);
        // GetStrData leaves the string alone when the key is missing, so this mark survives and
        // tells a missing key from one with an empty value, such as "trailing" in ParseRules.
        QString value = QStringLiteral("<none>");
        eds.GetStrData(key, value);
        return value;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(EdsFile, ParseRules) {
    struct Case {
        const char* text;
        const char* key;
        const char* expected;
    };
    // In "Key=a=b" the second "=" discards the "a" read so far and leaves "b". The "=" behind the
    // ";" in the first case has no such effect, because the rest of that line is skipped.
    const Case cases[] = {
        {"[S]\r\n  Key = some value  ; comment = x\r\nNext=1", "Key", "some value"},
        {"[S]\nKey=a=b\n", "Key", "b"},                       // a second "=" starts the value again
        {"[S]\nName=Current [mA]\n", "Name", "Current [mA]"}, // "[" after a key is text
        {"[S]\nLast=end", "Last", "end"},                     // no line end after the last line
        {"Early=1\n[S]\n", "Early", "<none>"},                // before the first section: dropped
        {"[]\nKey=1\n[S]\n", "Key", "<none>"},                // "[]" leaves no section
        {"[S] trailing\n", "trailing", ""},                   // text after "]" is a key without value
        {"[S]\nKey=1\n[S]\nOther=2\n", "Key", "<none>"},      // a repeated section starts afresh
        {"[ S ]\nKey=1\n", "Key", "1"},                       // section names are trimmed
        {"[S]\nKey=1;x\nKey=2\n", "Key", "2"},                // a later equal key replaces
        {"[S]\n;Key=1\n", "Key", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value(c.text, QString::fromLatin1(c.key)), QString::fromUtf8(c.expected)) << c.text;
}

// Only a double-byte legacy page makes a byte above 0x80 take the next byte along.
TEST_F(EdsFile, DoubleByteRuleFollowsTheLegacyPage) {
    struct Case {
        const char* page;
        const char* text;
        const char* section;
        const char* key;
        const char* expected;
    };
    // The expected texts are UTF-8. In the section name of the first GBK case the bytes B0 5D form
    // one character, so the first "]" belongs to the name and the second closes it. In the next
    // case D6 takes D0 with it and the ";" starts the comment; if D0 were taken for a lead byte it
    // would swallow the ";".
    const Case cases[] = {
        // a line ending in a CP1252 letter keeps its line end and the next key
        {"CP1252", "[S]\nKey=Stra\xDF\nNext=1\n", "S", "Key", "Stra\xC3\x9F"},
        {"CP1252", "[S]\nKey=Stra\xDF\nNext=1\n", "S", "Next", "1"},
        {"CP1252", "[S]\nKey=x\xB0", "S", "Key", "x\xC2\xB0"},
        // the second byte of a GBK character is never a separator...
        {"GBK", "[S\xB0]]\nKey=1\n", "S\xE7\x99\xA9", "Key", "1"},
        {"GBK", "[S]\nKey=\xD6\xD0;x\nNext=2\n", "S", "Key", "\xE4\xB8\xAD"},
        {"GBK", "[S]\nKey=\xD6\xD0;x\nNext=2\n", "S", "Next", "2"},
        // ...and a lead byte at the end stops reading
        {"GBK", "[S]\nKey=x\xB0", "S", "Key", "<none>"},
    };
    for (const Case& c : cases) {
        // The page has to be set before Value loads the file, since it decides how bytes above
        // 0x80 are paired and decoded.
        ASSERT_TRUE(platform::SetLegacyCodePage(c.page));
        EXPECT_EQ(Value(c.text, QString::fromLatin1(c.key), QString::fromUtf8(c.section)),
                  QString::fromUtf8(c.expected))
            << c.page << " " << c.text;
    }
    // The page outlasts the test, so it is put back to CP1252 for those that follow.
    platform::SetLegacyCodePage("CP1252");
}

// UTF-8 files, with and without a byte-order mark, read every key and value whatever the legacy page is
// and whichever line ends they use; the profile reader reads them alike.
TEST_F(EdsFile, Utf8FilesReadWhole) {
    struct Fixture {
        const char* file;
        QStringList expected; // "[section]" lines, each followed by its "key=value" lines
    };
    const Fixture fixtures[] = {
        {"servo-utf8.eds",
         {u"[FileInfo]"_qs,
          u"FileName=servo-utf8.eds"_qs,
          u"FileVersion=1"_qs,
          u"FileRevision=0"_qs,
          u"EDSVersion=4.0"_qs,
          u"Description=伺服驱动器"_qs,
          u"CreatedBy=Prüfstand Süd"_qs,
          u"[DeviceInfo]"_qs,
          u"VendorName=示例电机"_qs,
          u"VendorNumber=0x00001337"_qs,
          u"ProductName=Servo drive 伺服驱动器"_qs,
          u"ProductNumber=0x00000102"_qs,
          u"RevisionNumber=0x00010000"_qs,
          u"NrOfRXPDO=1"_qs,
          u"NrOfTXPDO=1"_qs,
          u"[MandatoryObjects]"_qs,
          u"SupportedObjects=2"_qs,
          u"1=0x1000"_qs,
          u"2=0x1018"_qs,
          u"[1000]"_qs,
          u"ParameterName=Device type"_qs,
          u"ObjectType=0x7"_qs,
          u"DataType=0x0007"_qs,
          u"AccessType=ro"_qs,
          u"DefaultValue=0x00020192"_qs,
          u"[1400sub1]"_qs,
          u"DataType=0x0007"_qs,
          u"AccessType=rw"_qs,
          u"ParameterName=COB-ID 接收端"_qs,
          u"DefaultValue=$NODEID+0x300"_qs,
          u"[1800sub1]"_qs,
          u"DataType=0x0007"_qs,
          u"AccessType=rw"_qs,
          u"ParameterName=COB-ID 发送端"_qs,
          u"DefaultValue=0x280+$NODEID"_qs}},
        {"encoder-bom.eds",
         {u"[FileInfo]"_qs, u"FileName=encoder-bom.eds"_qs, u"EDSVersion=4.0"_qs,
          u"Description=Drehgeber 360°"_qs, u"[DeviceInfo]"_qs, u"VendorName=Müller Antriebe"_qs,
          u"VendorNumber=4919"_qs, u"ProductName=Encoder…"_qs, u"ProductNumber=7"_qs, u"[1400sub1]"_qs,
          u"ParameterName=COB-ID Empfang…"_qs, u"DefaultValue=$NODEID+0x300"_qs, u"[1800sub1]"_qs,
          u"ParameterName=COB-ID Senden…"_qs, u"DefaultValue=$NODEID+0x280"_qs}},
    };
    for (const Fixture& fixture : fixtures) {
        QMap<QString, QStringList> expected;
        QString section;
        for (const QString& line : fixture.expected) {
            if (line.startsWith(u'['))
                section = line;
            // Header lines are appended too, so each list starts with its own header, which the
            // next loop takes off again. That has to happen before the sort, which could move the
            // header away from the front.
            expected[section].append(line);
        }
        for (QStringList& lines : expected) {
            lines.removeFirst();
            lines.sort();
        }
        QFile source(DataFile(QString::fromLatin1(fixture.file)));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << fixture.file;
        const QByteArray lf = source.readAll();
        for (const char* page : {"CP1252", "GBK"}) {
            ASSERT_TRUE(platform::SetLegacyCodePage(page));
            for (const QByteArray& bytes : {lf, QByteArray(lf).replace("\n", "\r\n")}) {
                const QString where = QStringLiteral("%1 %2 %3")
                                          .arg(QString::fromLatin1(fixture.file), QString::fromLatin1(page),
                                               bytes.contains('\r') ? u"CRLF"_qs : u"LF"_qs);
                const QString path = Write(bytes);
                CEdsCfgData eds;
                eds.LoadCfgData(path);
                QString text;
                eds.SaveToStr(&text);
                // The comparison takes in the whole content, so a key or section too many fails
                // just as a missing one does.
                EXPECT_EQ(Sections(text), expected) << where.toStdString();
                for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                    for (const QString& entry : it.value()) {
                        const qsizetype equals = entry.indexOf(u'=');
                        EXPECT_EQ(
                            g_GetEdsText(it.key().mid(1, it.key().size() - 2), entry.left(equals), path),
                            entry.mid(equals + 1))
                            << where.toStdString() << " " << entry.toStdString();
                    }
                // Node 5 plus the 0x300 of the file gives 0x305. The CANopen default would be
                // 0x205, so the result shows that the entry was used; the same goes for 0x285
                // against 0x185 in the transmit PDO.
                EXPECT_EQ(g_GetPdoId(5, 0x1400, path), 0x305u) << where.toStdString();
                EXPECT_EQ(g_GetPdoId(5, 0x1800, path), 0x285u) << where.toStdString();
            }
        }
    }
    platform::SetLegacyCodePage("CP1252");
}

// A UTF-8 file is written back as UTF-8, so that what the legacy page cannot hold is kept.
TEST_F(EdsFile, Utf8FileWrittenBackAsItWasRead) {
    // CP1252 has no Chinese characters, so saving in the legacy page would lose the vendor name
    // that is checked after the second load.
    ASSERT_TRUE(platform::SetLegacyCodePage("CP1252"));
    CEdsCfgData eds;
    eds.LoadCfgData(DataFile(u"servo-utf8.eds"_qs));
    const QString path = m_dir.filePath(u"back.eds"_qs);
    ASSERT_EQ(eds.SaveCfgData(path), 1);
    CEdsCfgData back;
    back.LoadCfgData(path);
    QString text;
    EXPECT_EQ(back.GetStrData(u"VendorName"_qs, text), 1);
    EXPECT_EQ(text, u"示例电机"_qs);

    // A legacy file stays in the legacy page.
    CEdsCfgData legacy;
    // The literal is split because "e" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    legacy.LoadCfgData(Write("[DeviceInfo]\nVendorName=Stra\xDF"
                             "e\n"));
    ASSERT_EQ(legacy.SaveCfgData(path), 1);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The raw bytes are checked, not a reloaded text: the sharp s must be the single byte DF, not
    // the two bytes of UTF-8. The line ends in CR LF although the input had LF only, because
    // saving writes its own line ends.
    EXPECT_TRUE(written.readAll().contains("VendorName=Stra\xDF"
                                           "e\r\n"));
}

TEST_F(EdsFile, NumbersAndMissingKeys) {
    CEdsCfgData eds;
    eds.LoadCfgData(Write("[DeviceInfo]\nHex=0x1A\nBare=0X\nNode=$NODEID+0x180\nDec= -42abc\nAll=0xFFFFFFFF\n"
                          "Big=99999999999\nUpper=0XfF\n"));
    // A decimal text is read up to the first character that does not fit, so " -42abc" gives -42
    // and "$NODEID+0x180" gives 0. Eight hexadecimal digits keep their bit pattern, which makes
    // 0xFFFFFFFF -1, while the decimal 99999999999 stops at the largest qint32.
    const std::pair<const char*, qint32> cases[] = {{"Hex", 26},   {"Bare", 0}, {"Node", 0},
                                                    {"Dec", -42},  {"All", -1}, {"Big", 2147483647},
                                                    {"Upper", 255}};
    for (const auto& [key, expected] : cases) {
        // No case expects 7, so an expected 0 must have been written by the call. The return value
        // 1 says that the key exists, not that its text is a number.
        qint32 value = 7;
        EXPECT_EQ(eds.GetLongData(QString::fromLatin1(key), value), 1) << key;
        EXPECT_EQ(value, expected) << key;
    }
    qint32 number = 7;
    EXPECT_EQ(eds.GetLongData(QStringLiteral("hex"), number), 0); // keys keep their case
    // A missing key sets the number to 0, whereas GetStrData below leaves its string unchanged.
    EXPECT_EQ(number, 0);
    QString text = QStringLiteral("kept");
    EXPECT_EQ(eds.GetStrData(QStringLiteral("Missing"), text), 0);
    EXPECT_EQ(text, QStringLiteral("kept"));
    // "Hex" exists in DeviceInfo, so the failing lookup shows that an unknown group does not fall
    // back to the one used before.
    eds.SetGroupStr(QStringLiteral("NoSuchSection"));
    EXPECT_EQ(eds.GetStrData(QStringLiteral("Hex"), text), 0);
    EXPECT_EQ(text, QStringLiteral("kept"));
}

TEST_F(EdsFile, AuthoredDeviceFile) {
    CEdsCfgData eds;
    eds.LoadCfgData(DataFile(QStringLiteral("ionode.eds")));
    EXPECT_EQ(eds.GetFileName(), QStringLiteral("DeviceInfo"));
    QString text;
    // No group was chosen, so this reads from DeviceInfo, the group in force after loading.
    EXPECT_EQ(eds.GetStrData(QStringLiteral("ProductName"), text), 1);
    EXPECT_EQ(text, QStringLiteral("IO Node 8/8"));
    qint32 number = 0;
    EXPECT_EQ(eds.GetLongData(QStringLiteral("VendorNumber"), number), 1);
    EXPECT_EQ(number, 1234);

    // Letter case of the group matters to the exact lookups only.
    eds.SetGroupStr(QStringLiteral("fileinfo"));
    EXPECT_EQ(eds.GetStrData(QStringLiteral("Description"), text), 1);
    EXPECT_EQ(text, QStringLiteral("Test I/O node, 8 inputs and 8 outputs"));
    CEdsCfgData::KeyMap* map = nullptr;
    EXPECT_EQ(eds.GetGroupMap(QStringLiteral("mandatoryobjects"), map), 1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(*map->Find(QStringLiteral("3")), QStringLiteral("0x1018"));
    EXPECT_EQ(eds.GetMandatoryObjectsMap(map), 1);
    EXPECT_EQ(eds.GetFileInfoMap(map), 1);

    eds.SetGroupStr(QStringLiteral("1400sub1"));
    EXPECT_EQ(eds.GetLongData(QStringLiteral("DefaultValue"), number), 1);
    // The variable still held 1234 from VendorNumber, so the 0 comes from this call.
    EXPECT_EQ(number, 0);
    eds.SetGroupStr(QStringLiteral("1800sub5"));
    EXPECT_EQ(eds.GetLongData(QStringLiteral("DefaultValue"), number), 1); // last line, no line end
    EXPECT_EQ(number, 26);

    CEdsCfgData lower;
    lower.LoadCfgData(Write("[deviceinfo]\nProductName=x\n"));
    EXPECT_EQ(lower.GetStrData(QStringLiteral("ProductName"), text), 1);
    // The text lookup accepts "[deviceinfo]" for DeviceInfo, but GetDeviceInfoMap goes by the
    // exact name and returns 0.
    EXPECT_EQ(lower.GetDeviceInfoMap(map), 0);
}

// A published file of another CANopen project, with values read from it by hand.
TEST_F(EdsFile, PublicDeviceFile) {
    const QString path = DataFile(u"public/sensor.eds"_qs);
    CEdsCfgData eds;
    eds.LoadCfgData(path);
    QString text;
    eds.SaveToStr(&text);
    // Sections counts just the sections that hold at least one key, so a bare header in the file
    // would not add to the 38.
    EXPECT_EQ(Sections(text).size(), 38);

    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* text;
        qint32 number;
    };
    // The last column is what GetLongData makes of the same text: "0x64" gives 100, and a name
    // without leading digits gives 0.
    const Case cases[] = {
        {u"FileInfo", u"CreatedBy", u"Tobias Pleyer", 0},
        {u"DeviceInfo", u"VendorNumber", u"1", 1},
        {u"DeviceInfo", u"NrOfRXPDO", u"4", 4},
        {u"DeviceComissioning", u"NodeName", u"Some name", 0},
        {u"MandatoryObjects", u"3", u"0x1018", 0x1018},
        {u"1008", u"DefaultValue", u"TEST DEVICE", 0},
        {u"1018sub2", u"DefaultValue", u"0x1001", 0x1001},
        {u"1018sub4", u"DefaultValue", u"533457", 533457},
        {u"1A00sub1", u"DefaultValue", u"0x60410010", 0x60410010}, // written "[1a00sub1]"
        {u"1800sub5", u"DefaultValue", u"0x64", 100},
        {u"3000", u"ParameterName", u"Sensor Sampling Rate (Hz)", 0},
        {u"6041", u"DefaultValue", u"75", 75},
    };
    for (const Case& c : cases) {
        const QString section = QString::fromUtf16(c.section);
        const QString key = QString::fromUtf16(c.key);
        const std::string where = (section + u' ' + key).toStdString();
        eds.SetGroupStr(section);
        QString value;
        qint32 number = -1;
        EXPECT_EQ(eds.GetStrData(key, value), 1) << where;
        EXPECT_EQ(value, QString::fromUtf16(c.text)) << where;
        EXPECT_EQ(eds.GetLongData(key, number), 1) << where;
        EXPECT_EQ(number, c.number) << where;
        EXPECT_EQ(g_GetEdsText(section, key, path), QString::fromUtf16(c.text)) << where;
    }
    // An entry without $NODEID is taken whole: node 2 is not added, so the result is 0x222 and not
    // 0x224.
    EXPECT_EQ(g_GetPdoId(2, 0x1400, path), 0x222u);     // "0x222"
    EXPECT_EQ(g_GetPdoId(2, 0x1800, path), 1024u + 2u); // "$NODEID+1024"
    EXPECT_EQ(g_GetPdoId(2, 0x1801, path), 0x282u);     // no such object: the CANopen default
}

TEST_F(EdsFile, WritingAndReadingBackKeepsEverything) {
    CEdsCfgData eds;
    eds.LoadCfgData(DataFile(QStringLiteral("ionode.eds")));
    eds.SetGroupStr(QStringLiteral("NewSection"));
    EXPECT_EQ(eds.SetData(QStringLiteral("Key"), QStringLiteral("value")), 1);
    eds.SetGroupStr(QStringLiteral("DeviceInfo"));
    eds.SetData(QStringLiteral("OrderCode"), QStringLiteral("ION-88B"));

    QString text;
    EXPECT_EQ(eds.SaveToStr(nullptr), 0);
    ASSERT_EQ(eds.SaveToStr(&text), 1);
    // The new section holds a single key, so header and key stand together whatever the map order.
    // OrderCode shares DeviceInfo with other keys and is therefore looked for without its header.
    EXPECT_TRUE(text.contains(QStringLiteral("[NewSection]\r\nKey=value\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("OrderCode=ION-88B\r\n")));

    const QString path = m_dir.filePath(QStringLiteral("out.eds"));
    ASSERT_EQ(eds.SaveCfgData(path), 1);
    CEdsCfgData back;
    back.LoadCfgData(path);
    QString again;
    back.SaveToStr(&again);
    EXPECT_EQ(Sections(again), Sections(text)); // the map order may differ, the content not
    EXPECT_EQ(back.GetFilePath(), path);

    // Saving into a missing folder returns 0 and does not create the folder, whereas loading
    // reports a file it cannot open by throwing CFileException.
    EXPECT_EQ(eds.SaveCfgData(m_dir.filePath(QStringLiteral("missing/dir/out.eds"))), 0);
}

TEST_F(EdsFile, FileThatCannotBeOpenedRaisesAndKeepsTheContent) {
    CEdsCfgData eds;
    const QString path = Write("[DeviceInfo]\nProductName=kept\n");
    eds.LoadCfgData(path);
    // The exception has to come before the old content is cleared. Both the keys and the path stay
    // those of the last successful load, so the object can still be queried after a failed one.
    EXPECT_THROW(eds.LoadCfgData(m_dir.filePath(QStringLiteral("absent.eds"))), CFileException);
    QString text;
    EXPECT_EQ(eds.GetStrData(QStringLiteral("ProductName"), text), 1);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_EQ(eds.GetFilePath(), path);
}

TEST(CEdsByteReader, ReadsSeeksOnlyFromThePositionAndEnds) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bytes"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("abcdef");
    }
    CFile file(path, CFile::modeRead);
    CEdsByteReader reader;
    reader.Open(file);
    char buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, 4), 4);
    // After four bytes the position is 4, and one step back from there (origin 1) returns the new
    // position 3. Origin 0, the start of the file, is refused with -1 and must not move the
    // position.
    EXPECT_EQ(reader.Seek(-1, 1), 3);
    EXPECT_EQ(reader.Seek(0, 0), -1);
    // Three bytes are left from position 3, so a request for 8 gives 3; at the end a read gives 0.
    EXPECT_EQ(reader.Read(buffer, 8), 3);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("def"));
    EXPECT_EQ(reader.Read(buffer, 1), 0);
}
