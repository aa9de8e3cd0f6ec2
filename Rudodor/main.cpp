#include "ObserverWiring.h"
#include "PreviewChild.h"
#include "ProgramLifecycle.h"
#include "WebProfile.h"
#include "ShellProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The program's own preview process is none of the program: no instance, tray, bus names or settings.
    if (const auto status = PreviewChild::runIfAsked(argc, argv)) return *status;

    ProgramLifecycle::prepare(QStringLiteral("rudodor"), ProgramLifecycle::Display::wanted);
    // The live wallpaper's pages lie beneath every window; the wallpaper itself stops them when unseen.
    WebProfile::prepareProcess(true);
    QApplication app(argc, argv);
    ShellProgram::prepareApplication(app);
    return ShellProgram::run(app, ObserverWiring::parts());
}
