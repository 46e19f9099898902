/*
 * Creates the pseudo-terminal pair the simulator answers on and does timed byte reads and writes
 * on its master side. CUnitPty sets up and releases both descriptors and the optional link.
 * CUnitPort reads through one queue: bytes from the line are appended, put-back bytes go in front,
 * and ReadByte takes from the front. Its waits poll the stop descriptor too, so a stop request
 * leaves them as a CUnitStopped exception.
 */
#include "UnitPty.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads errno on entry, so a caller that cleans up first has to save errno and restore it before
// calling.
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Each flag cleared here would alter binary traffic: ICRNL turns 0D into 0A, IXON swallows 11 and
// 13, ISIG makes 03 a signal, and ECHO would send the unit its own bytes back.
void MakeRaw(termios& settings) {
    settings.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    settings.c_oflag &= ~tcflag_t(OPOST);
    settings.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

// readlink adds no terminator, so the text is built from the returned length. A failure gives an
// empty string, which matches no device path.
std::string ReadLinkText(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    return length < 0 ? std::string() : std::string(target, std::size_t(length));
}

using CClock = std::chrono::steady_clock;

} // namespace

// The destructor does not run when a constructor throws, so each failure path closes what is open
// by hand, keeping errno across close for the message.
CUnitPty::CUnitPty() {
    m_nMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_nMaster < 0) {
        ThrowErrno("cannot create a pseudo-terminal");
    }
    if (grantpt(m_nMaster) != 0 || unlockpt(m_nMaster) != 0) {
        const int error = errno;
        close(m_nMaster);
        errno = error;
        ThrowErrno("cannot unlock the pseudo-terminal");
    }
    const char* name = ptsname(m_nMaster);
    if (name == nullptr) {
        const int error = errno;
        close(m_nMaster);
        errno = error;
        ThrowErrno("cannot name the pseudo-terminal");
    }
    // ptsname returns a static buffer that a later call may overwrite, hence the copy.
    m_strSlavePath = name;
    fcntl(m_nMaster, F_SETFD, FD_CLOEXEC);
    // With a non-blocking master a full line gives EAGAIN, and Write can then wait in WaitFor,
    // where a stop request is seen.
    fcntl(m_nMaster, F_SETFL, fcntl(m_nMaster, F_GETFL) | O_NONBLOCK);

    m_nSlave = open(m_strSlavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (m_nSlave < 0 || tcgetattr(m_nSlave, &settings) != 0) {
        const int error = errno;
        if (m_nSlave >= 0) {
            close(m_nSlave);
        }
        close(m_nMaster);
        errno = error;
        ThrowErrno("cannot open " + m_strSlavePath);
    }
    MakeRaw(settings);
    if (tcsetattr(m_nSlave, TCSANOW, &settings) != 0) {
        const int error = errno;
        close(m_nSlave);
        close(m_nMaster);
        errno = error;
        ThrowErrno("cannot set raw mode on " + m_strSlavePath);
    }
}

CUnitPty::~CUnitPty() {
    // The link is removed only while it still leads to this device; another process may have
    // replaced it since.
    if (!m_strLink.empty() && ReadLinkText(m_strLink) == m_strSlavePath) {
        unlink(m_strLink.c_str());
    }
    close(m_nSlave);
    close(m_nMaster);
}

bool CUnitPty::InputTaken() const {
    int waiting = 0;
    // Counts what the tool has yet to read. A failing ioctl counts as taken, so a caller that
    // polls this does not wait for ever.
    return ioctl(m_nSlave, FIONREAD, &waiting) != 0 || waiting == 0;
}

void CUnitPty::MakeLink(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, so a dangling link is found and replaced too.
    if (lstat(path.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) {
            throw std::runtime_error(path + " exists and is not a symbolic link; not replacing it");
        }
        if (unlink(path.c_str()) != 0) {
            ThrowErrno("cannot remove the old link " + path);
        }
    }
    if (symlink(m_strSlavePath.c_str(), path.c_str()) != 0) {
        ThrowErrno("cannot make the link " + path);
    }
    // Set only once the link exists, so the destructor never removes one that was not made here.
    m_strLink = path;
}

bool CUnitPort::WaitFor(short events, int timeoutMs) {
    // The deadline is fixed once, so a poll interrupted by a signal resumes with the time left,
    // not the full limit.
    const CClock::time_point deadline =
        CClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int waitMs = -1;
        if (timeoutMs >= 0) {
            // Rounded up: 0.4 ms left becomes 1, where rounding down would spin on poll with a
            // zero wait.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - CClock::now()).count();
            waitMs = left > 0 ? int(left) : 0;
        }
        pollfd fds[2] = {{m_nStopFd, POLLIN, 0}, {m_nFd, events, 0}};
        const int ready = poll(fds, 2, waitMs);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno("poll");
        }
        // The stop descriptor is tested first, so a busy line cannot hold off a stop request.
        if (fds[0].revents != 0) {
            throw CUnitStopped();
        }
        if (fds[1].revents != 0) {
            // Readiness, or a hang-up or error that the following read or write will report.
            return true;
        }
        if (ready == 0 && waitMs >= 0 && CClock::now() >= deadline) {
            return false;
        }
    }
}

// Queued bytes are handed out without touching the line. Otherwise one read takes up to 512 bytes,
// and later calls are served from the rest.
bool CUnitPort::ReadByte(int timeoutMs, std::uint8_t& byte) {
    const CClock::time_point deadline =
        CClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (m_dequePending.empty()) {
        int waitMs = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - CClock::now()).count();
            waitMs = left > 0 ? int(left) : 0;
        }
        if (!WaitFor(POLLIN, waitMs)) {
            return false;
        }
        std::uint8_t buffer[512];
        const ssize_t got = read(m_nFd, buffer, sizeof buffer);
        if (got > 0) {
            m_dequePending.insert(m_dequePending.end(), buffer, buffer + got);
        } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ThrowErrno("cannot read the pseudo-terminal");
        }
    }
    byte = m_dequePending.front();
    m_dequePending.pop_front();
    return true;
}

// The limit starts afresh for each byte: 3 bytes at 100 ms may take nearly 300 ms.
std::vector<std::uint8_t> CUnitPort::ReadBytes(std::size_t count, int timeoutMs) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t byte = 0;
    while (bytes.size() < count && ReadByte(timeoutMs, byte)) {
        bytes.push_back(byte);
    }
    return bytes;
}

// Keeps the order given: after Unread of 01 0C the next reads return 01, then 0C.
void CUnitPort::Unread(const std::vector<std::uint8_t>& bytes) {
    m_dequePending.insert(m_dequePending.begin(), bytes.begin(), bytes.end());
}

// A short write goes on from the first unsent byte. Waiting for room has no time limit; only a
// stop request ends it.
void CUnitPort::Write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(m_nFd, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += std::size_t(put);
        } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitFor(POLLOUT, -1);
        } else if (put < 0 && errno != EINTR) {
            ThrowErrno("cannot write the pseudo-terminal");
        }
    }
}

void CUnitPort::Pause(int timeMs) {
    const CClock::time_point deadline = CClock::now() + std::chrono::milliseconds(timeMs);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - CClock::now()).count();
        if (left <= 0) {
            return;
        }
        pollfd stop = {m_nStopFd, POLLIN, 0};
        // Polls the stop descriptor alone, so bytes arriving meanwhile stay on the line for the
        // next read. An interrupted poll goes round again with the time left.
        if (poll(&stop, 1, int(left)) > 0) {
            throw CUnitStopped();
        }
    }
}

// Every byte restarts the quiet time, and queued bytes are dropped as well.
void CUnitPort::DropUntilQuiet(int quietMs) {
    std::uint8_t byte = 0;
    while (ReadByte(quietMs, byte)) {
    }
}
