/*
 * Prepares the process before the application object exists: it clears the environment's scaling
 * settings, checks that a Unix desktop names some display or platform, and supplies main's message
 * and icon.
 */
#include "ui/qt/program_start.h"

#include <QPixmap>
#include <QtGlobal>

namespace vernolak {
namespace {

#include "ui/qt/main_icon.xpm"

}  // namespace

void DisableScreenScaling() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // These three scale the layout or the font even with the scaling above off.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_FONT_DPI");
}

bool DisplayIsAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // Any one of the three is enough, and a variable set to an empty string counts as unset.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

QString NoDisplayMessage() {
    return QStringLiteral(
        "vernolak: no display available; run it under a desktop session or with "
        "xvfb-run vernolak");
}

QIcon MainIcon() { return QIcon(QPixmap(main_icon_xpm)); }

}  // namespace vernolak
