// 写入一体机 from the dialog against the unit simulator on a pseudo-terminal:
//  1. a whole download of the worked example, wall time minus the 1000 ms pause, several times;
//  2. the CPU time the tool uses while the unit does not answer (the sync phase), as a share of one core.
//
// bench_download [--runs N] [--sync-seconds S | --quick] [--unit PATH]
//   --sync-seconds S  how long to measure the unanswered wait; 64 (the default) waits the whole sync phase
//                     until the sender gives up, less cancels the download after S seconds
//   --quick           the same as --sync-seconds 5
#include "BenchSupport.h"
#include "CQarvexApp.h"
#include "CQarvexDlg.h"
#include "Chrome.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// The whole sync phase: 32 waits of 2 s for the unit's first answer.
constexpr int kFullSyncSeconds = 64;
constexpr double kPauseMs = 1000;
// The sync phase is measured from this long after the button, when the pause is over and the start
// frame has gone.
constexpr int kSyncStartsAfterMs = 1100;

// Selects the worked example, 1:30, the port, and opens it. False (after saying why) when it cannot.
bool PrepareDialog(CQarvexDlg& dlg, const QString& port) {
    dlg.show();
    DialogList(dlg, IDC_BRAND).Widget()->setCurrentRow(0);
    DialogList(dlg, IDC_MODEL).Widget()->setCurrentRow(0);
    const CModelLoad* loaded = dlg.Library().Loaded();
    if (!loaded || loaded->text.codes[Command::PowerOn] != "02 50 4F 4E 03") {
        std::fprintf(stderr, "the worked example did not load\n");
        return false;
    }
    CComboBox delayMin;
    CComboBox delaySec;
    delayMin.Attach(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_DELAY_MIN)), true);
    delaySec.Attach(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_DELAY_SEC)), true);
    delayMin.SetCurSel(1);
    delaySec.SetCurSel(30);
    CComboBox portList;
    portList.Attach(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_PORT)), true);
    const int index = portList.FindStringExact(port);
    if (index < 0) {
        std::fprintf(stderr, "%s is not in the port list\n", qPrintable(port));
        return false;
    }
    portList.SetCurSel(index);
    static_cast<QPushButton*>(dlg.GetDlgItem(IDC_OPEN_PORT))->click();
    if (!dlg.Port().IsOpen()) {
        std::fprintf(stderr, "%s did not open\n", qPrintable(port));
        return false;
    }
    return true;
}

// What getrusage says of this process: CPU time and how often it gave up the processor (each sleep of
// the event loop is one voluntary context switch, so a wait that wakes rarely shows few).
struct CUsage {
    double cpuMs = 0;
    long sleeps = 0;
};

CUsage Usage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
            usage.ru_nvcsw};
}

int BenchDownloads(const std::string& unitProgram, int runs) {
    CScratchFolder folder("download");
    folder.Write("232Code/Demo/Worked.ini", kWorkedExampleModel);
    folder.Enter();
    CUnitChild unit(unitProgram, {});
    if (unit.Device().empty()) {
        std::fprintf(stderr, "qarvex-unit did not start (%s)\n", unitProgram.c_str());
        return 1;
    }
    const QString port = QString::fromStdString(unit.Device());
    CBenchMessageBoxes boxes;
    CQarvexDlg dlg(nullptr, {port});
    if (!PrepareDialog(dlg, port)) {
        return 1;
    }

    std::printf("Download of the worked example (9600, parity 0, 1:30) from the dialog to qarvex-unit\n");
    std::printf("  run   wall ms   wall - 1000 ms pause   CPU ms\n");
    std::vector<double> overheads;
    std::vector<double> cpus;
    for (int run = 1; run <= runs; ++run) {
        boxes.texts.clear();
        const double cpu0 = ProcessCpuMs();
        const double start = WallMs();
        static_cast<QPushButton*>(dlg.GetDlgItem(IDC_WRITE_UNIT))->click();
        if (boxes.texts != QStringList{QStringLiteral("数据正确传输完成")}) {
            std::fprintf(stderr, "run %d did not end well: %s\n", run, qPrintable(boxes.texts.join(" / ")));
            return 1;
        }
        const double wall = boxes.lastShownMs - start;
        const double cpu = boxes.lastShownCpuMs - cpu0;
        overheads.push_back(wall - kPauseMs);
        cpus.push_back(cpu);
        std::printf("  %3d  %8.2f   %20.2f   %6.2f\n", run, wall, wall - kPauseMs, cpu);
    }
    const CStats s = StatsOf(overheads);
    const CStats c = StatsOf(cpus);
    std::printf("  wall minus pause: median %.2f ms, min %.2f ms, max %.2f ms  (goal: under 50 ms) %s\n",
                s.median, s.min, s.max, s.median < 50 ? "MET" : "NOT MET");
    std::printf("  CPU of a whole download: median %.2f ms, min %.2f ms, max %.2f ms\n\n", c.median, c.min,
                c.max);
    return 0;
}

int BenchSyncCpu(const std::string& unitProgram, int syncSeconds) {
    CScratchFolder folder("sync");
    folder.Write("232Code/Demo/Worked.ini", kWorkedExampleModel);
    folder.Enter();
    CUnitChild unit(unitProgram, {"--silent"});
    if (unit.Device().empty()) {
        std::fprintf(stderr, "qarvex-unit did not start (%s)\n", unitProgram.c_str());
        return 1;
    }
    const QString port = QString::fromStdString(unit.Device());
    CBenchMessageBoxes boxes;
    CQarvexDlg dlg(nullptr, {port});
    if (!PrepareDialog(dlg, port)) {
        return 1;
    }
    boxes.texts.clear();
    const bool whole = syncSeconds >= kFullSyncSeconds;

    double pauseWall0 = 0;
    double pauseCpu0 = 0;
    double syncWall0 = 0;
    double syncCpu0 = 0;
    CUsage syncUsage0;
    double endWall = 0;
    double endCpu = 0;
    CUsage endUsage;
    QTimer::singleShot(kSyncStartsAfterMs, &dlg, [&] {
        syncWall0 = WallMs();
        syncCpu0 = ProcessCpuMs();
        syncUsage0 = Usage();
    });
    if (!whole) {
        QTimer::singleShot(kSyncStartsAfterMs + syncSeconds * 1000, &dlg, [&] {
            endWall = WallMs();
            endCpu = ProcessCpuMs();
            endUsage = Usage();
            static_cast<QPushButton*>(dlg.GetDlgItem(IDC_WRITE_UNIT))->click(); // cancels
        });
    }
    std::printf("CPU while the unit does not answer (qarvex-unit --silent), %s\n",
                whole
                    ? "the whole sync phase until the sender gives up"
                    : qPrintable(QStringLiteral("%1 s of the sync phase, then cancelled").arg(syncSeconds)));
    std::fflush(stdout);
    pauseWall0 = WallMs();
    pauseCpu0 = ProcessCpuMs();
    static_cast<QPushButton*>(dlg.GetDlgItem(IDC_WRITE_UNIT))->click();
    if (whole) {
        endWall = boxes.lastShownMs;
        endCpu = boxes.lastShownCpuMs;
        endUsage = Usage();
    }
    if (syncWall0 == 0 || endWall == 0) {
        std::fprintf(stderr, "the download ended before the measurement: %s\n",
                     qPrintable(boxes.texts.join(" / ")));
        return 1;
    }
    const double pauseWall = syncWall0 - pauseWall0;
    const double pauseCpu = syncCpu0 - pauseCpu0;
    const double wall = endWall - syncWall0;
    const double cpu = endCpu - syncCpu0;
    const double percent = 100.0 * cpu / wall;
    std::printf("  button, 1000 ms pause and start frame: %.0f ms wall, %.2f ms CPU (%.3f %% of one core)\n",
                pauseWall, pauseCpu, 100.0 * pauseCpu / pauseWall);
    std::printf(
        "  sync phase: %.0f ms wall, %.2f ms CPU (getrusage: %.2f ms), %ld sleeps (%.1f per second)\n", wall,
        cpu, endUsage.cpuMs - syncUsage0.cpuMs, endUsage.sleeps - syncUsage0.sleeps,
        double(endUsage.sleeps - syncUsage0.sleeps) * 1000.0 / wall);
    std::printf("  CPU share of one core: %.3f %%  (goal: at most 1 %%) %s\n", percent,
                percent <= 1.0 ? "MET" : "NOT MET");
    std::printf("  outcome: %s\n\n", qPrintable(boxes.texts.join(" / ")));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (HasFlag(args, "--help") || HasFlag(args, "-h")) {
        std::printf("Usage: bench_download [--runs N] [--sync-seconds S | --quick] [--unit PATH]\n");
        return 0;
    }
    const int runs = std::atoi(OptionValue(args, "--runs", "7").c_str());
    const int syncSeconds =
        HasFlag(args, "--quick") ? 5 : std::atoi(OptionValue(args, "--sync-seconds", "64").c_str());
    const std::string unitProgram = OptionValue(args, "--unit", QARVEX_UNIT_PATH);

    UseHeadlessPlatform();
    CQarvexApp app(argc, argv);
    UseDialogStyle();
    InstallLanguage(UiLanguage::Chinese); // standard buttons read 确定, 是, 否 whatever the locale

    int status = BenchDownloads(unitProgram, runs > 0 ? runs : 1);
    if (status == 0) {
        status = BenchSyncCpu(unitProgram, syncSeconds > 0 ? syncSeconds : 1);
    }
    return status;
}
