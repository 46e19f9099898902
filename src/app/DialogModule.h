// The main dialog lives in a module of its own (qarvex_dialog), which the program loads only when it opens
// the dialog: a command (list, image, write) starts without loading Qt Widgets, Qt Gui or the window
// system's libraries.
#pragma once

#include "Language.h"

#include <QString>
#include <QStringList>
#include <iosfwd>

// The module's one entry point: runs the application with the main dialog, as long as the dialog is open,
// with ports added to its port list, in the language the program chose; returns the program's exit status.
using QarvexRunDialogFunction = int (*)(int argc, char** argv, const QStringList* ports, UiLanguage language);
constexpr char kDialogEntryPoint[] = "QarvexRunDialog";

// Where the program looks for the module, in this order: beside the program itself (the build tree), then
// the installed location relative to the program's folder (bin/ -> lib/qarvex/).
QStringList DialogModuleCandidates(const QString& programFolder);

// Loads the module and runs the dialog. A module that cannot be loaded, or that has no entry point, is
// reported on err in one line that names the file, and gives kDialogModuleMissing.
constexpr int kDialogModuleMissing = 2;
int RunDialogModule(int argc, char** argv, const QStringList& ports, UiLanguage language, std::ostream& err);
