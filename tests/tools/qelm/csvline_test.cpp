/*
 * Writes one CSV line with AppendCsvLine and reads records back with ReadCsvRecord. A caller
 * passes the same position, list and source to each read; the list is replaced by the next record,
 * and an empty source tells that the input is used up.
 */
#include "tools/qelm/core/csvline.h"

#include <gtest/gtest.h>

using namespace qelm;

namespace {

TEST(CsvLineTest, FieldsRoundTripWithQuoting) {
    const QStringList fields = {QStringLiteral("plain"), QStringLiteral("say \"hi\""), QStringLiteral("a,b")};
    QString text;
    AppendCsvLine(text, fields);
    EXPECT_EQ(text, QStringLiteral("plain,\"say \"\"hi\"\"\",\"a,b\"\n"));

    // On disk every line end is CR LF.
    QString source = text;
    source.replace(u"\n"_qs, u"\r\n"_qs);
    qsizetype position = 0;
    QStringList read;
    ReadCsvRecord(position, read, source);
    EXPECT_EQ(read, fields);
    ReadCsvRecord(position, read, source);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_TRUE(source.isEmpty());
}

TEST(CsvLineTest, BlankLinesLastRecordAndQuotedCarriageReturn) {
    // The two blank lines give no records, the lone CR inside quotes stays in its field, and the
    // last record needs no line end.
    QString source = QStringLiteral("a,b\r\n\r\n\r\n\"x\ry\",2\r\nlast,1");
    qsizetype position = 0;
    QStringList read;
    ReadCsvRecord(position, read, source);
    EXPECT_EQ(read, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    ReadCsvRecord(position, read, source);
    EXPECT_EQ(read, QStringList({QStringLiteral("x\ry"), QStringLiteral("2")}));
    ReadCsvRecord(position, read, source);
    EXPECT_EQ(read, QStringList({QStringLiteral("last"), QStringLiteral("1")}));
    EXPECT_TRUE(source.isEmpty());
}

} // namespace
