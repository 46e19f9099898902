// The names of serial ports and the devices they open. Each system has its rule: on Unix a port is a
// device under /dev, on Windows a name in the device namespace (COM1, COM12, a virtual port's own name)
// opened through the \\.\ prefix. Both rules are here, chosen by a parameter that defaults to the system
// the program is built for, so that either can be checked on any machine. Plain C++17.
#pragma once

#include <string>

enum class PortSystem { Unix, Windows };

// The system this program is built for.
#ifdef _WIN32
constexpr PortSystem kPortSystem = PortSystem::Windows;
#else
constexpr PortSystem kPortSystem = PortSystem::Unix;
#endif

// The device path that opens the port name names.
// Unix: a path (starting with '/') as it is; any other name is a device under /dev ("ttyUSB0" ->
// "/dev/ttyUSB0", "pts/3" -> "/dev/pts/3").
// Windows: a name holding a separator ('\' or '/', as "\\.\COM12" or "//./COM3") as it is; any other name
// gets the device prefix once ("COM12" -> "\\.\COM12": needed from COM10 on, harmless below; "CNCA0" ->
// "\\.\CNCA0").
std::string PortDevicePath(const std::string& name, PortSystem system = kPortSystem);

// The number n of a Windows COM port named "COMn", "\\.\COMn" or "//./COMn" (COM in any case, n in decimal
// digits from 1 on, without a leading zero); 0 when name is no COM port ("COM0", "COM01", "COM3x",
// "ttyUSB0"). Any number the system may list, up to 4294967295.
unsigned ComPortNumber(const std::string& name);

// The port as the message after a successful open names it: on Windows a COM port by its number ("12"
// for COM12, as the tool has always shown it there), any other port by its name.
std::string PortOpenedName(const std::string& name, PortSystem system = kPortSystem);

// A port name to give as an example where the user may type one: "/dev/ttyUSB0" on Unix, "COM3" on
// Windows.
const char* PortNameExample(PortSystem system = kPortSystem);
