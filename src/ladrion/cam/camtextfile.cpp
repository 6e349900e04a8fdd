/*
 * Turns a cam table into the bytes of a labelled text file and back. Writing gathers the lines in
 * one string and encodes it once at the end. Reading decodes the bytes, cuts them into lines and
 * fills a copy of the caller's table, which replaces the original only after the last row has
 * passed its shape check.
 */
#include "ladrion/cam/camtextfile.h"

#include "platform/codepage.h"

#include <QStringDecoder>

namespace {

const QByteArray kEncoding = QByteArrayLiteral("GB18030");
const QString kUnit = QStringLiteral("单位:");
const QString kPulses = QStringLiteral("脉冲数");
const QString kMillimetres = QStringLiteral("毫米");
const QString kMaster = QStringLiteral("主轴长度:");
const QString kLower = QStringLiteral("从轴下限:");
const QString kUpper = QStringLiteral("从轴上限:");
const QString kHeader = QStringLiteral("\t\t主轴位置\t\t从轴位置\t\t速度\t\t形状");
const QString kSeparator = QStringLiteral("\t\t");

QString Decode(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // being held for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Ask only after the text is a QString: the decoding runs during that conversion.
    if (!utf8.hasError())
        return text;
    return platform::FromCodePage(bytes, kEncoding);
}

// The text after the prefix up to the first white space; false when the line does not start with it.
bool Labelled(const QString& line, const QString& prefix, QString& value) {
    if (!line.startsWith(prefix))
        return false;
    const QString rest = line.mid(prefix.size());
    qsizetype end = 0;
    while (end < rest.size() && !rest.at(end).isSpace())
        ++end;
    // A label with nothing or white space right behind it counts as no match, and value keeps what
    // it had.
    if (end == 0)
        return false;
    value = rest.left(end);
    return true;
}

} // namespace

QByteArray WriteCamText(const CamTextTable& table) {
    QString text;
    const QString eol = QStringLiteral("\r\n");
    text += kUnit + (table.millimetres ? kMillimetres : kPulses) + eol;
    text += kMaster + table.masterLength + eol;
    text += kLower + table.slaveLower + eol;
    text += kUpper + table.slaveUpper + eol;
    text += kHeader + eol;
    for (const auto& row : table.rows) {
        for (const QString& cell : row)
            text += kSeparator + cell;
        text += eol;
    }
    return platform::ToCodePage(text, kEncoding);
}

CamTextRead ReadCamText(const QByteArray& bytes, const QStringList& shapes, CamTextTable& table) {
    QStringList lines = Decode(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // The line end after the last row leaves one empty entry behind the split.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    CamTextRead read;
    CamTextTable result = table;
    if (!lines.isEmpty() && lines[0].contains(kUnit)) {
        read.unitGiven = true;
        // Any unit other than pulses is taken as millimetres.
        result.millimetres = !lines[0].contains(kPulses);
    }
    QString value;
    if (lines.size() > 1 && Labelled(lines[1], kMaster, value))
        result.masterLength = value;
    if (lines.size() > 2 && Labelled(lines[2], kLower, value))
        result.slaveLower = value;
    if (lines.size() > 3 && Labelled(lines[3], kUpper, value))
        result.slaveUpper = value;
    result.rows.clear();
    for (qsizetype i = 5; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        // Without this the leading tabs would give an empty first field and shift the cells by
        // one.
        if (line.startsWith(kSeparator))
            line = line.mid(kSeparator.size());
        const QStringList fields = line.split(kSeparator);
        // Missing cells stay empty, fields past the fourth are dropped.
        std::array<QString, 4> row;
        for (int f = 0; f < 4 && f < fields.size(); ++f)
            row[size_t(f)] = fields[f].trimmed().left(127);
        const QString& shape = row[3];
        bool known = false;
        for (const QString& name : shapes)
            known = known || name.compare(shape, Qt::CaseInsensitive) == 0;
        // The number counts blank lines too. unitGiven may already be true here although table was
        // not changed.
        if (!known) {
            read.badLine = int(i) + 1;
            read.badShape = shape;
            return read;
        }
        result.rows.push_back(row);
    }
    table = std::move(result);
    return read;
}
