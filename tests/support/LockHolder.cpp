#include "LockHolder.h"

#ifdef _WIN32

#include <windows.h>

#include <cstring>

CTestChildProcess::CTestChildProcess(const std::string& role) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr;
    HANDLE childOut = nullptr;
    if (!CreatePipe(&childIn, &m_toChild, &inherited, 0)) {
        return;
    }
    if (!CreatePipe(&m_fromChild, &childOut, &inherited, 0)) {
        CloseHandle(childIn);
        return;
    }
    // Only the child's ends go to the child.
    SetHandleInformation(m_toChild, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(m_fromChild, HANDLE_FLAG_INHERIT, 0);
    wchar_t program[32768];
    const DWORD length = GetModuleFileNameW(nullptr, program, sizeof program / sizeof program[0]);
    std::wstring command = L"\"" + std::wstring(program, length) + L"\" ";
    for (const char c : std::string(kTestChildArgument) + " " + role) {
        command += static_cast<wchar_t>(c); // ASCII
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
        CloseHandle(process.hThread);
        m_process = process.hProcess;
        m_pid = process.dwProcessId;
    }
    CloseHandle(childIn);
    CloseHandle(childOut);
}

bool CTestChildProcess::Write(const std::string& bytes) const {
    DWORD written = 0;
    return m_toChild &&
           WriteFile(m_toChild, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool CTestChildProcess::Read(char* into, std::size_t size) const {
    std::size_t got = 0;
    while (m_fromChild && got < size) {
        DWORD now = 0;
        if (!ReadFile(m_fromChild, into + got, static_cast<DWORD>(size - got), &now, nullptr) || now == 0) {
            return false;
        }
        got += now;
    }
    return got == size;
}

int CTestChildProcess::Wait() {
    for (void** pipe : {&m_toChild, &m_fromChild}) {
        if (*pipe) {
            CloseHandle(*pipe);
            *pipe = nullptr;
        }
    }
    if (!m_process) {
        return m_exitCode;
    }
    WaitForSingleObject(m_process, INFINITE);
    DWORD code = 0;
    m_exitCode = GetExitCodeProcess(m_process, &code) ? static_cast<int>(code) : -1;
    CloseHandle(m_process);
    m_process = nullptr;
    return m_exitCode;
}

std::string ReadLineFromParent() {
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) && got == 1 && c != '\n') {
        line += c;
    }
    return line;
}

void TellParent(char c) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), &c, 1, &written, nullptr);
}

int RunLockHolderWhenAsked(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], kTestChildArgument) != 0) {
        return -1;
    }
    const std::string role = argv[2];
    if (role != "hold" && role != "try") {
        return -1;
    }
    const std::string folder = ReadLineFromParent();
    const std::string command = ReadLineFromParent();
    const std::string machine = ReadLineFromParent();
    SetLibraryLockHolder(command, machine);
    const CLibraryLock lock(folder, role == "hold" ? CLibraryLock::Mode::Wait : CLibraryLock::Mode::Try);
    TellParent(lock.Locked() ? 'y' : 'n');
    if (role == "hold") {
        (void)ReadLineFromParent();
    }
    return lock.Locked() ? 0 : 1;
}

#else

int RunLockHolderWhenAsked(int, char**) {
    return -1;
}

#endif
