// qarvex list [品牌]: the brands of the code library, or the models of one, in the dialog's order; what
// cannot be read is listed all the same and said on stderr.
#include "CodeLibrary.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "ModelFile.h"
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

int RunList(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    const bool brands = request.m_strBrand.isNull();
    const std::string brand = brands ? std::string() : BrandBytes(request.m_strBrand);
    // Every entry is listed; one that cannot be read is said on a line of its own, with why. A brand
    // folder the walk does not go into (a link in a team library) lists nothing of what it leads to.
    std::vector<std::string> unreadable;
    const bool followLinks = !IsTeamLibraryRoot(kCodeLibraryRoot);
    if (!brands) {
        if (std::string problem = BrandProblem(kCodeLibraryRoot, brand); !problem.empty()) {
            unreadable.push_back(std::move(problem));
        }
    }
    const std::vector<CListedName> names = brands               ? ListedBrands()
                                           : unreadable.empty() ? ListedModels(brand)
                                                                : std::vector<CListedName>{};
    for (const CListedName& name : names) {
        out << ListedLine(FromUtf8(name.text)) << '\n';
        std::string problem = brands ? BrandProblem(kCodeLibraryRoot, name.bytes)
                                     : UnreadableFileProblem(ModelPath(BrandPath(brand), name.bytes),
                                                             CListedFile{EntryType::None, followLinks});
        if (!problem.empty()) {
            unreadable.push_back(std::move(problem));
        }
    }
    out.flush();
    for (const std::string& line : unreadable) {
        err << kProgram << ": " << line << '\n';
    }
    err.flush();
    return unreadable.empty() ? kExitDone : kExitTransferFailed;
}

} // namespace cli
