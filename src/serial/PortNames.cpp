#include "PortNames.h"

#include <cstdint>
#include <limits>

namespace {

const char kWindowsDevicePrefix[] = "\\\\.\\";

bool HasPrefix(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The name without a leading \\.\ or //./ (the Windows device namespace).
std::string WithoutDevicePrefix(const std::string& name) {
    if (HasPrefix(name, kWindowsDevicePrefix) || HasPrefix(name, "//./")) {
        return name.substr(4);
    }
    return name;
}

bool IsAsciiLetter(char c, char upper) {
    return c == upper || c == static_cast<char>(upper - 'A' + 'a');
}

} // namespace

std::string PortDevicePath(const std::string& name, PortSystem system) {
    if (system == PortSystem::Windows) {
        if (name.find_first_of("\\/") != std::string::npos) {
            return name;
        }
        return kWindowsDevicePrefix + name;
    }
    if (HasPrefix(name, "/")) {
        return name;
    }
    return "/dev/" + name;
}

unsigned ComPortNumber(const std::string& name) {
    const std::string bare = WithoutDevicePrefix(name);
    if (bare.size() < 4 || !IsAsciiLetter(bare[0], 'C') || !IsAsciiLetter(bare[1], 'O') ||
        !IsAsciiLetter(bare[2], 'M') || bare[3] < '1' || bare[3] > '9') {
        return 0;
    }
    std::uint64_t number = 0;
    for (std::size_t i = 3; i < bare.size(); ++i) {
        if (bare[i] < '0' || bare[i] > '9') {
            return 0;
        }
        number = number * 10 + static_cast<unsigned>(bare[i] - '0');
        if (number > std::numeric_limits<unsigned>::max()) {
            return 0;
        }
    }
    return static_cast<unsigned>(number);
}

std::string PortOpenedName(const std::string& name, PortSystem system) {
    const unsigned number = system == PortSystem::Windows ? ComPortNumber(name) : 0;
    return number > 0 ? std::to_string(number) : name;
}

const char* PortNameExample(PortSystem system) {
    return system == PortSystem::Windows ? "COM3" : "/dev/ttyUSB0";
}
