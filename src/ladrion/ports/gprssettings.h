#pragma once
// What the GPRS dialogs keep in the settings: the terminal's default password (an IDE setting) and the
// serial port last chosen in the port dialog (value "COMMPORTNAME" of the "COMMPORT" profile).

#include <QString>

QString GprsDefaultPassword();
// Only a text value counts; empty when none is stored.
QString RememberedGprsPort();
void RememberGprsPort(const QString& port);
