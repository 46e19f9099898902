// qarvex image --brand 品牌 --model 型号 [--delay M:SS]: the configuration image a download of the model
// would send, as hexadecimal bytes; nothing is sent.
#include "CodeText.h"
#include "CommandSupport.h"
#include "Commands.h"

#include <ostream>

namespace cli {

int RunImage(const CCommandRequest& request, std::ostream& out, std::ostream& /*err*/) {
    const CCheckedModel model = LoadNamedModel(request.m_strBrand, request.m_strModel);
    // What the download builds after its pause, from the same values.
    const std::vector<std::uint8_t> image = BuildConfigImage(model, request.m_nDelaySeconds);
    out << CodeHex(image) << '\n';
    out.flush();
    return kExitDone;
}

} // namespace cli
