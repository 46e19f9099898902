// The processes a stand-in git leaves behind: the ids it wrote, and whether each has gone.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

// The process ids written in file (spaces between), none when there is no such file.
inline std::vector<pid_t> PidsIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<pid_t> pids;
    for (pid_t pid = 0; in >> pid;) {
        pids.push_back(pid);
    }
    return pids;
}

#ifdef _WIN32

// Gone: no process has the id, or the one that has it has ended. A killed process ends at once; the wait
// only lets the system say so.
inline bool Gone(pid_t pid) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) {
        return true;
    }
    const bool ended = WaitForSingleObject(process, 2000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// Ends the process (a helper a stand-in left running), if it still runs.
inline void EndProcess(pid_t pid) {
    if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
}

#else

// Gone, or a zombie nobody has reaped yet (a killed helper's parent is gone too). The kernel ends a
// killed process at once; the loop only waits for the process table to say so.
inline bool Gone(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t close = text.rfind(')');
        if (!stat || close == std::string::npos || text.compare(close, 3, ") Z") == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Ends the process (a helper a stand-in left running), if it still runs.
inline void EndProcess(pid_t pid) {
    ::kill(pid, SIGKILL);
}

#endif
