// What the benchmarks share: a scratch working folder, a generated code library, the unit simulator as a
// child process, message boxes that answer themselves, clocks and the figures printed from them.
#pragma once

#include "Lists.h"
#include "MessageBoxes.h"

#include <QStringList>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// ---- Clocks ----

// Wall time in milliseconds since a fixed moment (monotonic).
double WallMs();
// CPU time of this process, every thread, user and system, in milliseconds.
double ProcessCpuMs();
// Peak resident memory of this process (VmHWM), in kB; -1 when unknown.
long PeakRssKb();

// ---- Figures ----

struct CStats {
    double median = 0;
    double min = 0;
    double max = 0;
};
CStats StatsOf(std::vector<double> samples);
// "12.34" with the given decimals.
std::string Fixed(double value, int decimals = 2);

// ---- Command line ----

// The value of "--name value" or "--name=value" in args, or fallback.
std::string OptionValue(const std::vector<std::string>& args, const std::string& name,
                        const std::string& fallback);
bool HasFlag(const std::vector<std::string>& args, const std::string& name);

// ---- Folders and the library ----

// A fresh folder under the system's temporary folder; removed with everything in it when the object goes.
class CScratchFolder {
public:
    explicit CScratchFolder(const std::string& tag);
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes a file (creating its folders) with exactly these bytes, relative to the folder.
    void Write(const std::filesystem::path& relative, const std::string& bytes) const;
    // Makes the folder the current working folder.
    void Enter() const;

private:
    std::filesystem::path m_path;
};

// The model file of the worked example: 9600 baud, no parity, power on and off, no VGA, HDMI AA.
extern const char kWorkedExampleModel[];
// The template the Add dialog fills (every key, no value).
extern const char kTemplateFile[];

// Fills folder with a code library (232Code) of brands × models model files like the sample ones, and
// the template (Config/template.ini). Brand names are "Brand0000"…; model names "Model-00"….
void GenerateLibrary(const CScratchFolder& folder, int brands, int models);
std::string GeneratedBrandName(int index);
std::string GeneratedModelName(int index);

// ---- Child processes ----

// The unit simulator on a pseudo-terminal, running while the object lives.
class CUnitChild {
public:
    CUnitChild(const std::string& program, const std::vector<std::string>& args);
    ~CUnitChild();
    CUnitChild(const CUnitChild&) = delete;
    CUnitChild& operator=(const CUnitChild&) = delete;

    // The device path the simulator printed; empty when it did not start.
    const std::string& Device() const { return m_strDevice; }

private:
    pid_t m_nPid = -1;
    int m_nOut = -1;
    std::string m_strDevice;
};

struct CChildResult {
    int exitStatus = -1; // the exit status, or -1 when it did not exit normally
    int signal = 0;      // the signal that ended it, or 0
    long maxRssKb = -1;  // peak resident memory, from wait4
    double cpuMs = 0;    // user + system CPU time
    std::string output;  // standard output and standard error, together
};

// Runs program with args in folder (and extra environment entries "NAME=value") to its end.
// stopWhenSteadyMs > 0: the program is a window that does not end on its own; once its resident memory
// has not grown for that long, it is sent SIGTERM.
CChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder, const std::vector<std::string>& environment = {},
                      int stopWhenSteadyMs = 0);

// The path of the running program (for running itself as a child).
std::string SelfPath();

// ---- Qt ----

class CModelDialog;
class CQarvexDlg;

// A sorted list of the main dialog by its id (IDC_BRAND, IDC_MODEL), as the program's wrapper sees it.
CListBox DialogList(const CQarvexDlg& dlg, int id);

// Fills the Add dialog with the worked example's code set (9600, NONE, power on 02 50 4F 4E 03, power
// off 02 50 4F 46 03, no VGA, HDMI AA) under brand and model, and presses 确定. Returns its result.
int ConfirmWorkedExampleAdd(CModelDialog& add, const QString& brand, const QString& model);

// Puts Qt on the headless platform unless one was chosen.
void UseHeadlessPlatform();

// Message boxes that answer at once (OK, or Yes), and remember what they said and when.
class CBenchMessageBoxes : public CMessageBoxes {
public:
    CBenchMessageBoxes() { SetMessageBoxes(this); }
    ~CBenchMessageBoxes() override { SetMessageBoxes(nullptr); }
    int Show(QWidget*, const QString& text, const QString&, MbButtons buttons, MbIcon) override {
        texts << text;
        lastShownMs = WallMs();
        lastShownCpuMs = ProcessCpuMs();
        return buttons == MbButtons::Ok ? kIdOk : kIdYes;
    }

    QStringList texts;
    double lastShownMs = 0;
    double lastShownCpuMs = 0;
};
