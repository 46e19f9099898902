// The Linux side of a serial line for the Windows test programs under Wine. A Windows program cannot open
// a pseudo-terminal, but Wine takes a link <prefix>/dosdevices/comN -> /dev/pts/K for COMn at once: this
// program, started by the test (Wine runs a Linux program from CreateProcess), makes the pseudo-terminal,
// or runs qarvex-unit on one, links it as a free COM port and plays the test's end of it over two loopback
// connections to the test, since pipes between a Windows and a Linux process carry nothing.
//
//   qarvex-wine-com TCP-PORT DOSDEVICES line [keep-slave] [COMn]
//                                                     a pseudo-terminal, the test on its master; linked
//                                                     as COMn when given (no port when it is taken)
//   qarvex-wine-com TCP-PORT DOSDEVICES unit UNIT ARGS...   qarvex-unit, the port its first line names
//   qarvex-wine-com TCP-PORT - run UNIT ARGS...             qarvex-unit to its end, no port
//   qarvex-wine-com TCP-PORT DOSDEVICES rx SKIP FILE        lrzsz's rx on the master, receiving FILE
//
// In the rx mode rx plays the far end of a pseudo-terminal linked as the port: it drops the first SKIP
// bytes the tool sends, then receives FILE (XMODEM) in a temporary folder of its own. Once it ended, the
// first connection carries the file's bytes and the second "exit STATUS"; the port's name is "-" when
// rx is not installed.
//
// The first connection carries the bytes: the master's both ways, or the unit's standard output. The
// second carries the words: first the port's name ("COM12", or "-"), then
//   b      -> the line speed the port is set to ("19200"), line mode
//   c      -> the master is closed (the far end goes away) and the link removed ("closed"), line mode
//   k SIG  -> qarvex-unit gets the signal, unit modes
// and, in the unit modes, "exit STATUS" once qarvex-unit ended (-1 when it did not exit normally). When
// the test closes the second connection, the link goes and this program ends.
#include "LineSpeed.h"
#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("qarvex-wine-com: connect");
        std::exit(2);
    }
    return fd;
}

bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SendLine(int fd, const std::string& line) {
    const std::string text = line + "\n";
    return SendAll(fd, text.data(), text.size());
}

void MakeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
}

// Links the device as the first free COM port from COM10 on (lower ones are the prefix's own), or as
// COM<only> when only is not 0; the port's name, or "" when none is free.
std::string LinkComPort(const std::string& dosdevices, const std::string& device, std::string& link,
                        int only = 0) {
    for (int n = only != 0 ? only : 10; n <= (only != 0 ? only : 250); ++n) {
        link = dosdevices + "/com" + std::to_string(n);
        if (::symlink(device.c_str(), link.c_str()) == 0) {
            return "COM" + std::to_string(n);
        }
        if (errno != EEXIST) {
            break;
        }
    }
    link.clear();
    return "";
}

int ServeLine(int data, int words, const std::string& dosdevices, bool keepSlave, int only) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        SendLine(words, "");
        return 1;
    }
    const std::string device = ::ptsname(master);
    MakeRaw(master);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The slave is opened once in raw mode, so that bytes pass unchanged even before the tool sets it up.
    int slave = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        MakeRaw(slave);
        if (!keepSlave) {
            ::close(slave);
            slave = -1;
        }
    }
    std::string link;
    const std::string port = LinkComPort(dosdevices, device, link, only);
    SendLine(words, port);
    // Bytes for the master wait here while it is full; the test's bytes are taken in only when it is
    // empty, so that the tool's bytes keep flowing the other way meanwhile.
    std::string toMaster;
    bool open = !port.empty();
    while (open) {
        pollfd fds[3] = {{data, static_cast<short>(toMaster.empty() ? POLLIN : 0), 0},
                         {words, POLLIN, 0},
                         {master, static_cast<short>(POLLIN | (toMaster.empty() ? 0 : POLLOUT)), 0}};
        ::poll(fds, master >= 0 ? 3 : 2, 100);
        char buffer[4096];
        if (master >= 0 && (fds[2].revents & POLLIN)) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0 && !SendAll(data, buffer, static_cast<size_t>(n))) {
                break;
            }
        } else if (master >= 0 && (fds[2].revents & (POLLHUP | POLLERR))) {
            // No one has the port open: nothing to read until the tool opens it again.
            ::usleep(5000);
        }
        if (master >= 0 && !toMaster.empty() && (fds[2].revents & POLLOUT)) {
            const ssize_t n = ::write(master, toMaster.data(), toMaster.size());
            if (n > 0) {
                toMaster.erase(0, static_cast<size_t>(n));
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::recv(data, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            if (master >= 0) {
                toMaster.assign(buffer, static_cast<size_t>(n));
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char word = 0;
            if (::recv(words, &word, 1, 0) != 1) {
                break;
            }
            if (word == 'b') {
                open = SendLine(words, std::to_string(master >= 0 ? LineSpeedOf(master) : 0));
            } else if (word == 'c') {
                if (master >= 0) {
                    ::close(master);
                    master = -1;
                    toMaster.clear();
                }
                // The port goes with the device, as a pseudo-terminal's does once its master is closed.
                if (!link.empty()) {
                    ::unlink(link.c_str());
                    link.clear();
                }
                open = SendLine(words, "closed");
            }
        }
    }
    if (!link.empty()) {
        ::unlink(link.c_str());
    }
    if (slave >= 0) {
        ::close(slave);
    }
    if (master >= 0) {
        ::close(master);
    }
    return 0;
}

pid_t StartUnit(char** argv, int& out) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(fds[1], STDOUT_FILENO);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    out = fds[0];
    return pid;
}

int ServeUnit(int data, int words, const std::string& dosdevices, char** unitArgv) {
    int out = -1;
    const pid_t pid = StartUnit(unitArgv, out);
    if (pid < 0) {
        SendLine(words, "");
        return 1;
    }
    std::string link;
    std::string head;
    if (dosdevices == "-") {
        SendLine(words, "-");
    } else {
        // The unit's first line names its pseudo-terminal; the test is told the COM port instead, and the
        // rest of the output goes on unchanged.
        char c = 0;
        while (::read(out, &c, 1) == 1 && c != '\n') {
            head += c;
        }
        const std::string port = LinkComPort(dosdevices, head, link);
        SendLine(words, port);
        SendLine(data, port);
    }
    bool outputOpen = true;
    bool childRunning = true;
    for (;;) {
        pollfd fds[2] = {{words, POLLIN, 0}, {out, POLLIN, 0}};
        ::poll(fds, outputOpen ? 2 : 1, 50);
        char buffer[4096];
        if (outputOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n > 0) {
                SendAll(data, buffer, static_cast<size_t>(n));
            } else {
                outputOpen = false;
                ::shutdown(data, SHUT_WR);
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char word = 0;
            if (::recv(words, &word, 1, 0) != 1) {
                break;
            }
            if (word == 'k') {
                unsigned char signal = SIGTERM;
                if (::recv(words, &signal, 1, 0) == 1 && childRunning) {
                    ::kill(pid, signal);
                }
            }
        }
        int status = 0;
        if (childRunning && !outputOpen && ::waitpid(pid, &status, 0) == pid) {
            childRunning = false;
            SendLine(words, "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
        }
    }
    if (childRunning) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    if (!link.empty()) {
        ::unlink(link.c_str());
    }
    return 0;
}

// Whether PROGRAM is an executable file in one of the PATH folders (or the usual ones without PATH).
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    folders += ":/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

int ServeRx(int data, int words, const std::string& dosdevices, long skip, const std::string& file) {
    if (!OnPath("rx")) {
        SendLine(words, "-");
        return 0;
    }
    char folderTemplate[] = "/tmp/qarvex-wine-com-rx.XXXXXX";
    const char* folder = ::mkdtemp(folderTemplate);
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (folder == nullptr || master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        SendLine(words, "");
        return 1;
    }
    const std::string device = ::ptsname(master);
    MakeRaw(master);
    // A slave held open keeps the master readable (no hang-up) while the tool has the port closed.
    const int slave = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        MakeRaw(slave);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::chdir(folder) != 0) {
            ::_exit(126);
        }
        ::dup2(master, STDIN_FILENO);
        ::dup2(master, STDOUT_FILENO);
        ::close(master);
        if (slave >= 0) {
            ::close(slave);
        }
        char buffer[256];
        while (skip > 0) {
            const ssize_t n =
                ::read(STDIN_FILENO, buffer, static_cast<size_t>(std::min<long>(skip, sizeof buffer)));
            if (n <= 0) {
                ::_exit(125);
            }
            skip -= n;
        }
        ::execlp("rx", "rx", "-b", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string link;
    const std::string port = pid > 0 ? LinkComPort(dosdevices, device, link) : "";
    SendLine(words, port);
    bool childRunning = pid > 0 && !port.empty();
    for (;;) {
        pollfd fds[1] = {{words, POLLIN, 0}};
        ::poll(fds, 1, 50);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char word = 0;
            if (::recv(words, &word, 1, 0) != 1) {
                break;
            }
        }
        int status = 0;
        if (childRunning && ::waitpid(pid, &status, WNOHANG) == pid) {
            childRunning = false;
            const std::string received = std::string(folder) + "/" + file;
            const int in = ::open(received.c_str(), O_RDONLY);
            char buffer[4096];
            ssize_t n = 0;
            while (in >= 0 && (n = ::read(in, buffer, sizeof buffer)) > 0) {
                SendAll(data, buffer, static_cast<size_t>(n));
            }
            if (in >= 0) {
                ::close(in);
            }
            ::unlink(received.c_str());
            ::shutdown(data, SHUT_WR);
            SendLine(words, "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
        }
    }
    if (childRunning) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        ::unlink((std::string(folder) + "/" + file).c_str());
    }
    if (!link.empty()) {
        ::unlink(link.c_str());
    }
    ::rmdir(folder);
    if (slave >= 0) {
        ::close(slave);
    }
    ::close(master);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(
            stderr, "usage: qarvex-wine-com TCP-PORT DOSDEVICES line [keep-slave] [COMn] | unit UNIT ARGS... "
                    "| run UNIT ARGS... | rx SKIP FILE\n");
        return 2;
    }
    // A test that dies closes its connections: this program then removes its link and ends.
    std::signal(SIGPIPE, SIG_IGN);
    const int port = std::atoi(argv[1]);
    const std::string dosdevices = argv[2];
    const std::string mode = argv[3];
    const int data = Connect(port);
    const int words = Connect(port);
    if (mode == "line") {
        bool keepSlave = false;
        int only = 0;
        for (int i = 4; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "keep-slave") {
                keepSlave = true;
            } else if (arg.rfind("COM", 0) == 0) {
                only = std::atoi(arg.c_str() + 3);
            }
        }
        return ServeLine(data, words, dosdevices, keepSlave, only);
    }
    if (mode == "rx" && argc > 5) {
        return ServeRx(data, words, dosdevices, std::atol(argv[4]), argv[5]);
    }
    if ((mode == "unit" || mode == "run") && argc > 4) {
        return ServeUnit(data, words, mode == "run" ? "-" : dosdevices, argv + 4);
    }
    return 2;
}
