#pragma once
// The device library of ESI files: slaves keep the name of their file only, and find their device
// again by vendor, product and revision.

#include <QList>
#include <QString>

struct tagEtherCATSlave;
struct tagEtherCATCfg;
struct tagEtherCATSlaveInfo;

// The devices one ESI file lists, read afresh: -1 without a reader for the file, 0 when its listing
// fails, else 1 (the list may still be empty).
int ReadEsiDevices(const QString& path, QList<tagEtherCATSlaveInfo>& devices);

// The path of a file of the library folder. A name read from a project file must stay inside the
// library: anything but a plain file name (a folder part, "." or "..") gives an empty path.
QString EsiLibraryFile(const QString& libraryFolder, const QString& fileName);

// Searches the library's "*.xml" files, in file-name order, for the slave's device (revision 0: any
// revision); the first match gives the slave its identity (keeping its enable flag) and its file name.
int FindSlaveEsiDevice(tagEtherCATSlave& slave, const QString& libraryFolder);
// A file name that is no longer in the library (or is no plain name) is forgotten and the device
// searched again; with reread the slave's device data are read again. 0 when no device is found.
int LoadSlaveEsi(tagEtherCATSlave& slave, int reread, const QString& libraryFolder);
// The slave filled from its device in its file; 0 without a reader for the file.
int ReadSlaveFromEsi(tagEtherCATSlave& slave, const QString& libraryFolder);
// The description of the slave's device; 0 when the slave has no file or no reader reads it.
int LoadSlaveDescription(tagEtherCATCfg& description, tagEtherCATSlave& slave, const QString& libraryFolder);
