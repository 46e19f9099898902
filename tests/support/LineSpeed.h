// The line speed a pseudo-terminal is set to, as the tool left it, in bits per second; 0 when it cannot
// be read or is none of the rates the tool uses. POSIX only.
#pragma once

#include <termios.h>

inline unsigned LineSpeedOf(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        return 0;
    }
    switch (::cfgetospeed(&tio)) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}
