/*
 * Opens a window whose content needs a shadow and a blurred layer, confirms that both stores have
 * filled, then closes it by keyboard and expects both to be empty.
 */
#include "HostTestSupport.h"
#include "WindowScene.h"

#include <DrawingCaches.h>
#include <Element.h>
#include <ImageBuffers.h>
#include <Views.h>

#include <QPointer>

#include <gtest/gtest.h>

using namespace views;

// What the view layer keeps between renders belongs to the windows that drew it: a closed window
// must not leave the program holding its shadows and layer pixels.
TEST(WindowMemory, AClosedWindowTakesTheKeptShadowsAndLayerPixelsWithIt)
{
    // Clears whatever earlier drawing in this process left behind, so the counts below come from
    // this window alone.
    releaseDrawingMemory();
    WindowScene scene{"memory", "Memory", {480, 360}, {}, true, false, [] {
                          return VStack(HorizontalAlignment::center(), 24,
                                        {RoundedRectangle(12).fill(Color::white()).frame(220, 120).shadow(Color::black().opacity(0.4), 18, 0, 6),
                                         Circle().fill(Color::blue()).frame(80, 80).blur(10)})
                              .frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY));
                      }};
    // The QPointer turns null when the widget is deleted, which is what the wait below looks for;
    // hiding the window would not be enough.
    QPointer<QWidget> window = scene.makeWindow();
    window->show();
    auto* w = qobject_cast<SceneWindow*>(window.data());
    ASSERT_TRUE(w);
    w->host()->updateNow();
    // Without these two checks the zeros at the end would prove nothing.
    ASSERT_GT(detail::keptBlurCount(), 0u) << "the window drew no shadow to keep";
    ASSERT_GT(imaging::scratchPoolBytes(), 0u) << "the window drew no layer";

    hosttest::key(w->host(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isNull(); }, 10000)) << "Ctrl+W left the window";
    EXPECT_EQ(detail::keptBlurCount(), 0u);
    EXPECT_EQ(imaging::scratchPoolBytes(), 0u);
}
