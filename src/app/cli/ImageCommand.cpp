// qarvex image --brand 品牌 --model 型号 [--delay M:SS]: the configuration image a download of the model
// would send, as hexadecimal bytes; nothing is sent.
#include "CommandSupport.h"
#include "Commands.h"

#include <QStringList>
#include <ostream>

namespace cli {

int RunImage(const CCommandRequest& request, std::ostream& out, std::ostream& /*err*/) {
    const CCheckedModel model = LoadNamedModel(request.m_strBrand, request.m_strModel);
    // What the download builds after its pause, from the same values.
    const std::vector<std::uint8_t> image = BuildConfigImage(model, request.m_nDelaySeconds);
    QStringList bytes;
    for (std::uint8_t byte : image) {
        bytes << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    out << Utf8(bytes.join(QLatin1Char(' '))) << '\n';
    out.flush();
    return kExitDone;
}

} // namespace cli
