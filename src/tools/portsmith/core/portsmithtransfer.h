#pragma once
// The project moved to and from the controller in one piece over Trellink: under command 94 down, 100 up.
// The file in transit lies in the project's folder under a name made exclusively for it, never a fixed one
// that a planted link could redirect, and is gone after the transfer.

#include "tools/portsmith/core/portsmithdata.h"

#include <QString>

class QObject;

namespace portsmith {

constexpr int kDownloadCode = 94;
constexpr int kUploadCode = 100;

// Trellink's result of the download (1: the controller received the whole file); 0 when the file in transit
// could not be written.
int DownloadProject(CPortsmithProjectData& project, QObject* window);

// Receives the controller's file into received (its path set to projectPath). True only when the file
// arrived whole, its length, CRC and closing word are right and it reads as a project.
bool UploadProject(const QString& projectPath, QObject* window, CPortsmithProjectData& received);

// The controller that answers on the link: its model and name, and whether the configured USB device is
// among the attached ones. False when it does not answer.
struct tagControllerIdentity {
    int nModel = 0;
    QString strName;
    bool bConfiguredDevice = true;
    unsigned nFirstDevice = 0;
};
bool IdentifyController(int configuredDevice, tagControllerIdentity& identity);

} // namespace portsmith
