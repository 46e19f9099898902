// The dialog's 同步代码库 against a remote that never answers: a stand-in git on PATH whose fetch sleeps
// (with a helper it started, as ssh is), every other command the real git. Per round: from the click to
// the progress window painted with its 取消, the longest the event loop stood still while git ran, and
// from 取消 to the dialog idle again (git's process tree ended, the report shown).
//
// bench_team_window [--rounds 15] [--wait-ms 300]
//   --rounds   syncs started and cancelled
//   --wait-ms  how long each sync runs before 取消
#include "BenchSupport.h"
#include "ShareDialogs.h"
#include "TeamActions.h"
#include "TeamLibrary.h"
#include "TeamWindows.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char kModel[] = "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\nClose=02 50 4F 46 03\r\n";

// Catches the first paint of the progress window once its 取消 shows.
class CPaintWatch : public QObject {
public:
    double paintedMs = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (paintedMs == 0 && event->type() == QEvent::Paint) {
            auto* window = qobject_cast<CTeamProgressDlg*>(watched);
            if (!window) {
                window = qobject_cast<CTeamProgressDlg*>(watched->parent());
            }
            if (window && window->CancelButton()->isVisible()) {
                paintedMs = WallMs();
            }
        }
        return false;
    }
};

bool Run(const std::string& git, const std::vector<std::string>& args) {
    return team::CGit(".", git).Run(args).Ok();
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (HasFlag(args, "--help")) {
        std::printf("bench_team_window [--rounds 15] [--wait-ms 300]\n");
        return 0;
    }
    const int rounds = std::stoi(OptionValue(args, "--rounds", "15"));
    const int waitMs = std::stoi(OptionValue(args, "--wait-ms", "300"));
    UseHeadlessPlatform();
    QApplication app(argc, argv);
    CBenchMessageBoxes boxes;

    const std::string git = team::FindGit();
    if (git.empty()) {
        std::fprintf(stderr, "git is needed on PATH\n");
        return 1;
    }
    CScratchFolder scratch("team-window");
    const fs::path root = scratch.Path();
    scratch.Write("gitconfig", "[user]\n\tname = bench\n\temail = bench@example.com\n");
    ::setenv("GIT_CONFIG_GLOBAL", (root / "gitconfig").c_str(), 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    scratch.Write("lib/232Code/NEC/P554W.ini", kModel);
    scratch.Write("lib/Config/template.ini", kTemplateFile);
    fs::current_path(root);
    if (!Run(git, {"init", "-q", "--bare", "remote.git"})) {
        std::fprintf(stderr, "git init failed\n");
        return 1;
    }
    fs::current_path(root / "lib");
    team::CInitOptions init;
    init.remote = "file://" + (root / "remote.git").string();
    team::InitTeam(team::CGit("."), init);
    team::Sync(team::CGit("."), team::CSyncOptions{"bench", "2026-12-31", 5});

    const fs::path pids = root / "pids";
    scratch.Write("bin/git", "#!/bin/sh\ncase \" $* \" in *\" fetch \"*)\n  sleep 300 &\n  echo $$ $! > '" +
                                 pids.string() + "'\n  exec sleep 300;;\nesac\nexec '" + git + "' \"$@\"\n");
    fs::permissions(root / "bin/git", fs::perms::owner_all);
    ::setenv("PATH", ((root / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);

    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QMenu menu;
    QAction* sync = AddTeamActions(menu, &owner, nullptr);
    if (!sync) {
        std::fprintf(stderr, "the library is no team library\n");
        return 1;
    }
    CShareReportDlg::SetModalRunner([](CShareReportDlg&) { return 0; });

    std::vector<double> toWindow, toIdle, stalls;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        fs::remove(pids);
        CPaintWatch paints;
        app.installEventFilter(&paints);
        double lastTick = 0, longest = 0, cancelledMs = 0;
        QTimer ticking;
        QObject::connect(&ticking, &QTimer::timeout, [&] {
            const double now = WallMs();
            if (lastTick > 0 && cancelledMs == 0) {
                longest = std::max(longest, now - lastTick);
            }
            lastTick = now;
        });
        QTimer cancel;
        cancel.setSingleShot(true);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            auto* window = qobject_cast<CTeamProgressDlg*>(QApplication::activeModalWidget());
            if (!window || !fs::exists(pids)) {
                cancel.start(10);
                return;
            }
            cancelledMs = WallMs();
            window->CancelButton()->click();
        });
        const double clickedMs = WallMs();
        ticking.start(10);
        cancel.start(waitMs);
        sync->trigger();
        const double idleMs = WallMs();
        app.removeEventFilter(&paints);
        std::ifstream ids(pids);
        pid_t standIn = 0, helper = 0;
        ids >> standIn >> helper;
        if (paints.paintedMs == 0 || cancelledMs == 0 || standIn == 0 || !boxes.texts.isEmpty()) {
            std::fprintf(stderr, "round %d: %s\n", round, boxes.texts.join(' ').toUtf8().constData());
            boxes.texts.clear();
            ++failed;
            continue;
        }
        toWindow.push_back(paints.paintedMs - clickedMs);
        toIdle.push_back(idleMs - cancelledMs);
        stalls.push_back(longest);
    }
    CShareReportDlg::SetModalRunner(nullptr);
    const auto print = [](const char* what, const std::vector<double>& samples) {
        const CStats stats = StatsOf(samples);
        std::printf("%-52s median %7s ms  (min %s, max %s)\n", what, Fixed(stats.median).c_str(),
                    Fixed(stats.min).c_str(), Fixed(stats.max).c_str());
    };
    std::printf("同步代码库 with a remote that never answers, %zu rounds:\n", toWindow.size());
    print("click -> progress window with 取消 painted", toWindow);
    print("event loop's longest stall while git runs", stalls);
    print("取消 -> dialog idle (git's process tree ended)", toIdle);
    if (failed > 0) {
        std::printf("%d rounds did not show the window or end as cancelled\n", failed);
        return 1;
    }
    return 0;
}
