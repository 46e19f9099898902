#include "Commands.h"

#include <QCoreApplication>
#include <stdexcept>

namespace cli {

const std::vector<CCommandEntry>& Commands() {
    static const std::vector<CCommandEntry> commands = {
        {"list", CCommand::List, RunList, CArguments::Brand,
         QT_TRANSLATE_NOOP("CommandLine",
                           "  qarvex list [品牌]\n"
                           "      列出代码库中的品牌，或某个品牌的型号，每行一个，顺序与对话框相同。\n")},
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
             "      代码无法读懂时退出状态为 2，并指出第几个字符。\n")},
        {"log", CCommand::Log, RunLog, CArguments::Options,
         QT_TRANSLATE_NOOP(
             "CommandLine",
             "  qarvex log [--last N]\n"
             "      显示下载记录（工作目录下的 logs/downloads.csv）中最近 N 次下载（默认 10 次）：\n"
             "      时间、品牌、型号、串口、结果、数据长度与 CRC-32、用时。还没有记录时退出状态为 2。\n")},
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
