// The program's version block: file and product version, internal name.
#pragma once

#include <QString>

constexpr char kFileVersion[] = QARVEX_VERSION;
constexpr char kInternalName[] = "Qarvex";

// "Qarvex 1.0.0.1": what --version prints.
QString VersionText();
