// qarvex log --last N on a long download log: wall time and peak resident memory of whole processes, on
// logs of several sizes generated in a scratch folder (the records as a download writes them). The reader
// goes back from the file's end, so the figures are to stay flat as the log grows.
#include "BenchSupport.h"
#include "CsvText.h"
#include "DownloadRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A log of at least sizeMb MiB: the header, then records of the worked example, numbered.
void WriteLog(const CScratchFolder& folder, long sizeMb) {
    std::filesystem::create_directories(folder.Path() / kDownloadLogFolder);
    std::ofstream out(folder.Path() / kDownloadLogPath, std::ios::binary);
    out << "\xEF\xBB\xBF" << JoinSpreadsheetRow(RecordHeader());
    CDownloadRecord record;
    record.m_strVersion = "1.0.0.1";
    record.m_strPort = "/dev/ttyUSB0";
    record.m_nProtocol = 1;
    record.m_strLinkBaud = "9600";
    record.m_strBrand = "松下";
    record.m_strModel = "PT-LB";
    record.m_nDelaySeconds = 90;
    record.m_bHasImage = true;
    record.m_nImageLength = 39;
    record.m_nImageCrc = 0xCBF43926u;
    record.m_strOutcome = "数据正确传输完成";
    record.m_nDurationMs = 3120;
    // A block of records written again and again: the reader sees the same bytes a real log holds.
    std::string block;
    for (int n = 0; block.size() < (1u << 20); ++n) {
        record.m_strTime = "2026-12-31T10:42:" + std::to_string(10 + n % 50) + "+08:00";
        block += JoinSpreadsheetRow(RecordFields(record));
    }
    const long long target = static_cast<long long>(sizeMb) << 20;
    for (long long written = 0; written < target; written += static_cast<long long>(block.size())) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

// A line of sizeMb MiB without a line end behind the log's records, as a disk that filled up or a stray
// write leaves it.
void AppendUnendedLine(const CScratchFolder& folder, long sizeMb) {
    std::ofstream out(folder.Path() / kDownloadLogPath, std::ios::binary | std::ios::app);
    const std::string block(1u << 20, 'x');
    for (long written = 0; written < sizeMb; ++written) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (HasFlag(args, "--help") || HasFlag(args, "-h")) {
        std::printf(
            "Usage: bench_log [--sizes-mb 1,64,1024] [--unended-mb 64,1024] [--last 2] [--runs 11]\n"
            "                 [--qarvex PATH]\n"
            "Times qarvex log --last N on generated logs of each size (MiB): median, min and max of\n"
            "the wall time of whole processes, and the largest peak resident memory (wait4). Then on\n"
            "a 1 MiB log whose last line, of each --unended-mb size, has no line end.\n");
        return 0;
    }
    const std::string qarvex = OptionValue(args, "--qarvex", QARVEX_PATH);
    const std::string last = OptionValue(args, "--last", "2");
    const int runs = std::max(1, std::atoi(OptionValue(args, "--runs", "11").c_str()));
    const auto sizesOf = [&args](const char* option, const char* fallback) {
        std::vector<long> sizes;
        const std::string list = OptionValue(args, option, fallback);
        for (std::size_t pos = 0; pos < list.size();) {
            const std::size_t comma = std::min(list.find(',', pos), list.size());
            sizes.push_back(std::max(1L, std::atol(list.substr(pos, comma - pos).c_str())));
            pos = comma + 1;
        }
        return sizes;
    };
    const std::vector<long> sizes = sizesOf("--sizes-mb", "1,64,1024");
    const std::vector<long> unended = sizesOf("--unended-mb", "64,1024");

    bool good = true;
    std::printf("qarvex log --last %s, %d runs each (whole processes: start-up included)\n", last.c_str(),
                runs);
    std::printf("%16s  %28s  %14s\n", "log", "wall ms (median, min..max)", "peak RSS (MB)");
    const CScratchFolder bare("log-none");
    // runs of the command in folder: a row of the table, labelled; good stays true when each run worked
    // (or when it need not).
    const auto measure = [&](const std::string& label, const CScratchFolder& folder, bool mustWork) {
        std::vector<double> walls;
        long peakKb = 0;
        for (int run = 0; run < runs; ++run) {
            const double start = WallMs();
            const CChildResult child = RunChild(qarvex, {"log", "--last", last}, folder.Path());
            walls.push_back(WallMs() - start);
            peakKb = std::max(peakKb, child.maxRssKb);
            good &= !mustWork || child.exitStatus == 0;
        }
        const CStats wall = StatsOf(walls);
        std::printf("%16s  %10s  %7s..%-8s  %14s\n", label.c_str(), Fixed(wall.median, 1).c_str(),
                    Fixed(wall.min, 1).c_str(), Fixed(wall.max, 1).c_str(),
                    Fixed(peakKb / 1024.0, 1).c_str());
    };
    for (const long sizeMb : sizes) {
        CScratchFolder folder("log-" + std::to_string(sizeMb));
        WriteLog(folder, sizeMb);
        measure(std::to_string(sizeMb) + " MiB", folder, true);
    }
    // A last line without a line end, longer than any record: skipped without being held.
    for (const long sizeMb : unended) {
        CScratchFolder folder("log-unended-" + std::to_string(sizeMb));
        WriteLog(folder, 1);
        AppendUnendedLine(folder, sizeMb);
        measure(std::to_string(sizeMb) + " MiB unended", folder, true);
    }
    // For scale: the same process when there is no log at all (it refuses at once).
    measure("no log", bare, false);
    return good ? 0 : 1;
}
