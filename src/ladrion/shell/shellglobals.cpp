/*
 * Defines the shared values; the clipboard names come from calls made during static
 * initialisation, so static initialisers in other source files must not read them, as the order
 * between files is not fixed.
 */
#include "ladrion/shell/shellglobals.h"

#include "ladrion/shell/shellconstants.h"

#include "baslet/core/clipboardhelper.h"

namespace {
QString Mime(QStringView format) {
    return g_ClipboardMimeType(format.toString());
}
} // namespace

const QString g_cfElemMon = Mime(shell::kClipElemMon);
const QString g_cfElemMonLr = Mime(shell::kClipElemMonLr);
const QString g_cfElemMonNew = Mime(shell::kClipElemMonNew);
const QString g_cfElemMonNewLr = Mime(shell::kClipElemMonNewLr);
const QString g_cfGvt = Mime(shell::kClipGvt);
const QString g_cfGvtLr = Mime(shell::kClipGvtLr);
const QString g_cfLvt = Mime(shell::kClipLvt);
const QString g_cfLvtLr = Mime(shell::kClipLvtLr);
const QString g_cfLd = Mime(shell::kClipLd);
const QString g_cfLdLr = Mime(shell::kClipLdLr);
const QString g_cfSfcLr = Mime(shell::kClipSfcLr);
const QString g_cfModbusLink = Mime(shell::kClipModbusLink);

QColor g_crWindowText = Qt::black;

tagModbusSerialInfo g_gprsModbusInfo;

// Indexed by RememberedPasswordKind; held starts false, which tells a remembered empty password
// from none.
std::array<RememberedPassword, 3> g_rememberedPasswords;

bool g_bTraceRunning = false;
