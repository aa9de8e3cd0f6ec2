#include "SupportItems.h"

#include <Controls/Controls.h>
#include <State/WindowEnvironment.h>

using namespace views;

View SupportItems::body(const Environment& env) const
{
    // Addresses go through the window's own opener when it has one, as every link of the window does.
    SupportServices s = *services;
    if (const OpenURLAction open = env[openURL]) s.openURL = [open](const QUrl& url) { open(url); };
    const auto shared = std::make_shared<const SupportServices>(std::move(s));
    const QStringList titles = SupportActions::titles();
    return VStack(HorizontalAlignment::leading(), 8,
                  {Button(titles[0], [shared] { SupportActions::openHelp(*shared); }),
                   Button(titles[1], [shared] { SupportActions::contactSupport(*shared); }),
                   Button(titles[2], [shared] { SupportActions::copyDiagnostics(*shared); }),
                   Button(titles[3], [shared] { SupportActions::showAbout(*shared); })});
}
