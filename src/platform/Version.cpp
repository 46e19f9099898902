#include "Version.h"

QString VersionText() {
    return QStringLiteral("%1 %2").arg(QLatin1String(kInternalName), QLatin1String(kFileVersion));
}
