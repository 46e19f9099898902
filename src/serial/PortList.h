// The ports the user can choose from: the serial devices the system lists, plus the device paths given
// on the command line with --port (USB adapters by id, pseudo-terminals, the unit simulator).
#pragma once

#include <QStringList>

// Every port the system enumerates (on Windows COM1, COM12, … whatever numbers it gives them; on Linux
// ttyUSB0, ttyS0, …), also one in use or one the user may not open, so that opening it can say why; then
// each of extraPaths not listed yet.
QStringList EnumeratePorts(const QStringList& extraPaths);
