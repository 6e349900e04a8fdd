#pragma once
// Values of the IDE made once at start-up and shared by its subsystems.

#include "baslet/core/sharedtypes.h"

#include <QColor>
#include <QString>

#include <array>

// MIME types of the IDE's private clipboard formats (shellconstants.h names them), the same in every
// process so that rows copied in one IDE window paste in another.
extern const QString g_cfElemMon;
extern const QString g_cfElemMonLr;
extern const QString g_cfElemMonNew;
extern const QString g_cfElemMonNewLr;
extern const QString g_cfGvt;
extern const QString g_cfGvtLr;
extern const QString g_cfLvt;
extern const QString g_cfLvtLr;
extern const QString g_cfLd;
extern const QString g_cfLdLr;
extern const QString g_cfSfcLr;
extern const QString g_cfModbusLink;

// The window text colour at start-up (function-block boxes of the ladder model).
extern QColor g_crWindowText;

// Modbus serial link settings of the GPRS terminal dialogs.
extern tagModbusSerialInfo g_gprsModbusInfo;

// Controller passwords the user already entered, for the life of the process only (never stored).
struct RememberedPassword {
    QString text;
    bool held = false;
};
enum RememberedPasswordKind { PASSWORD_UPLOAD = 0, PASSWORD_DOWNLOAD = 1, PASSWORD_CONTROLLER = 2 };
extern std::array<RememberedPassword, 3> g_rememberedPasswords;

// A trace recording runs (the trace view sets it); the frame then keeps the link port.
extern bool g_bTraceRunning;
