#include "Commands.h"

#include <QCoreApplication>
#include <stdexcept>

namespace cli {

const std::vector<CCommandEntry>& Commands() {
    static const std::vector<CCommandEntry> commands = {
        {"list", CCommand::List, RunList, CArguments::Brand,
         QT_TRANSLATE_NOOP("CommandLine",
                           "  qarvex list [品牌]\n"
                           "      列出代码库中的品牌，或某个品牌的型号，每行一个，顺序与对话框相同。\n"
                           "      有文件夹、文件无法读取时照样列出，退出状态为 1。\n")},
        {"image", CCommand::Image, RunImage, CArguments::Options,
         QT_TRANSLATE_NOOP("CommandLine",
                           "  qarvex image --brand 品牌 --model 型号 [--delay M:SS]\n"
                           "      打印下载时将发送的配置数据（十六进制字节，以空格分开），什么也不发送。\n")},
        {"write", CCommand::Write, RunWrite, CArguments::Options,
         QT_TRANSLATE_NOOP("CommandLine",
                           "  qarvex write --brand 品牌 --model 型号 --port 设备路径\n"
                           "               [--protocol 1.0|2.0] [--link-baud 115200|9600] [--delay M:SS]\n"
                           "      打开串口，把型号的代码写入一体机，与对话框中的“写入一体机”相同。\n"
                           "      进度显示在标准错误上，结果显示在标准输出上；Ctrl-C 取消传输。\n")},
        {"hex", CCommand::Hex, RunHex, CArguments::CodeText,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex hex [--show] [--] 代码\n"
             "      把手册中写法的代码（02 50 4F、0x02,0x50、7Eh、\"PWR ON\\r\"、PWR ON<CR>、2,80,79 等）\n"
             "      打印为型号文件中的十六进制形式；--show 在第二行打印其文字形式（控制字符以 <CR> "
             "等名称显示）。\n"
             "      校验由工具算出：{sum}、{or}、{xor} 是前面各字节的和（低字节）、或、异或，\n"
             "      {sum 3-8} 只算第 3 到第 8 个字节，{sum 2-} 从第 2 个算到校验之前；\n"
             "      {crc-hitachi} 是 BE EF 帧的 CRC，算其后六个字节。例：02 03 00 00 02 01 A1 {sum}。\n"
             "      代码无法读懂时退出状态为 2，并指出第几个字符。\n")},
        {"log", CCommand::Log, RunLog, CArguments::Options,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex log [--last N] [--team]\n"
             "      显示下载记录（工作目录下的 logs/downloads.csv）中最近 N 次下载（默认 10 次）：\n"
             "      时间、品牌、型号、串口、结果、数据长度与 CRC-32、用时。还没有记录时退出状态为 2。\n"
             "      --team 读团队代码库中每台电脑的记录（logs/downloads-*.csv），按时间顺序。\n")},
        {"try", CCommand::Try, RunTry, CArguments::Options,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex try --brand 品牌 --model 型号 --command on|off|vga|hdmi --port 设备路径 [--wait MS]\n"
             "  qarvex try [--brand 品牌 --model 型号] --bytes 代码 [--baud N] [--parity 0..4] --port "
             "设备路径\n"
             "      以型号的波特率和校验方式（8 位数据，1 位停止）向投影机发送一条代码，显示发送的字节和\n"
             "      投影机的回复（十六进制与文字两种形式），与“投影机测试”窗口相同。--bytes 的写法与 hex "
             "相同；\n"
             "      --baud、--parity（none、odd、even、mark、space "
             "亦可）默认取型号的值，没有型号时必须给出。\n"
             "      --wait 是等待回复的时间（默认 2000 毫秒）。有回复时退出状态为 0，没有回复为 1。\n")},
        {"export", CCommand::Export, RunExport, CArguments::File,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex export 文件.csv [--brand 品牌]\n"
             "      把代码库（或一个品牌）导出为 CSV（UTF-8，带 "
             "BOM）：每个型号一行，品牌、型号、波特率、校验、\n"
             "      开机、关机、VGA、HDMI 代码。没有通过检查的型号不导出，每个在标准错误上说明一行；\n"
             "      退出状态：0 全部导出，1 有型号没有导出（其余的已写入），2 什么也没有写入。\n"
             "      文件为 - 时写到标准输出；符号链接、文件夹、管道或设备不会被写入或替换。\n")},
        {"import", CCommand::Import, RunImport, CArguments::File,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex import 文件.csv [--dry-run] [--replace] [--skip-bad] [--encoding utf-8|gbk]\n"
             "      把 CSV 中的型号导入代码库，型号文件与“增加”对话框做的相同。写入前检查每一行；\n"
             "      有一行被拒绝就什么也不写入，--skip-bad 只写入正确的行。内容不同的已有型号只在 --replace\n"
             "      时替换。--dry-run 只报告，不写入。文件编码自动识别（有效的 UTF-8 或 GBK）。\n"
             "      每行报告一行：新增、与现有相同、将替换/已替换、拒绝（原因），最后是合计。\n"
             "      退出状态：0 要求的都已完成；1 有型号写入失败；2 整个文件或有行被拒绝，什么也没有写入\n"
             "      （--skip-bad 时，只有整个文件被拒绝才是 2）。\n")},
        {"find", CCommand::Find, RunFind, CArguments::Text,
         QT_TRANSLATE_NOOP("CommandLine",
                           "  qarvex find 文字\n"
                           "      列出名称或 Models=（适用型号）中含有这段文字的型号，每行一个“品牌/型号”；\n"
                           "      不分大小写，不计空格。退出状态：0 找到，1 没有找到或有文件夹、文件无法读取。\n")},
        {"check", CCommand::Check, RunCheck, CArguments::Options,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex check [--brand 品牌]\n"
             "      检查整个代码库（或一个品牌），每个问题一行：没有通过检查的型号、看起来一样的名称、\n"
             "      旧版程序会读错的型号文件、中断的保存留下的临时文件；四个代码相同的型号只是提示。\n"
             "      退出状态：0 没有问题，1 有问题。\n")},
        {"samples", CCommand::Samples, RunSamples, CArguments::Options,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex samples --add\n"
             "      把安装的示例中代码库还没有的型号加入代码库，已有的型号不改动，并列出加入了什么。\n")},
        {"team", CCommand::Team, RunTeam, CArguments::Team,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex team init [--remote 网址] [--with-logs]\n"
             "  qarvex team clone 网址 [文件夹]\n"
             "      init 把当前文件夹（放 232Code 和 Config 的）变成团队代码库（git 仓库），\n"
             "      提交现有的一切，GBK 名称改为 UTF-8（逐个说明）；--with-logs 把下载记录也放进去。\n"
             "      clone 把团队的代码库取到一个新文件夹。需要 git。\n")},
        {"sync", CCommand::Sync, RunSync, CArguments::Options,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex sync\n"
             "      与团队的远程仓库同步：取来、合并、发出，并报告收到和发出了什么。两边都改了的型号\n"
             "      两个版本都保留：对方的在原名下，本机的另存为“型号（电脑名 日期）”。\n"
             "      退出状态：0 已同步；1 连不上远程仓库（本机的修改都在，下次发出）；2 被拒绝。\n")},
        {"history", CCommand::History, RunHistory, CArguments::Options,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex history [--brand 品牌 [--model 型号]]\n"
             "      列出改过团队代码库（或一个品牌、一个型号）的提交：版本、时间、作者、说明。\n")},
        {"restore", CCommand::Restore, RunRestore, CArguments::Options,
         QT_TRANSLATE_NOOP("CommandLine", "  qarvex restore --brand 品牌 --model 型号 --to 版本\n"
                                          "      把型号恢复为 history 列出的某个版本，作为一个新的提交。\n")},
    };
    return commands;
}

const CCommandEntry* FindCommand(const QString& name) {
    for (const CCommandEntry& entry : Commands()) {
        if (name == QLatin1String(entry.m_name)) {
            return &entry;
        }
    }
    return nullptr;
}

const CCommandEntry& CommandEntry(CCommand command) {
    for (const CCommandEntry& entry : Commands()) {
        if (entry.m_command == command) {
            return entry;
        }
    }
    throw std::logic_error("no command row for this request");
}

QString CommandNames() {
    const std::vector<CCommandEntry>& commands = Commands();
    QString names;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i > 0) {
            names += i + 1 == commands.size() ? QCoreApplication::translate("CommandLine", " 或 ")
                                              : QCoreApplication::translate("CommandLine", "、");
        }
        names += QLatin1String(commands[i].m_name);
    }
    return names;
}

} // namespace cli
