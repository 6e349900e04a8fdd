#pragma once
// The start-up list of a CANopen slave: the object writes the controller's master sends the slave before it
// operates it, made again from the slave's settings and its device description (EDS) file whenever the
// slave is created, copied or edited. Its comments are fixed texts the controller image carries.

#include <QString>

class CEdsProfile;
struct tagCanSlave;

// Keeps the entries the user added (kind 2) in their order and, while the slave takes every writable object
// of its file, the file's defaults (kind 1), which rebuild reads again from the file; the communication and
// axis entries are made anew.
void BuildStartupSdos(tagCanSlave& slave, const QString& libraryFolder, bool rebuild);
void BuildStartupSdos(tagCanSlave& slave, const CEdsProfile& eds, bool rebuild);
