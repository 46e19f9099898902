// Peak resident memory, each figure from a process of its own (wait4's ru_maxrss):
//  - the dialog with an empty library and with a large one (brand and model selected, one model added),
//    measured in a child of this program and in the real qarvex executable;
//  - `qarvex write` of the worked example to the unit simulator, in a small and in the large library;
//  - a bare Qt process, for scale.
//
// bench_memory [--brands 2000] [--models 10] [--qarvex PATH] [--unit PATH]
#include "BenchSupport.h"
#include "CQarvexApp.h"
#include "CQarvexDlg.h"
#include "Chrome.h"
#include "ModelDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr double kDialogGoalMb = 100;
constexpr double kWriteGoalMb = 30;

double Mb(long kb) {
    return double(kb) / 1024.0;
}

// The child that shows the dialog in the current folder, selects the brand in the middle and its first
// model, adds a model, and prints its peak ("peak-kb 12345").
[[noreturn]] void DialogChild(int argc, char** argv) {
    UseHeadlessPlatform();
    CQarvexApp app(argc, argv);
    UseDialogStyle();
    InstallLanguage(UiLanguage::Chinese); // standard buttons read 确定, 是, 否 whatever the locale
    QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    CBenchMessageBoxes boxes;
    CQarvexDlg dlg(nullptr);
    dlg.show();
    while (!dlg.windowHandle() || !dlg.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    const int brands = DialogList(dlg, IDC_BRAND).GetCount();
    if (brands > 0) {
        DialogList(dlg, IDC_BRAND).Widget()->setCurrentRow(brands / 2);
        DialogList(dlg, IDC_MODEL).Widget()->setCurrentRow(0);
        QCoreApplication::processEvents();
    }
    CModelDialog::SetModalRunner([](CModelDialog& add) {
        return ConfirmWorkedExampleAdd(add, QStringLiteral("Added"), QStringLiteral("Added-1"));
    });
    static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD))->click();
    QCoreApplication::processEvents();
    std::printf("listed %d brands, %d after the add\n", brands, DialogList(dlg, IDC_BRAND).GetCount());
    std::printf("peak-kb %ld\n", PeakRssKb());
    std::fflush(stdout);
    _exit(0);
}

// A process with nothing but Qt's core application object.
[[noreturn]] void BareChild(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("peak-kb %ld\n", PeakRssKb());
    std::fflush(stdout);
    _exit(0);
}

long PrintedPeakKb(const CChildResult& child) {
    const std::size_t at = child.output.find("peak-kb ");
    return at == std::string::npos ? -1 : std::atol(child.output.c_str() + at + 8);
}

// One line of the table, with the peak the child printed itself when it did; false when the child did not
// end as it should.
bool Row(const char* what, const CChildResult& child, double goalMb, bool endedWell) {
    const double mb = Mb(child.maxRssKb);
    std::printf("  %-52s %8.1f MB", what, mb);
    if (goalMb > 0) {
        std::printf("   goal <= %3.0f MB %s", goalMb, mb <= goalMb ? "MET" : "NOT MET");
    }
    const long printed = PrintedPeakKb(child);
    if (printed > 0) {
        std::printf("   (its own VmHWM: %.1f MB)", Mb(printed));
    }
    std::printf("\n");
    if (!endedWell) {
        std::printf("    (the process did not end as expected: status %d, signal %d)\n%s\n", child.exitStatus,
                    child.signal, child.output.c_str());
    }
    return endedWell;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (HasFlag(args, "--help") || HasFlag(args, "-h")) {
        std::printf("Usage: bench_memory [--brands 2000] [--models 10] [--qarvex PATH] [--unit PATH]\n");
        return 0;
    }
    if (HasFlag(args, "--dialog-child")) {
        DialogChild(argc, argv);
    }
    if (HasFlag(args, "--bare-child")) {
        BareChild(argc, argv);
    }
    const int brands = std::max(1, std::atoi(OptionValue(args, "--brands", "2000").c_str()));
    const int models = std::max(1, std::atoi(OptionValue(args, "--models", "10").c_str()));
    const std::string qarvex = OptionValue(args, "--qarvex", QARVEX_PATH);
    const std::string unitProgram = OptionValue(args, "--unit", QARVEX_UNIT_PATH);
    const std::vector<std::string> headless = {"QT_QPA_PLATFORM=offscreen"};

    CScratchFolder empty("memory-empty");
    GenerateLibrary(empty, 0, models);
    CScratchFolder large("memory-large");
    GenerateLibrary(large, brands, models);
    CScratchFolder worked("memory-worked");
    GenerateLibrary(worked, 0, models);
    for (const CScratchFolder* folder : {&worked, &large}) {
        folder->Write("232Code/Demo/Worked.ini", kWorkedExampleModel);
    }
    const std::string largeName = std::to_string(brands) + " x " + std::to_string(models);

    bool good = true;
    std::printf("Peak resident memory (ru_maxrss of each process, from wait4)\n");
    const CChildResult bare = RunChild(SelfPath(), {"--bare-child"}, empty.Path());
    good &= Row("a bare QCoreApplication, for scale", bare, 0, bare.exitStatus == 0);

    for (const auto& [folder, name] :
         {std::pair{&empty, std::string("empty")}, std::pair{&large, largeName}}) {
        const CChildResult child = RunChild(SelfPath(), {"--dialog-child"}, folder->Path(), headless);
        const std::string what = "dialog, " + name + " library (selected, added)";
        good &= Row(what.c_str(), child, folder == &large ? kDialogGoalMb : 0,
                    child.exitStatus == 0 && PrintedPeakKb(child) > 0);
    }
    for (const auto& [folder, name] :
         {std::pair{&empty, std::string("empty")}, std::pair{&large, largeName}}) {
        // The real program runs until its window is closed: it is ended once its memory stays put.
        const CChildResult child = RunChild(qarvex, {}, folder->Path(), headless, 1500);
        const std::string what = "qarvex (dialog shown), " + name + " library";
        good &= Row(what.c_str(), child, folder == &large ? kDialogGoalMb : 0, child.signal == SIGTERM);
    }

    for (const auto& [folder, name] :
         {std::pair{&worked, std::string("the worked example")}, std::pair{&large, largeName + " library"}}) {
        CUnitChild unit(unitProgram, {});
        if (unit.Device().empty()) {
            std::fprintf(stderr, "qarvex-unit did not start (%s)\n", unitProgram.c_str());
            return 1;
        }
        const double start = WallMs();
        const CChildResult child = RunChild(
            qarvex,
            {"write", "--brand", "Demo", "--model", "Worked", "--port", unit.Device(), "--delay", "1:30"},
            folder->Path());
        const double wall = WallMs() - start;
        const std::string what = "qarvex write, " + name;
        good &= Row(what.c_str(), child, kWriteGoalMb, child.exitStatus == 0);
        std::printf("    (%.0f ms wall, %.1f ms CPU)\n", wall, child.cpuMs);
    }
    return good ? 0 : 1;
}
