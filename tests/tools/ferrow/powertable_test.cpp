// The power table built into the power budget tool: its layout, and every value against the tables the
// table is written from.
#include "toolsfixture.h"

#include "tools/ferrow/ferrowdlg.h"

#include "baslet/core/dobrininterfaces.h"

#include <QXmlStreamReader>

#include <array>

using namespace ferrow;

namespace {

// The order is the one Entry expects: 5 V, 24 V, power. ExpectedEntries fills these by position,
// so reordering the fields would mix up the expected values.
struct Supply {
    int gnd5;
    int gnd24;
    int power;
};
struct Draw {
    const char* name;
    // The m pair becomes the module's _M line and the e pair its _E line, so one row yields two
    // entries.
    int m5, m24, e5, e24;
};

// Rows stand in file order, because the lists are later compared entry by entry.
constexpr Draw kExtend[] = {
    {"PX-1600ENN", 70, 95, 70, 0},    {"PX-0808ENR", 70, 115, 70, 65}, {"PX-0808ENT", 115, 50, 115, 0},
    {"PX-0016ENR", 70, 125, 70, 125}, {"PX-0016ENT", 140, 0, 140, 0},  {"PX-4AD", 60, 30, 60, 0},
    {"PX-4DA", 60, 165, 60, 0},       {"PX-4TC", 60, 30, 60, 0},       {"PX-4PT", 60, 30, 60, 0}};

// Builds one line such as "PX6/MainModule/PRE_PX6-0806MAR GND_5V=1375,GND_24V=865,Power=27650",
// the form FileEntries must also produce. Values take their names from kFields by position, so two
// values give a line without Power, and more than three would index past the array.
QString Entry(const QString& series, const QString& group, const QString& name,
              std::initializer_list<int> values) {
    static const char* const kFields[] = {"GND_5V", "GND_24V", "Power"};
    QStringList fields;
    int i = 0;
    for (const int value : values)
        fields << QString::fromLatin1(kFields[i++]) + u'=' + QString::number(value);
    return series + u'/' + group + u"/PRE_"_qs + name + u' ' + fields.join(u',');
}

// Main modules come first, then the nine kExtend modules with two lines each, so a call adds 18
// lines besides its mains.
void AddSeries(QStringList& entries, const QString& series, const QList<std::pair<QString, Supply>>& mains) {
    for (const auto& [name, supply] : mains)
        entries << Entry(series, u"MainModule"_qs, name, {supply.gnd5, supply.gnd24, supply.power});
    for (const Draw& module : kExtend) {
        const QString name = QString::fromLatin1(module.name);
        entries << Entry(series, u"ExtendModule"_qs, name + u"_M"_qs, {module.m5, module.m24});
        entries << Entry(series, u"ExtendModule"_qs, name + u"_E"_qs, {module.e5, module.e24});
    }
}

// The table as its source tables give it, one line per module in file order.
QStringList ExpectedEntries() {
    struct Px6Size {
        const char* size;
        Supply r, t;
    };
    // Each size has one supply for its R names and one for its T names; the other letters do not
    // matter. PX6-1410MAT and PX6-1410MDT both expect 1310, 880, 27700.
    constexpr Px6Size kPx6[] = {
        {"0806", {1375, 865, 27650}, {1345, 915, 28765}}, {"1208", {1365, 820, 26600}, {1325, 890, 28090}},
        {"1410", {1360, 794, 25860}, {1310, 880, 27700}}, {"1614", {1350, 750, 24690}, {1280, 870, 27300}},
        {"2820", {1310, 620, 21460}, {1210, 795, 25220}}, {"3624", {1290, 535, 19400}, {1170, 750, 23850}}};
    QList<std::pair<QString, Supply>> px6;
    // The letter pair is the outer loop: 0806MAR, 0806MAT, 1208MAR and so on, then the MDR/MDT
    // round. Three pairs, six sizes and two names give 36; swapping the loops would keep that
    // count but break the order.
    for (const auto& [r, t] : {std::pair{"MAR", "MAT"}, std::pair{"MDR", "MDT"}, std::pair{"MAR2", "MAT2"}})
        for (const Px6Size& size : kPx6) {
            px6.append({u"PX6-%1%2"_qs.arg(QLatin1String(size.size), QLatin1String(r)), size.r});
            px6.append({u"PX6-%1%2"_qs.arg(QLatin1String(size.size), QLatin1String(t)), size.t});
        }
    QList<std::pair<QString, Supply>> px8;
    const Supply big_r{1000, 490, 16830}, big_t{845, 770, 22800}, small_r{1050, 730, 22760},
        small_t{970, 870, 25740};
    // Two letter groups, two sizes and four suffixes give 16 modules. For PX8-3232MA, R takes
    // big_r, while T, T-6 and T-4 share big_t.
    for (const char* letters : {"MA", "MD"})
        for (const auto& [size, r, t] :
             {std::tuple{"3232", big_r, big_t}, std::tuple{"1616", small_r, small_t}}) {
            const QString stem = u"PX8-%1%2"_qs.arg(QLatin1String(size), QLatin1String(letters));
            px8.append({stem + u'R', r});
            px8.append({stem + u'T', t});
            px8.append({stem + u"T-6"_qs, t});
            px8.append({stem + u"T-4"_qs, t});
        }
    QStringList entries;
    AddSeries(entries, u"PX6"_qs, px6);
    AddSeries(entries, u"PX8"_qs, px8);
    AddSeries(entries, u"PX8Q"_qs,
              {{u"PX8Q-3232MAT"_qs, big_t},
               {u"PX8Q-1616MAT"_qs, small_t},
               {u"PX8Q-3232MDT"_qs, big_t},
               {u"PX8Q-1616MDT"_qs, small_t}});
    const Supply px9Big{784, 770, 22500}, px9Small{830, 870, 22500};
    AddSeries(entries, u"PX9"_qs,
              {{u"PX9-3232MAT-32"_qs, px9Big},
               {u"PX9-3232MAT-16"_qs, px9Big},
               {u"PX9-3232MAT-8"_qs, px9Big},
               {u"PX9-1616MAT-32"_qs, px9Small},
               {u"PX9-1616MAT-16"_qs, px9Small},
               {u"PX9-1616MAT-8"_qs, px9Small}});
    AddSeries(entries, u"PowerModule"_qs, {{u"PX-24V5POW"_qs, {1500, 1000, 31500}}});
    return entries;
}

// The file read back into the same lines; the elements' nesting must be the table's.
QStringList FileEntries(const QByteArray& bytes) {
    QStringList entries;
    QXmlStreamReader xml(bytes);
    QStringList path;
    QStringList fields;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.name().toString();
            if (path.size() == 5) {
                const QString field = path.last();
                // readElementText also consumes the field's end tag, so the loop does not see it
                // and the name must be taken off path here.
                fields << field + u'=' + xml.readElementText();
                path.removeLast();
            }
        } else if (xml.isEndElement()) {
            if (path.size() == 4) {
                // mid(1) drops the root and leaves series/group/module. The fields are then
                // cleared, or the next module's line would repeat them.
                entries << path.mid(1).join(u'/') + u' ' + fields.join(u',');
                fields.clear();
            }
            path.removeLast();
        }
    }
    // atEnd() is also true after a parse error, so broken XML ends the loop quietly and is
    // reported here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

TEST(PowerTable, HoldsEveryModuleOfTheSourceTablesInOrder) {
    const QByteArray table = CFerrowDlg::ResourceTable();
    ASSERT_FALSE(table.isEmpty());
    const QStringList expected = ExpectedEntries();
    // Checks the expected list itself: 36 + 16 + 4 + 6 = 62 mains, one PowerModule, and 18
    // extension lines in each of five series, 153 in all.
    EXPECT_EQ(expected.size(), 62 + 1 + 5 * 18);
    EXPECT_EQ(FileEntries(table), expected);
}

TEST(PowerTable, IsSevenBitXmlWithCrLfAndTwoSpaceIndent) {
    const QByteArray table = CFerrowDlg::ResourceTable();
    EXPECT_TRUE(table.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Modules>\r\n  <PX6>\r\n"));
    EXPECT_TRUE(table.endsWith("</Modules>\r\n"));
    // Equal counts mean that no line feed lacks its carriage return.
    EXPECT_EQ(table.count("\n"), table.count("\r\n"));
    EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](char c) { return (c & 0x80) == 0; }));
    for (const QByteArray& line : table.split('\n')) {
        // trimmed() also removes the \r left by the split, hence the extra 1. Two spaces, five
        // characters and \r make 8, and 8 - 5 - 1 = 2.
        const qsizetype indent =
            line.size() - QByteArray(line).trimmed().size() - (line.endsWith('\r') ? 1 : 0);
        EXPECT_EQ(indent % 2, 0) << line.constData();
    }
    EXPECT_TRUE(table.contains("\r\n      <PRE_PX6-1410MDT>\r\n        <GND_5V>1310</GND_5V>\r\n"));
}

TEST(PowerTable, TheReaderAnswersFromItAsTheToolAsks) {
    // Latin-1 decoding is enough because the table holds 7-bit characters only.
    IFerrowDobrin* reader =
        IDobrinCreater().CreateFerrowDobrin(QString::fromLatin1(CFerrowDlg::ResourceTable()));
    ASSERT_NE(reader, nullptr);
    QStringList series;
    ASSERT_TRUE(reader->GetSeriesList(series));
    EXPECT_EQ(series, (QStringList{u"PX6"_qs, u"PX8"_qs, u"PX8Q"_qs, u"PX9"_qs, u"PowerModule"_qs}));
    QStringList mains;
    ASSERT_TRUE(reader->GetMainModuleList(u"PX6"_qs, mains));
    EXPECT_EQ(mains.size(), 36);
    std::array<int, 4> v{};
    ASSERT_TRUE(reader->GetAmpValue(1, u"PX6"_qs, u"PX6-1410MDT"_qs, v[0], v[1], v[2], v[3]));
    // The outputs are GND_5V, GND_24V, a value that is 0 here, and Power. The name is asked for
    // without the element's PRE_ prefix.
    EXPECT_EQ(v, (std::array{1310, 880, 0, 27700}));
    ASSERT_TRUE(reader->GetAmpValue(1, u"PX6"_qs, u"PX6-1410MAR2"_qs, v[0], v[1], v[2], v[3]));
    EXPECT_EQ(v, (std::array{1360, 794, 0, 25860}));
    QStringList extend;
    ASSERT_TRUE(reader->GetExtendModuleList(u"PowerModule"_qs, extend));
    // Nine, not 18: the _M and _E entries of a module come back as one name without the suffix.
    EXPECT_EQ(extend.size(), 9);
    EXPECT_EQ(extend.first(), u"PX-1600ENN"_qs);
    reader->Release();
}

} // namespace
