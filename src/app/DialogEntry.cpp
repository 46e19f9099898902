// The entry point of the dialog module: what the program does when it opens the dialog.
#include "CQarvexApp.h"
#include "DialogModule.h"
#include "DialogUnits.h"

#include <QtGlobal>
#include <type_traits>

extern "C" Q_DECL_EXPORT int QarvexRunDialog(int argc, char** argv, const QStringList* ports,
                                             UiLanguage language) {
    // The fonts' configuration is read meanwhile; the dialog's first font waits for it.
    const CFontConfigInAdvance fonts;
    // The application keeps a reference to argc for its whole life, which ends with this function.
    CQarvexApp app(argc, argv);
    app.InitInstance(ports ? *ports : QStringList(), language);
    return 0;
}

// The signature the program expects.
static_assert(std::is_same_v<decltype(&QarvexRunDialog), QarvexRunDialogFunction>);
