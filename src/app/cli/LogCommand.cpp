// qarvex log [--last N] [--team]: the last downloads of the download log in the working folder (or of every
// machine's log in a team library), one line each.
#include "CommandSupport.h"
#include "Commands.h"
#include "DownloadRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <ostream>
#include <string>

namespace cli {

namespace {

// The columns of the log as RecordFields writes them.
enum CColumn {
    kTime = 0,
    kPort = 2,
    kBrand = 5,
    kModel = 6,
    kLength = 8,
    kCrc = 9,
    kOutcome = 10,
    kDuration = 11
};

// A field of the log on the console: a line break or another control character inside it is shown
// escaped, never passed to the terminal.
std::string Shown(const std::vector<std::string>& row, int column) {
    const std::string field = column < static_cast<int>(row.size()) ? row[column] : std::string();
    std::string shown;
    for (const char c : field) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += digits[u >> 4];
            shown += digits[u & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace

int RunLog(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    // Read from the end, each record printed as it is read: only the lines shown are read, and none is
    // kept, however long the log has grown.
    const auto print = [&out](const std::vector<std::string>& row) {
        const std::string image = Shown(row, kLength).empty()
                                      ? Utf8(QCoreApplication::translate("CommandLine", "没有数据"))
                                      : Utf8(QCoreApplication::translate("CommandLine", "%1 字节，CRC-32 %2")
                                                 .arg(QString::fromStdString(Shown(row, kLength)),
                                                      QString::fromStdString(Shown(row, kCrc))));
        // The log keeps the Chinese outcome messages (it is data); they are shown in the interface's words.
        const std::string outcome = Shown(row, kOutcome);
        out << Shown(row, kTime) << "  " << Shown(row, kBrand) << ' ' << Shown(row, kModel) << "  "
            << Shown(row, kPort) << "  "
            << QCoreApplication::translate("XmodemSender", outcome.c_str()).toStdString() << "  " << image
            << "  " << Shown(row, kDuration) << " ms\n";
    };
    std::size_t torn = 0;
    std::string why;
    bool missing = false;
    if (request.m_bTeamLog) {
        // The last N of each machine's log, then the last N of them all in time order.
        const QStringList logs = QDir(QStringLiteral("logs"))
                                     .entryList({QStringLiteral("downloads-*.csv")}, QDir::Files, QDir::Name);
        if (logs.isEmpty()) {
            Refuse(QCoreApplication::translate("CommandLine",
                                               "团队代码库中还没有下载记录（logs/downloads-*.csv）。"));
        }
        std::vector<std::vector<std::string>> rows;
        for (const QString& name : logs) {
            std::size_t tornHere = 0;
            const auto keep = [&rows](const std::vector<std::string>& row) { rows.push_back(row); };
            if (!ForEachLastLogRecord(Utf8(QStringLiteral("logs/") + name),
                                      static_cast<std::size_t>(request.m_nLast), keep, tornHere, why,
                                      missing)) {
                Refuse(QString::fromStdString(why));
            }
            torn += tornHere;
        }
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return (a.empty() ? std::string() : a[kTime]) < (b.empty() ? std::string() : b[kTime]);
        });
        const std::size_t skip =
            rows.size() > static_cast<std::size_t>(request.m_nLast) ? rows.size() - request.m_nLast : 0;
        std::for_each(rows.begin() + static_cast<std::ptrdiff_t>(skip), rows.end(), print);
    } else if (!ForEachLastLogRecord(kDownloadLogPath, static_cast<std::size_t>(request.m_nLast), print, torn,
                                     why, missing)) {
        out.flush();
        Refuse(QString::fromStdString(why));
    }
    out.flush();
    if (torn > 0) {
        err << kProgram << ": "
            << Utf8(QCoreApplication::translate("CommandLine", "跳过了 %1 行不完整的记录。")
                        .arg(static_cast<qulonglong>(torn)))
            << '\n';
        err.flush();
    }
    return kExitDone;
}

} // namespace cli
