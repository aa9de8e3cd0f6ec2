// The bus check: exit status 0 when the session bus answers, so the players' now-playing information
// can be read; 1 when it cannot be reached; 2 for a command line it does not know.

#include "BusAccess.h"
#include "HelperOptions.h"
#include "PlayerBus.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const auto options = HelperOptions::parse(arguments, false);
    if (!options) return 2;
    if (!ParentGuard::dieWithParent(options->parent)) return 1;

    QCoreApplication app(argc, argv);
    const auto connection = BusAccess::connect();
    if (!connection) return 1;
    return PlayerBus(*connection, 2000).playerNames() ? 0 : 1;
}
