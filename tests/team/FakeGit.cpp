// A stand-in for the git program in the tests of the git runner, one program for Linux and Windows: a test
// copies it into a folder (as git or git.exe) and writes its orders beside it, in the file
// "orders-COMMAND" for git's command (the first argument after "-C folder" and "-c key=value") or else
// in "orders". One order a line:
//   out TEXT, err TEXT  write TEXT to standard output or standard error (\n \r \t \\ \xNN as in C)
//   args                write each argument (those after the program's own name), each ended by a NUL
//   env                 write each variable of the environment (NAME=value), each ended by a NUL
//   stdin               write what standard input gives, read to its end
//   flood N             write N bytes to each of standard output and standard error, by turns
//   append FILE TEXT    append TEXT to FILE (a name beside the program)
//   record FILE         append to FILE the arguments, each ended by a NUL, and a line feed
//   pathspecs FILE      copy to FILE what the file of the argument --pathspec-from-file=PATH holds (PATH
//                       relative to the folder of -C), as it is while git runs
//   helper FILE         start a helper that sleeps for 300 s holding the same outputs (as git's ssh does),
//                       then write "own-id helper-id" to FILE
//   sleep MS            sleep MS milliseconds
//   exit N              end with status N
// It ends with status 0 after the last order. On Windows the arguments and the environment are read as
// UTF-16 and written as UTF-8.
#include "FakeGit.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#else
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kOut = 1;
constexpr int kErr = 2;

#ifdef _WIN32

std::string Utf8(const std::wstring& wide) {
    return fs::path(wide).u8string();
}

void Write(int stream, const std::string& bytes) {
    const HANDLE handle = GetStdHandle(stream == kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    for (std::size_t at = 0; at < bytes.size();) {
        DWORD wrote = 0;
        if (!WriteFile(handle, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &wrote, nullptr)) {
            std::exit(120);
        }
        at += wrote;
    }
}

std::string ReadInput() {
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    return bytes;
}

fs::path Self() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return fs::path(path);
}

std::vector<std::string> Environment() {
    std::vector<std::string> entries;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
            if (entry[0] != L'=') {
                entries.push_back(Utf8(entry));
            }
        }
        FreeEnvironmentStringsW(block);
    }
    return entries;
}

// The helper: this program again, given --helper, with the same standard handles.
unsigned long StartHelper() {
    const fs::path self = Self();
    std::wstring commandLine = L"\"" + self.native() + L"\" --helper";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
        std::exit(121);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
}

unsigned long OwnId() {
    return GetCurrentProcessId();
}

#else

void Write(int stream, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t wrote = ::write(stream, bytes.data() + at, bytes.size() - at);
        if (wrote < 0) {
            std::exit(120);
        }
        at += static_cast<std::size_t>(wrote);
    }
}

std::string ReadInput() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(0, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

fs::path Self() {
    return fs::read_symlink("/proc/self/exe");
}

std::vector<std::string> Environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

unsigned long StartHelper() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(300));
        ::_exit(0);
    }
    if (pid < 0) {
        std::exit(121);
    }
    return static_cast<unsigned long>(pid);
}

unsigned long OwnId() {
    return static_cast<unsigned long>(::getpid());
}

#endif

// TEXT of an order with its escapes made bytes.
std::string Unescaped(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n') {
            bytes += '\n';
        } else if (c == 'r') {
            bytes += '\r';
        } else if (c == 't') {
            bytes += '\t';
        } else if (c == 'x' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += c;
        }
    }
    return bytes;
}

// git's command among the arguments: the first after "-C folder" and "-c key=value".
std::string Command(const std::vector<std::string>& args) {
    std::size_t at = 0;
    while (at + 1 < args.size() && (args[at] == "-C" || args[at] == "-c")) {
        at += 2;
    }
    return at < args.size() ? args[at] : std::string();
}

std::string Ended(const std::vector<std::string>& items) {
    std::string bytes;
    for (const std::string& item : items) {
        bytes += item;
        bytes += '\0';
    }
    return bytes;
}

int Obey(const std::vector<std::string>& args) {
    const fs::path folder = Self().parent_path();
    std::ifstream orders(folder / ("orders-" + Command(args)), std::ios::binary);
    if (!orders) {
        orders.open(folder / "orders", std::ios::binary);
    }
    for (std::string line; std::getline(orders, line);) {
        const std::size_t space = line.find(' ');
        const std::string order = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        const std::size_t second = rest.find(' ');
        if (order == "out" || order == "err") {
            Write(order == "out" ? kOut : kErr, Unescaped(rest));
        } else if (order == "args") {
            Write(kOut, Ended(args));
        } else if (order == "env") {
            Write(kOut, Ended(Environment()));
        } else if (order == "stdin") {
            Write(kOut, ReadInput());
        } else if (order == "flood") {
            const std::size_t size = std::stoul(rest);
            constexpr std::size_t kPiece = 65536;
            for (std::size_t at = 0; at < size; at += kPiece) {
                for (const int stream : {kOut, kErr}) {
                    std::string piece;
                    for (std::size_t i = at; i < size && i < at + kPiece; ++i) {
                        piece += fake_git::FloodByte(stream == kOut, i);
                    }
                    Write(stream, piece);
                }
            }
        } else if (order == "append") {
            std::ofstream(folder / rest.substr(0, second), std::ios::binary | std::ios::app)
                << Unescaped(rest.substr(second + 1));
        } else if (order == "record") {
            std::ofstream(folder / rest, std::ios::binary | std::ios::app) << Ended(args) << '\n';
        } else if (order == "pathspecs") {
            const std::string option = "--pathspec-from-file=";
            for (const std::string& arg : args) {
                if (arg.compare(0, option.size(), option) == 0) {
                    const fs::path from = fs::u8path(arg.substr(option.size()));
                    const fs::path base =
                        args.size() > 1 && args[0] == "-C" ? fs::u8path(args[1]) : fs::path();
                    std::ifstream in(from.is_absolute() ? from : base / from, std::ios::binary);
                    std::ofstream(folder / rest, std::ios::binary) << in.rdbuf();
                }
            }
        } else if (order == "helper") {
            const unsigned long helper = StartHelper();
            // Written whole under another name first: a reader never sees one id of the two.
            const fs::path file = folder / rest;
            fs::path part = file;
            part += ".part";
            std::ofstream(part, std::ios::binary) << OwnId() << ' ' << helper << '\n';
            fs::rename(part, file);
        } else if (order == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(rest)));
        } else if (order == "exit") {
            return std::stoi(rest);
        }
    }
    return 0;
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(Utf8(argv[i]));
    }
#else
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
#endif
    if (args.size() == 1 && args[0] == "--helper") {
        std::this_thread::sleep_for(std::chrono::seconds(300));
        return 0;
    }
    return Obey(args);
}
