// The ports the user can choose from: the serial devices the system lists, plus the device paths given
// on the command line with --port (USB adapters by id, pseudo-terminals, the unit simulator).
#pragma once

#include <QStringList>
#include <string>

QStringList EnumeratePorts(const QStringList& extraPaths);

// The port number of a port list entry the Windows way: every C, O and M at its start removed, the rest
// read as a decimal number (leading white space, an optional sign, the digits up to the first other
// character; 0 when there are none), kept to 16 bits. "COM12" gives 12.
short PortNumberFromEntry(const std::string& text);
