/*
 * Converts cam tables between file rows, editor texts and numbers. MakeCamCsvRows writes four
 * heading rows and then one row per point; ReadCamCsvRows expects the same positions, checks the
 * lengths with the range functions and builds its result aside before handing it over. Shape names
 * pass through numeric codes, so a file may use the grid's names or the fixed ones.
 */
#include "ladrion/cam/camcsv.h"

#include "ladrion/cam/camlaws.h"

#include <cmath>

namespace {

const QString kNoShape = QStringLiteral("NA");
const QString kCurve = QStringLiteral("Curve");

bool Number(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

QString CamFormatUnitValue(double value, bool millimetres) {
    // Going through float drops digits that single precision cannot hold: 16777217 comes out as
    // 16777216.00.
    if (millimetres)
        return QString::asprintf("%.2f", double(float(value)));
    return QString::number(qlonglong(std::trunc(value)));
}

bool CamMasterLengthInRange(double value, bool millimetres, bool unlimited) {
    if (value < 0)
        return false;
    if (millimetres)
        return unlimited || value <= kCamMillimetreLimit;
    return value <= kCamPulseMasterMax;
}

bool CamSlaveInRange(double value, bool millimetres, bool unlimited) {
    if (millimetres)
        return unlimited || (value >= -kCamMillimetreLimit && value <= kCamMillimetreLimit);
    return value >= kCamPulseSlaveMin && value <= kCamPulseSlaveMax;
}

quint8 CamShapeCodeFromName(const QString& text, const QStringList& names) {
    // List positions 0 to 2 are the codes themselves and later ones skip 3 to 5, so position 3 is
    // code 6 and position 8 is code 11.
    for (qsizetype k = 0; k < names.size(); ++k)
        if (names[k].compare(text, Qt::CaseInsensitive) == 0)
            return quint8(k < 3 ? k : k + 3);
    if (!text.startsWith(kCurve, Qt::CaseInsensitive))
        return CamShapeLine;
    // The number is the code except for 5 and 3, which have constants of their own: Curve7 is code
    // 7. A missing or unreadable number gives 0.
    const int number = text.mid(kCurve.size()).toInt();
    if (number == 5)
        return CamShapeQuintic;
    if (number == 3)
        return CamShapeCubic;
    return quint8(number);
}

QString CamShapeNameFromCode(quint8 code, const QStringList& names) {
    // The inverse shift: code 8 is position 5. Codes 3 to 5 and codes beyond the list, such as 12
    // with nine names, fall back to position 1.
    qsizetype index = code > 5 ? code - 3 : code;
    if (code >= 3 && code <= 5)
        index = 1;
    if (index >= names.size())
        index = 1;
    return names.value(index);
}

QString CamFileShapeName(quint8 code) {
    switch (code) {
    case CamShapeLine:
        return QStringLiteral("Line");
    case 1:
    case 3:
    case 4:
    case 5:
        return QStringLiteral("Curve5");
    case CamShapeCubic:
        return QStringLiteral("Curve3");
    default:
        return kCurve + QString::number(code);
    }
}

QList<tagCsvData> MakeCamCsvRows(const CamTableTexts& table) {
    QList<tagCsvData> rows;
    rows.append(
        {{QStringLiteral("Unit:"), table.millimetres ? QStringLiteral("mm") : QStringLiteral("pulse")}});
    rows.append({{QStringLiteral("Main Axis Length:"), table.masterLength}});
    rows.append({{QStringLiteral("Slave Axis Range:"), table.slaveLow, table.slaveHigh}});
    rows.append({{QStringLiteral("Master Pos"), QStringLiteral("Slave Pos"), QStringLiteral("Speed"),
                  QStringLiteral("Shape")}});
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const CamTableTexts::Row& row = table.rows[i];
        // The first point carries no shape in the file, and the reader likewise leaves its shape
        // at 0.
        rows.append({{row.master, row.slave, row.speed, i == 0 ? kNoShape : CamFileShapeName(row.shape)}});
    }
    return rows;
}

bool ReadCamCsvRows(const QList<tagCsvData>& rows, const QStringList& shapeNames, bool forceMillimetres,
                    CamImportedTable& table) {
    CamImportedTable read;
    // Four heading rows and at least two points; with 361 points the list has 365 rows.
    if (rows.size() < 6 || rows.size() - 4 > kCamMaxPoints)
        return false;
    for (const tagCsvData& row : rows)
        if (row.arrData.size() < 2)
            return false;
    const QString unit = rows[0].arrData[1];
    if (unit != QStringLiteral("mm") && unit != QStringLiteral("pulse"))
        return false;
    // A file in pulses is accepted under forceMillimetres too, but its numbers are taken as they
    // are, without conversion.
    const bool mm = forceMillimetres || unit == QStringLiteral("mm");
    read.texts.millimetres = mm;
    if (rows[2].arrData.size() < 3 || !Number(rows[1].arrData[1], read.masterLength) ||
        !Number(rows[2].arrData[1], read.slaveLow) || !Number(rows[2].arrData[2], read.slaveHigh))
        return false;
    if (!(read.masterLength > 0) || !CamMasterLengthInRange(read.masterLength, mm, forceMillimetres) ||
        !CamSlaveInRange(read.slaveLow, mm, forceMillimetres) ||
        !CamSlaveInRange(read.slaveHigh, mm, forceMillimetres) || !(read.slaveLow < read.slaveHigh))
        return false;
    read.texts.masterLength = CamFormatUnitValue(read.masterLength, mm);
    read.texts.slaveLow = CamFormatUnitValue(read.slaveLow, mm);
    read.texts.slaveHigh = CamFormatUnitValue(read.slaveHigh, mm);
    double previous = 0;
    for (qsizetype r = 4; r < rows.size(); ++r) {
        const QStringList& fields = rows[r].arrData;
        double master = 0;
        double value = 0;
        if (fields.size() < 4 || !Number(fields[0], master) || !Number(fields[1], value) ||
            !Number(fields[2], value))
            return false;
        // Only from the second point on is there a previous position to exceed.
        if (r > 4 && !(master > previous))
            return false;
        previous = master;
        CamTableTexts::Row row{fields[0], fields[1], fields[2], 0};
        // Going from name to code to name to code folds codes the grid cannot show into one it
        // can: Curve4 gives code 4, then the name at position 1, then code 1.
        if (r > 4 && fields[3] != kNoShape)
            row.shape = CamShapeCodeFromName(
                CamShapeNameFromCode(CamShapeCodeFromName(fields[3], shapeNames), shapeNames), shapeNames);
        read.texts.rows.push_back(row);
    }
    // An exact comparison: 360 and 360.00 agree, 359.99 is refused. table stays untouched on every
    // failure.
    if (previous != read.masterLength)
        return false;
    table = std::move(read);
    return true;
}
