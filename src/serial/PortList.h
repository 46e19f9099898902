// The ports the user can choose from: the serial devices the system lists, plus the device paths given
// on the command line with --port (USB adapters by id, pseudo-terminals, the unit simulator).
#pragma once

#include <QStringList>

QStringList EnumeratePorts(const QStringList& extraPaths);
