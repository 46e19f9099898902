// qarvex list [品牌]: the brands of the code library, or the models of one, in the dialog's order.
#include "CommandSupport.h"
#include "Commands.h"
#include "Text.h"

#include <ostream>

namespace cli {

namespace {

// A listed name on one line of its own: control characters are shown escaped, never passed to the
// terminal.
std::string ListedLine(const QString& name) {
    QString line;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F)) {
            line += QStringLiteral("\\x") +
                    QStringLiteral("%1").arg(unsigned{u}, 2, 16, QLatin1Char('0')).toUpper();
        } else {
            line += c;
        }
    }
    return Utf8(line);
}

} // namespace

int RunList(const CCommandRequest& request, std::ostream& out, std::ostream& /*err*/) {
    const std::vector<CListedName> names =
        request.m_strBrand.isNull() ? ListedBrands() : ListedModels(BrandBytes(request.m_strBrand));
    for (const CListedName& name : names) {
        out << ListedLine(FromUtf8(name.text)) << '\n';
    }
    out.flush();
    return kExitDone;
}

} // namespace cli
