// The port names by the rule of each system, both checked on any machine; under Wine the default rule is
// Windows'.
#include "PortNames.h"

#include <gtest/gtest.h>

namespace {

TEST(PortNames, DevicePathGetsTheSystemsPrefixOnce) {
    struct {
        PortSystem system;
        const char* name;
        const char* device;
    } const cases[] = {
        {PortSystem::Unix, "ttyUSB0", "/dev/ttyUSB0"},
        {PortSystem::Unix, "pts/3", "/dev/pts/3"},
        {PortSystem::Unix, "/dev/pts/3", "/dev/pts/3"},
        {PortSystem::Unix, "/dev/serial/by-id/usb-FTDI_FT232R-if00",
         "/dev/serial/by-id/usb-FTDI_FT232R-if00"},
        {PortSystem::Windows, "COM3", "\\\\.\\COM3"},
        // From COM10 on only the prefixed name opens the port.
        {PortSystem::Windows, "COM12", "\\\\.\\COM12"},
        {PortSystem::Windows, "COM256", "\\\\.\\COM256"},
        {PortSystem::Windows, "com7", "\\\\.\\com7"},
        // Typed with the prefix already: it is not added again.
        {PortSystem::Windows, "\\\\.\\COM12", "\\\\.\\COM12"},
        {PortSystem::Windows, "//./COM3", "//./COM3"},
        // A virtual port's own name is a device name too.
        {PortSystem::Windows, "CNCA0", "\\\\.\\CNCA0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortDevicePath(c.name, c.system), c.device) << c.name;
    }
}

TEST(PortNames, ComNumberOfAnyPortTheSystemLists) {
    struct {
        const char* name;
        unsigned number;
    } const cases[] = {
        {"COM1", 1},
        {"COM9", 9},
        {"COM12", 12},
        {"COM30", 30}, // beyond what a probe of COM0 to COM29 would find
        {"COM256", 256},
        {"COM4096", 4096},
        {"COM4294967295", 4294967295u},
        {"com5", 5},
        {"Com9", 9},
        {"\\\\.\\COM12", 12},
        {"//./com5", 5},
        // No COM port.
        {"COM4294967296", 0},
        {"COM0", 0},
        {"COM01", 0},
        {"COM", 0},
        {"COM3x", 0},
        {"COM 4", 0},
        {"COM-2", 0},
        {"COM+9", 0},
        {"COMCOM7", 0},
        {"MOC5", 0},
        {"\\\\.\\\\\\.\\COM3", 0},
        {"\\\\.\\", 0},
        {"CNCA0", 0},
        {"ttyUSB0", 0},
        {"/dev/COM3", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComPortNumber(c.name), c.number) << c.name;
    }
}

TEST(PortNames, OpenedPortIsNamedByItsNumberOnlyOnWindows) {
    struct {
        PortSystem system;
        const char* name;
        const char* shown;
    } const cases[] = {
        {PortSystem::Windows, "COM12", "12"},           {PortSystem::Windows, "\\\\.\\COM3", "3"},
        {PortSystem::Windows, "CNCA0", "CNCA0"},        {PortSystem::Unix, "COM12", "COM12"},
        {PortSystem::Unix, "/dev/pts/3", "/dev/pts/3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortOpenedName(c.name, c.system), c.shown) << c.name;
    }
}

TEST(PortNames, ExampleAndDefaultFollowTheBuildsSystem) {
    EXPECT_STREQ(PortNameExample(PortSystem::Unix), "/dev/ttyUSB0");
    EXPECT_STREQ(PortNameExample(PortSystem::Windows), "COM3");
#ifdef _WIN32
    EXPECT_EQ(PortDevicePath("COM12"), "\\\\.\\COM12");
#else
    EXPECT_EQ(PortDevicePath("ttyUSB0"), "/dev/ttyUSB0");
#endif
}

} // namespace
