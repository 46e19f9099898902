// qarvex hex [--show] 代码: a code as a manual writes it, in the model file's form (and as text); the
// same reader the library uses for what people type. Needs no code library.
#include "CodeText.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "Text.h"

#include <QCoreApplication>
#include <ostream>

namespace cli {

int RunHex(const CCommandRequest& request, std::ostream& out, std::ostream& /*err*/) {
    const CCodeParse parse = ParseCodeText(Utf8(request.m_strCodeText));
    if (!parse.ok) {
        Refuse(QCoreApplication::translate("CommandLine", "代码无法读懂：%1")
                   .arg(FromUtf8(DescribeRefusal(parse.refusal))));
    }
    out << CodeHex(parse.bytes) << '\n';
    if (request.m_bShow) {
        out << CodeShownText(parse.bytes) << '\n';
    }
    out.flush();
    return kExitDone;
}

} // namespace cli
