#include "BenchSupport.h"

#include "CQarvexDlg.h"
#include "ModelDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace fs = std::filesystem;

// ---- Clocks ----

namespace {

double Ms(const timespec& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A "Name:   1234 kB" line of /proc/<pid>/status, in kB; -1 when it is not there.
long StatusKb(const std::string& statusPath, const char* name) {
    std::ifstream in(statusPath);
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

} // namespace

double WallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return Ms(t);
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return Ms(t);
}

long PeakRssKb() {
    const long hwm = StatusKb("/proc/self/status", "VmHWM");
    if (hwm >= 0) {
        return hwm;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// ---- Figures ----

CStats StatsOf(std::vector<double> samples) {
    CStats stats;
    if (samples.empty()) {
        return stats;
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    stats.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    stats.min = samples.front();
    stats.max = samples.back();
    return stats;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// ---- Command line ----

std::string OptionValue(const std::vector<std::string>& args, const std::string& name,
                        const std::string& fallback) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name && i + 1 < args.size()) {
            return args[i + 1];
        }
        if (args[i].rfind(name + "=", 0) == 0) {
            return args[i].substr(name.size() + 1);
        }
    }
    return fallback;
}

bool HasFlag(const std::vector<std::string>& args, const std::string& name) {
    return std::find(args.begin(), args.end(), name) != args.end();
}

// ---- Folders and the library ----

const char kWorkedExampleModel[] =
    "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\nClose=02 50 4F 46 03\r\n"
    "Rgb=\r\nDefine=AA\r\n";

const char kTemplateFile[] = "BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";

CScratchFolder::CScratchFolder(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("qarvex-bench-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder: " + pattern);
    }
    m_path = pattern;
}

CScratchFolder::~CScratchFolder() {
    std::error_code ec;
    if (fs::current_path(ec) == m_path) {
        fs::current_path(m_path.parent_path(), ec);
    }
    fs::remove_all(m_path, ec);
}

void CScratchFolder::Write(const fs::path& relative, const std::string& bytes) const {
    const fs::path full = m_path / relative;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + full.string());
    }
}

void CScratchFolder::Enter() const {
    fs::current_path(m_path);
}

std::string GeneratedBrandName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Brand%04d", index);
    return name;
}

std::string GeneratedModelName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Model-%02d", index);
    return name;
}

void GenerateLibrary(const CScratchFolder& folder, int brands, int models) {
    folder.Write("Config/template.ini", kTemplateFile);
    fs::create_directories(folder.Path() / "232Code");
    for (int b = 0; b < brands; ++b) {
        const std::string brand = GeneratedBrandName(b);
        for (int m = 0; m < models; ++m) {
            // Like the sample files: six keys, CR LF, codes of ten to twenty bytes.
            char text[512];
            std::snprintf(text, sizeof text,
                          "BaudRate=%s\r\nParity=%d\r\n"
                          "Open=0D 2A 70 6F 77 3D 6F 6E 23 0D\r\n"
                          "Close=0D 2A 70 6F 77 3D 6F 66 66 23 0D\r\n"
                          "Rgb=0D 2A 73 6F 75 72 3D 52 47 42 %02X 23 0D\r\n"
                          "Define=0D 2A 73 6F 75 72 3D 68 64 6D 69 %02X 23 0D\r\n",
                          (b + m) % 2 ? "9600" : "115200", m % 3, b % 256, m % 256);
            folder.Write(fs::path("232Code") / brand / (GeneratedModelName(m) + ".ini"), text);
        }
    }
}

// ---- Child processes ----

namespace {

bool WaitReadable(int fd, int timeoutMs) {
    pollfd entry = {fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts program with its standard output and standard error on a pipe whose reading end is returned in
// out. A measured child is started with posix_spawn: it shares this process's memory until it runs the
// program (vfork). A forked child starts with a copy of this process's page tables, and the kernel counts
// that copy in the child's ru_maxrss, so its figure would include the benchmark's own size. A child that
// is not measured is forked, so that it can be told to end when the benchmark does, however that ends.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& folder,
            const std::vector<std::string>& environment, bool measured, int& out) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    std::vector<std::string> argTexts = {program};
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    // This environment, with the extra entries in place of the ones of the same name.
    std::vector<std::string> envTexts = environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(environment.begin(), environment.end(),
                         [&](const std::string& extra) { return extra.rfind(name, 0) == 0; })) {
            envTexts.push_back(entry);
        }
    }
    std::vector<char*> argv = Pointers(argTexts);
    std::vector<char*> envp = Pointers(envTexts);
    pid_t pid = -1;
    if (measured) {
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid = -1;
        }
    } else {
        pid = fork();
        if (pid == 0) {
#ifdef __linux__
            prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            if (!folder.empty() && chdir(folder.c_str()) != 0) {
                _exit(126);
            }
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    out = fds[0];
    return pid;
}

} // namespace

CUnitChild::CUnitChild(const std::string& program, const std::vector<std::string>& args) {
    m_nPid = Spawn(program, args, {}, {}, false, m_nOut);
    if (m_nPid < 0) {
        return;
    }
    // The first line is the device; whatever else it prints goes unread.
    std::string line;
    while (line.find('\n') == std::string::npos && WaitReadable(m_nOut, 10000)) {
        char c = 0;
        if (read(m_nOut, &c, 1) != 1) {
            break;
        }
        line += c;
    }
    if (!line.empty() && line.back() == '\n') {
        m_strDevice = line.substr(0, line.size() - 1);
    }
}

CUnitChild::~CUnitChild() {
    if (m_nPid > 0) {
        kill(m_nPid, SIGTERM);
        int status = 0;
        while (waitpid(m_nPid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_nOut >= 0) {
        close(m_nOut);
    }
}

CChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                      const fs::path& folder, const std::vector<std::string>& environment,
                      int stopWhenSteadyMs) {
    CChildResult result;
    int out = -1;
    const pid_t pid = Spawn(program, args, folder, environment, true, out);
    if (pid < 0) {
        return result;
    }
    const std::string statusPath = "/proc/" + std::to_string(pid) + "/status";
    long steadyRss = -1;
    double steadySince = WallMs();
    bool stopped = false;
    for (;;) {
        if (WaitReadable(out, 20)) {
            char chunk[4096];
            const ssize_t got = read(out, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            result.output.append(chunk, std::size_t(got));
            continue;
        }
        if (stopWhenSteadyMs > 0 && !stopped) {
            const long rss = StatusKb(statusPath, "VmRSS");
            if (rss != steadyRss) {
                steadyRss = rss;
                steadySince = WallMs();
            } else if (WallMs() - steadySince >= stopWhenSteadyMs) {
                kill(pid, SIGTERM);
                stopped = true;
            }
        }
    }
    close(out);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            return result;
        }
    }
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.maxRssKb = usage.ru_maxrss;
    result.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return result;
}

std::string SelfPath() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

// ---- Qt ----

void UseHeadlessPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

CListBox DialogList(const CQarvexDlg& dlg, int id) {
    CListBox list;
    list.Attach(qobject_cast<QListWidget*>(dlg.GetDlgItem(id)), true);
    return list;
}

int ConfirmWorkedExampleAdd(CModelDialog& add, const QString& brand, const QString& model) {
    const std::pair<int, QString> edits[] = {
        {IDC_ADD_BRAND, brand},
        {IDC_ADD_MODEL, model},
        {IDC_ADD_OPEN, QStringLiteral("02 50 4F 4E 03")},
        {IDC_ADD_CLOSE, QStringLiteral("02 50 4F 46 03")},
        {IDC_ADD_VGA, QString()},
        {IDC_ADD_HDMI, QStringLiteral("AA")},
    };
    for (const auto& [id, text] : edits) {
        static_cast<QLineEdit*>(add.GetDlgItem(id))->setText(text);
    }
    auto* baud = static_cast<QComboBox*>(add.GetDlgItem(IDC_ADD_BAUD));
    baud->setCurrentIndex(baud->findText(QStringLiteral("9600")));
    auto* parity = static_cast<QComboBox*>(add.GetDlgItem(IDC_ADD_PARITY));
    parity->setCurrentIndex(parity->findText(QStringLiteral("NONE")));
    static_cast<QPushButton*>(add.GetDlgItem(IDC_ADD_CONFIRM))->click();
    return add.result();
}
