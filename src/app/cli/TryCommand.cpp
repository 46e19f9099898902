// qarvex try --brand 品牌 --model 型号 --command on|off|vga|hdmi --port 设备路径, or --bytes 代码: one
// command sent to the projector on the model's line, and its reply in both forms, exactly as the window
// 投影机测试 runs and shows it.
#include "CodeText.h"
#include "CommandSupport.h"
#include "CommandTable.h"
#include "Commands.h"
#include "ReceivePath.h"
#include "SerialControl.h"
#include "Text.h"
#include "TryExchange.h"
#include "TryPort.h"

#include <QCoreApplication>
#include <QTime>
#include <ostream>

namespace cli {

namespace {

// What try sends, and on which line.
struct CTryPlan {
    std::vector<std::uint8_t> m_bytes;
    int m_nBaud = 0;
    int m_nParity = 0;
};

std::vector<std::uint8_t> ReadCode(const QString& text) {
    const CCodeParse parse = ParseCodeText(Utf8(text));
    if (!parse.ok) {
        Refuse(QCoreApplication::translate("CommandLine", "代码无法读懂：%1")
                   .arg(FromUtf8(DescribeRefusal(parse.refusal))));
    }
    if (parse.bytes.empty()) {
        Refuse(QCoreApplication::translate("CommandLine", "--bytes 的代码是空的。"));
    }
    return parse.bytes;
}

// Checks what the options leave open between them; refuses before the port is touched.
CTryPlan PlanTry(const CCommandRequest& request) {
    const bool hasCommand = !request.m_strTryCommand.isEmpty();
    const bool hasBytes = !request.m_strTryBytes.isEmpty();
    if (hasCommand == hasBytes) {
        Refuse(hasCommand
                   ? QCoreApplication::translate("CommandLine", "try 只接受 --command 或 --bytes 之一。")
                   : QCoreApplication::translate("CommandLine",
                                                 "try 需要 --command on|off|vga|hdmi 或 --bytes 代码"
                                                 "（qarvex --help 说明用法）。"));
    }
    const bool hasBrand = !request.m_strBrand.isEmpty();
    const bool hasModel = !request.m_strModel.isEmpty();
    if (hasBrand != hasModel) {
        Refuse(hasBrand
                   ? QCoreApplication::translate("CommandLine", "try 给了 --brand，还需要 --model 型号。")
                   : QCoreApplication::translate("CommandLine", "try 给了 --model，还需要 --brand 品牌。"));
    }
    if (hasCommand && !hasModel) {
        Refuse(QCoreApplication::translate("CommandLine",
                                           "--command 取型号的代码，需要 --brand 品牌 和 --model 型号。"));
    }
    CTryPlan plan;
    CCheckedModel model;
    if (hasModel) {
        model = LoadNamedModel(request.m_strBrand, request.m_strModel);
    } else if (request.m_nTryBaud == 0 || request.m_nTryParity < 0) {
        Refuse(
            QCoreApplication::translate("CommandLine", "没有型号时，try 需要 --baud N 和 --parity 0..4。"));
    }
    plan.m_nBaud = request.m_nTryBaud != 0 ? request.m_nTryBaud : static_cast<int>(model.baudRate);
    plan.m_nParity = request.m_nTryParity >= 0 ? request.m_nTryParity : static_cast<int>(model.parity);
    if (hasBytes) {
        plan.m_bytes = ReadCode(request.m_strTryBytes);
        return plan;
    }
    // The model's command that --command names, by the command's word.
    for (const CCommandRow& named : kCommands) {
        if (request.m_strTryCommand == QLatin1String(named.cliWord)) {
            const std::string& code = model.codes[named.command];
            if (code.empty()) {
                Refuse(QCoreApplication::translate("CommandLine", "型号 %1 没有%2代码。")
                           .arg(Quoted(request.m_strModel),
                                QCoreApplication::translate("CommandLine", named.name)));
            }
            // The checked model holds hex pairs, which the code reader reads as they are.
            plan.m_bytes = ParseCodeText(code).bytes;
        }
    }
    return plan;
}

} // namespace

int RunTry(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    const CTryPlan plan = PlanTry(request);

    CSerialControl comm;
    CReceivePath receivePath(comm);
    comm.SetPortName(request.m_strPort);
    try {
        OpenTryPort(comm, plan.m_nBaud, plan.m_nParity);
    } catch (const CCommError& error) {
        Refuse(FromUtf8(error.what()));
    }
    err << Utf8(QCoreApplication::translate("CommandLine",
                                            "已打开串口 %1，波特率 %2，校验 %3，8 位数据，1 位停止")
                    .arg(request.m_strPort, QString::number(plan.m_nBaud),
                         QLatin1String(kParityNames[plan.m_nParity])))
        << std::endl;

    const auto sentAt = static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
    const CTryOutcome outcome = RunTryExchange(receivePath, plan.m_bytes, request.m_nTryWaitMs);
    for (const std::string& line : TryLogLines(outcome, sentAt)) {
        out << line << '\n';
    }
    out.flush();
    return outcome.reply.empty() ? kExitNoReply : kExitDone;
}

} // namespace cli
