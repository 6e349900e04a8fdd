#pragma once
// The EDS library of the communication modules: the device description files of a folder, read once each
// and kept by file name, for the CANopen module sheet to offer.

#include "baslet/fieldbus/edscfgdata.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// File name (without folder) -> the file read.
using CEdsLibrary = std::map<QString, std::unique_ptr<CEdsCfgData>>;

// The device description files of the folder by name, sorted: "*.eds" in any letter case, since a Linux file
// name keeps the case its maker gave it.
QStringList ListEdsFiles(const QString& folder);

// Completes the library from the folder: every file of ListEdsFiles whose name the library lacks is read and
// added under its name; a file that does not read is left out. The number of files added.
int LoadEdsLibrary(CEdsLibrary& library, const QString& folder);
