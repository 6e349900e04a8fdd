#pragma once
// Cam tables as text: the value forms the editor shows, the shape names of the grid and of the file, and
// the rows of a cam table file both ways ("Unit:", "Main Axis Length:", "Slave Axis Range:", the column
// titles, one row per point). Functions on rows, so that tests and the generators need no window.

#include "baslet/core/csvdatamanager.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

inline constexpr int kCamMaxPoints = 361;
inline constexpr double kCamPulseMasterMax = 4294967295.0;
inline constexpr double kCamPulseSlaveMin = -2147483648.0;
inline constexpr double kCamPulseSlaveMax = 2147483647.0;
inline constexpr double kCamMillimetreLimit = 100000.0;

// A value as the editor shows it: millimetres "%.2f" of its single-precision form, pulses the whole
// number toward zero (exact up to 4294967295).
QString CamFormatUnitValue(double value, bool millimetres);

// Whether a value lies in its unit's range (unlimited: millimetres without limits).
bool CamMasterLengthInRange(double value, bool millimetres, bool unlimited);
bool CamSlaveInRange(double value, bool millimetres, bool unlimited);

// Grid shape names (nine, for the codes 0, 1, 2, 6 ... 11) to codes and back. A name not in the list
// that starts with "Curve" gives its number (5 the quintic, 3 the cubic); anything else the line. Codes
// without a law of their own show as the quintic, which is what they evaluate as.
quint8 CamShapeCodeFromName(const QString& text, const QStringList& names);
QString CamShapeNameFromCode(quint8 code, const QStringList& names);
// The name a file carries, whatever the language: "Line", "Curve5", "Curve3", "Curve%d".
QString CamFileShapeName(quint8 code);

// The texts of a table as the editor shows them.
struct CamTableTexts {
    struct Row {
        QString master;
        QString slave;
        QString speed;
        quint8 shape = 0;
    };
    bool millimetres = false;
    QString masterLength;
    QString slaveLow;
    QString slaveHigh;
    std::vector<Row> rows;
};

QList<tagCsvData> MakeCamCsvRows(const CamTableTexts& table);

// A file read back: its texts (lengths in the file's unit form) and the numbers of its points.
struct CamImportedTable {
    CamTableTexts texts;
    double masterLength = 0;
    double slaveLow = 0;
    double slaveHigh = 0;
};

// False for rows that are no cam table: too few rows or fields, a unit other than "mm" or "pulse", a
// number that is none, or a table the laws cannot run (lengths out of range, fewer than 2 or more than 361
// points, master positions not rising, the last not the master length, slave low not below high).
// Shapes are read by the grid's names as well as the file's; forceMillimetres: the model's tables are
// always in millimetres, without limits.
bool ReadCamCsvRows(const QList<tagCsvData>& rows, const QStringList& shapeNames, bool forceMillimetres,
                    CamImportedTable& table);
