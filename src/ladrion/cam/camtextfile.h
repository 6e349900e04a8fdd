#pragma once
// The text file of the older cam graph dialog: Chinese labels for the unit and the three lengths, a header,
// then one line per point with its four cells, each after two tabs; lines end in CR LF. Written in GB18030;
// read as UTF-8 when the bytes are valid UTF-8, else as GB18030.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

struct CamTextTable {
    bool millimetres = false;
    QString masterLength;
    QString slaveLower;
    QString slaveUpper;
    std::vector<std::array<QString, 4>> rows; // master, slave, speed, shape as the cells show them
};

QByteArray WriteCamText(const CamTextTable& table);

// What a read found: the unit line when it had one, and the first line whose shape is not in the list.
struct CamTextRead {
    bool unitGiven = false;
    int badLine = 0; // 1-based line number, 0 when every shape is known
    QString badShape;
};

// Reads the file over table: the unit only when line 1 names one, each length only when its line matches,
// the rows always (from line 6 on). Shapes are checked against the list (case ignored); on a bad shape
// table is left as it was.
CamTextRead ReadCamText(const QByteArray& bytes, const QStringList& shapes, CamTextTable& table);
