// The dialog with code libraries of different sizes, in one run, so that the figures are ratios:
// start-up to the dialog shown, selecting a brand, selecting a model, and the brand list rebuilt after an
// add. Then the listing alone (the directory and the sorted list), to show how it grows.
//
// bench_library [--brands 500,1000,2000] [--models 10] [--reps 11] [--cold-reps 9] [--locale zh_CN]
//   --reps       rounds in this process (one dialog made first, so that what Qt does once is left out)
//   --cold-reps  start-ups of a fresh process per library, what a user waits for
//   --locale     the locale whose collation sorts the lists (the program takes the user's; its users are
//                Chinese, and a collation of a real language costs more than the C locale's)
#include "BenchSupport.h"
#include "CQarvexApp.h"
#include "CQarvexDlg.h"
#include "Chrome.h"
#include "CodeLibrary.h"
#include "ModelDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The base of the selections: a small library, whose list is several times as long as it shows. (In a
// list not much longer than the rows it shows, a selection scrolls by less than a page and repaints
// part of the list; further apart, every selection repaints the whole list, whatever the size.)
constexpr int kSmallLibrary = 100;

struct CLibrary {
    int brands = 0;
    std::unique_ptr<CScratchFolder> folder;
};

// The samples of one library size.
struct CSamples {
    std::vector<double> startup;     // construct + show + events until exposed
    std::vector<double> construct;   // the constructor alone (it lists the brands)
    std::vector<double> selectBrand; // brand row selected, handler run, events processed
    std::vector<double> selectModel; // model row selected, handler run, events processed
    std::vector<double> addRebuild;  // after the Add dialog has been confirmed: the brand list rebuilt
    std::vector<double> addTotal;    // the whole 增加: the Add dialog, the file, the rebuilt list
    std::vector<double> listFolders; // ListBrandFolders alone
    std::vector<double> fillList;    // the sorted brand list filled with those names alone
    std::vector<double> coldMain;    // a fresh process: from main to the dialog shown
    std::vector<double> coldProcess; // a fresh process: from its start (fork) to its end, just after
};

void ProcessEventsUntilExposed(QWidget& w) {
    while (!w.windowHandle() || !w.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
}

// Selects a row the way a click does (one selection change, the handler runs) and lets the events of
// the change be handled. Returns the milliseconds it took.
double SelectRow(CListBox list, int row) {
    list.SetCurSel(-1);
    const double start = WallMs();
    list.Widget()->setCurrentRow(row);
    QCoreApplication::processEvents();
    return WallMs() - start;
}

// 增加 with the Add dialog filled and confirmed: a new model in brand. Adds the two times to samples.
void AddModel(CQarvexDlg& dlg, const std::string& brand, const std::string& model, CSamples& samples) {
    double confirmed = 0;
    CModelDialog::SetModalRunner([&](CModelDialog& add) {
        const int result =
            ConfirmWorkedExampleAdd(add, QString::fromStdString(brand), QString::fromStdString(model));
        confirmed = WallMs();
        return result;
    });
    const double start = WallMs();
    static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD))->click();
    QCoreApplication::processEvents();
    const double end = WallMs();
    CModelDialog::SetModalRunner(nullptr);
    samples.addTotal.push_back(end - start);
    samples.addRebuild.push_back(end - confirmed);
}

// One round with one library: start-up, one add (undone after, so that the library stays as generated),
// five brand selections and every model of the last brand, then the listing alone.
void MeasureRound(const CLibrary& library, int models, int round, CSamples& samples,
                  CBenchMessageBoxes& boxes) {
    library.folder->Enter();
    const double start = WallMs();
    auto dlg = std::make_unique<CQarvexDlg>(nullptr);
    const double constructed = WallMs();
    dlg->show();
    ProcessEventsUntilExposed(*dlg);
    samples.startup.push_back(WallMs() - start);
    samples.construct.push_back(constructed - start);
    if (DialogList(*dlg, IDC_BRAND).GetCount() != library.brands) {
        std::fprintf(stderr, "the dialog lists %d brands of %d\n", DialogList(*dlg, IDC_BRAND).GetCount(),
                     library.brands);
        std::exit(1);
    }

    // Into a brand in the middle of the list, or a new one in an empty library.
    const std::string brand = library.brands > 0 ? GeneratedBrandName(library.brands / 2) : "Added";
    const std::string model = "Added-" + std::to_string(round);
    AddModel(*dlg, brand, model, samples);
    const fs::path brandFolder = library.folder->Path() / "232Code" / brand;
    if (!fs::exists(brandFolder / (model + ".ini")) || !boxes.texts.isEmpty()) {
        std::fprintf(stderr, "the add did not make its model file: %s\n",
                     qPrintable(boxes.texts.join(" / ")));
        std::exit(1);
    }
    if (library.brands > 0) {
        fs::remove(brandFolder / (model + ".ini"));
    } else {
        fs::remove_all(brandFolder);
    }
    if (library.brands > 0) {
        const int n = library.brands;
        for (int row : {0, n / 4, n / 2, 3 * n / 4, n - 1}) {
            samples.selectBrand.push_back(SelectRow(DialogList(*dlg, IDC_BRAND), row));
            if (DialogList(*dlg, IDC_MODEL).GetCount() != models) {
                std::fprintf(stderr, "brand row %d lists %d models\n", row,
                             DialogList(*dlg, IDC_MODEL).GetCount());
                std::exit(1);
            }
        }
        for (int row = 0; row < models; ++row) {
            samples.selectModel.push_back(SelectRow(DialogList(*dlg, IDC_MODEL), row));
        }
    }

    dlg.reset();

    // The listing alone: the directory, then a sorted list filled with its names.
    std::vector<std::string> names;
    const double listStart = WallMs();
    ListBrandFolders(kCodeLibraryRoot, names);
    const double listed = WallMs();
    QListWidget widget;
    CListBox list;
    list.Attach(&widget, true);
    for (const std::string& name : names) {
        list.AddString(name);
    }
    const double filled = WallMs();
    samples.listFolders.push_back(listed - listStart);
    samples.fillList.push_back(filled - listed);
}

// The child of a cold start-up: a fresh process that starts the way the program does, prints the
// milliseconds from main to its dialog shown ("shown-ms 12.3") and ends at once.
[[noreturn]] void StartupChild(int argc, char** argv, const QString& locale) {
    const double start = WallMs();
    UseHeadlessPlatform();
    CQarvexApp app(argc, argv);
    UseDialogStyle();
    InstallLanguage(UiLanguage::Chinese); // standard buttons read 确定, 是, 否 whatever the locale
    QLocale::setDefault(QLocale(locale));
    CQarvexDlg dlg(nullptr);
    dlg.show();
    ProcessEventsUntilExposed(dlg);
    std::printf("shown-ms %.3f\n", WallMs() - start);
    std::fflush(stdout);
    _exit(0);
}

void MeasureColdStartup(const CLibrary& library, const QString& locale, CSamples& samples) {
    const double start = WallMs();
    const CChildResult child =
        RunChild(SelfPath(), {"--startup-child", "--locale", locale.toStdString()}, library.folder->Path());
    const double end = WallMs();
    if (child.exitStatus != 0) {
        std::fprintf(stderr, "the start-up child failed: %s\n", child.output.c_str());
        std::exit(1);
    }
    samples.coldProcess.push_back(end - start);
    const std::size_t at = child.output.find("shown-ms ");
    samples.coldMain.push_back(at == std::string::npos ? 0 : std::atof(child.output.c_str() + at + 9));
}

std::vector<int> ParseSizes(const std::string& text) {
    std::vector<int> sizes;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ',')) {
        sizes.push_back(std::atoi(piece.c_str()));
    }
    return sizes;
}

// "12.34 (×1.05)" style cells.
std::string Cell(const std::vector<double>& samples, double base) {
    if (samples.empty()) {
        return "-";
    }
    const double median = StatsOf(samples).median;
    std::string text = Fixed(median, 2);
    if (base > 0) {
        text += " (x" + Fixed(median / base, 2) + ")";
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (HasFlag(args, "--help") || HasFlag(args, "-h")) {
        std::printf("Usage: bench_library [--brands 500,1000,2000] [--models 10] [--reps 11] [--cold-reps 9] "
                    "[--locale zh_CN]\n");
        return 0;
    }
    std::vector<int> largeSizes = ParseSizes(OptionValue(args, "--brands", "500,1000,2000"));
    const int models = std::max(1, std::atoi(OptionValue(args, "--models", "10").c_str()));
    const int reps = std::max(1, std::atoi(OptionValue(args, "--reps", "11").c_str()));
    const int coldReps = std::max(0, std::atoi(OptionValue(args, "--cold-reps", "9").c_str()));
    const QString locale = QString::fromStdString(OptionValue(args, "--locale", "zh_CN"));
    if (HasFlag(args, "--startup-child")) {
        StartupChild(argc, argv, locale);
    }

    UseHeadlessPlatform();
    CQarvexApp app(argc, argv);
    UseDialogStyle();
    InstallLanguage(UiLanguage::Chinese); // standard buttons read 确定, 是, 否 whatever the locale
    QLocale::setDefault(QLocale(locale));
    CBenchMessageBoxes boxes;

    // The empty library is the base of start-up and the add; an empty library has nothing to select, so
    // the selections are compared to the small one.
    std::vector<int> sizes = {0, kSmallLibrary};
    sizes.insert(sizes.end(), largeSizes.begin(), largeSizes.end());
    std::vector<CLibrary> libraries;
    std::printf("Lists sorted by the collation of %s\n", qPrintable(QLocale().name()));
    std::printf("Generating libraries (%d models per brand) ...", models);
    std::fflush(stdout);
    const double genStart = WallMs();
    for (int brands : sizes) {
        CLibrary library;
        library.brands = brands;
        library.folder = std::make_unique<CScratchFolder>("library-" + std::to_string(brands));
        GenerateLibrary(*library.folder, brands, models);
        libraries.push_back(std::move(library));
    }
    std::printf(" %.0f ms\n", WallMs() - genStart);

    // One dialog first, so that what Qt does once per process (fonts, style, pictures) counts for no size.
    {
        libraries.front().folder->Enter();
        CQarvexDlg warmUp(nullptr);
        warmUp.show();
        ProcessEventsUntilExposed(warmUp);
    }

    // Rounds go through every size in turn, so that drift of the machine spreads over all of them.
    std::map<int, CSamples> samples;
    for (int round = 0; round < reps; ++round) {
        for (const CLibrary& library : libraries) {
            MeasureRound(library, models, round, samples[library.brands], boxes);
        }
    }
    for (int round = 0; round < coldReps; ++round) {
        for (const CLibrary& library : libraries) {
            MeasureColdStartup(library, locale, samples[library.brands]);
        }
    }

    const double baseStartup = StatsOf(samples[0].startup).median;
    const double baseAdd = StatsOf(samples[0].addRebuild).median;
    const double baseBrand = StatsOf(samples[kSmallLibrary].selectBrand).median;
    const double baseModel = StatsOf(samples[kSmallLibrary].selectModel).median;
    std::printf(
        "\nMedians in ms of %d rounds (x = ratio to the empty library; for the selections to %d brands)\n",
        reps, kSmallLibrary);
    std::printf("%8s  %-18s  %-10s  %-18s  %-18s  %-18s  %-10s\n", "brands", "start-up", "construct",
                "select brand", "select model", "list after add", "whole add");
    for (int brands : sizes) {
        const CSamples& s = samples[brands];
        std::printf("%8d  %-18s  %-10s  %-18s  %-18s  %-18s  %-10s\n", brands,
                    Cell(s.startup, baseStartup).c_str(), Cell(s.construct, 0).c_str(),
                    Cell(s.selectBrand, baseBrand).c_str(), Cell(s.selectModel, baseModel).c_str(),
                    Cell(s.addRebuild, baseAdd).c_str(), Cell(s.addTotal, 0).c_str());
    }

    if (coldReps > 0) {
        const double baseMain = StatsOf(samples[0].coldMain).median;
        const double baseProcess = StatsOf(samples[0].coldProcess).median;
        std::printf("\nStart-up of a fresh process, medians in ms of %d (x = ratio to the empty library)\n",
                    coldReps);
        std::printf("%8s  %-26s  %-26s\n", "brands", "main to dialog shown", "process start to end");
        for (int brands : sizes) {
            const CSamples& s = samples[brands];
            std::printf("%8d  %-26s  %-26s\n", brands, Cell(s.coldMain, baseMain).c_str(),
                        Cell(s.coldProcess, baseProcess).c_str());
        }
    }

    // Each size against the one before it: microseconds per brand added. A linear cost keeps the same
    // figure from row to row; a quadratic one doubles it when the size doubles.
    std::printf(
        "\nGrowth: cost per brand added since the size above (us/brand; linear when the rows agree)\n");
    std::printf("%8s  %-12s  %-16s  %-18s  %-16s\n", "brands", "start-up", "list after add",
                "ListBrandFolders", "sorted fill");
    std::vector<double> startupSlopes;
    for (std::size_t i = 2; i < sizes.size(); ++i) {
        const CSamples& s = samples[sizes[i]];
        const CSamples& before = samples[sizes[i - 1]];
        const double added = sizes[i] - sizes[i - 1];
        const auto slope = [&](const std::vector<double> CSamples::*field) {
            return (StatsOf(s.*field).median - StatsOf(before.*field).median) * 1000.0 / added;
        };
        startupSlopes.push_back(slope(&CSamples::startup));
        std::printf("%8d  %-12s  %-16s  %-18s  %-16s\n", sizes[i], Fixed(startupSlopes.back(), 2).c_str(),
                    Fixed(slope(&CSamples::addRebuild), 2).c_str(),
                    Fixed(slope(&CSamples::listFolders), 2).c_str(),
                    Fixed(slope(&CSamples::fillList), 2).c_str());
    }

    const int largest = largeSizes.empty() ? 0 : largeSizes.back();
    if (largest > 0) {
        // The medians' ratio decides; the minimums' (what is left when nothing else ran) is shown beside it.
        const CStats large = StatsOf(samples[largest].startup);
        const CStats empty = StatsOf(samples[0].startup);
        const double startupRatio = large.median / empty.median;
        std::printf("\nStart-up with %d brands: x%.2f of the empty library, minimums x%.2f (goal: at most "
                    "x1.20) %s\n",
                    largest, startupRatio, large.min / empty.min, startupRatio <= 1.2 ? "MET" : "NOT MET");
        if (coldReps > 0) {
            const CStats coldLarge = StatsOf(samples[largest].coldMain);
            const CStats coldEmpty = StatsOf(samples[0].coldMain);
            const double coldRatio = coldLarge.median / coldEmpty.median;
            std::printf("Start-up of a fresh process with %d brands: x%.2f, minimums x%.2f %s\n", largest,
                        coldRatio, coldLarge.min / coldEmpty.min, coldRatio <= 1.2 ? "MET" : "NOT MET");
        }
        const double modelRatio = StatsOf(samples[largest].selectModel).median / baseModel;
        std::printf("Loading a model with %d brands: x%.2f of %d brands (goal: independent of the size)\n",
                    largest, modelRatio, kSmallLibrary);
        if (startupSlopes.size() >= 2) {
            std::printf("Start-up cost per brand, last step against the first: x%.2f (linear: about x1; "
                        "quadratic: about x%d)\n",
                        startupSlopes.back() / startupSlopes.front(),
                        (largest + largeSizes[largeSizes.size() - 2]) / (largeSizes.front() + kSmallLibrary));
        }
    }
    return 0;
}
