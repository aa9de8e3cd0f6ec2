// The saver run as the X screen saver runs its modules: on an X server with a window manager, told
// the window to draw in. It draws the turntable inside that window and never puts a window of its own
// on the screen, where the window manager would frame and place it.

#include "Store/SharedStore.h"
#include "TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

// A connection of the test's own to the X server, apart from Qt's.
struct X {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = nullptr;
    X()
    {
        if (xcb_connection_has_error(c)) return;
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~X() { xcb_disconnect(c); }
    bool ok() const { return screen != nullptr; }

    xcb_atom_t atom(const char* name) const
    {
        auto r = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::vector<xcb_window_t> windowsOf(xcb_window_t window, const char* property) const
    {
        auto r = reply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(property), XCB_ATOM_WINDOW, 0, 4096), nullptr));
        if (!r || r->format != 32) return {};
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
        return {ids, ids + xcb_get_property_value_length(r.get()) / 4};
    }

    std::vector<xcb_window_t> children(xcb_window_t window) const
    {
        auto r = reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!r) return {};
        const xcb_window_t* ids = xcb_query_tree_children(r.get());
        return {ids, ids + xcb_query_tree_children_length(r.get())};
    }

    bool viewable(xcb_window_t window) const
    {
        auto r = reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // What the screen shows over a window's area, whoever draws it.
    QImage shot(const QRect& area) const
    {
        auto r = reply(xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()), int16_t(area.y()),
                                                            uint16_t(area.width()), uint16_t(area.height()), ~0u),
                                           nullptr));
        if (!r) return {};
        const QImage image(xcb_get_image_data(r.get()), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32);
        return image.copy();
    }

    // Every top-level mapped since the last look.
    std::vector<xcb_window_t> mappedTopLevels()
    {
        std::vector<xcb_window_t> mapped;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (m->event == screen->root) mapped.push_back(m->window);
            }
            std::free(e);
        }
        return mapped;
    }
};

// The share of pixels that are neither black nor one flat colour.
double sceneShare(const QImage& image)
{
    if (image.isNull()) return 0;
    const QRgb first = image.pixel(0, 0);
    int scene = 0, n = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4, ++n) {
            const QRgb p = image.pixel(x, y);
            if (qGray(p) > 12 && p != first) ++scene;
        }
    }
    return n ? double(scene) / n : 0;
}

}  // namespace

TEST(SaverModule, DrawsInsideTheScreenSaversWindowAndMapsNoWindowOfItsOwn)
{
    X x;
    ASSERT_TRUE(x.ok()) << "an X server";
    const QString saver = QStringLiteral(RUDODOR_SAVER_PATH);

    // The window manager of an ordinary session; it frames and places every top-level it is given.
    QProcess wm;
    wm.setProgram(QStringLiteral("openbox"));
    wm.start();
    if (!wm.waitForStarted(10000)) GTEST_SKIP() << "openbox is not installed (scripts/deps.d/end-to-end.txt lists it)";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !x.windowsOf(x.screen->root, "_NET_SUPPORTING_WM_CHECK").empty(); }, 30000))
        << "the window manager runs";

    // The screen saver's own window, as it makes it: unmanaged, black, over part of the screen.
    const QRect area(100, 80, 720, 450);
    const xcb_window_t window = xcb_generate_id(x.c);
    const uint32_t values[] = {x.screen->black_pixel, 1};
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, window, x.screen->root, int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                      uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, x.screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(x.c, window);
    xcb_flush(x.c);
    ASSERT_TRUE(testsupport::waitUntil([&] { return x.viewable(window); }, 10000));
    EXPECT_LT(sceneShare(x.shot(area)), 0.01) << "black before the saver draws";

    // From here on, every window mapped at the top of the screen is heard of.
    const uint32_t watch[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(x.c, x.screen->root, XCB_CW_EVENT_MASK, watch);
    xcb_flush(x.c);
    (void)x.mappedTopLevels();
    const auto clientsBefore = x.windowsOf(x.screen->root, "_NET_CLIENT_LIST");

    // A song in the shared folder, so that there is a record to show.
    QTemporaryDir container;
    ASSERT_TRUE(container.isValid());
    PlayerState song;
    song.player = MusicPlayer::spotify;
    song.trackID = QStringLiteral("spotify:track:1");
    song.title = QStringLiteral("Song");
    song.artist = QStringLiteral("Artist");
    song.album = QStringLiteral("Album");
    song.isPlaying = true;
    ASSERT_TRUE(SharedStore(container.path()).save(song));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("RUDODOR_APP_GROUP_DIR"), container.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(saver, {QStringLiteral("-window-id"), QStringLiteral("0x%1").arg(window, 0, 16)});
    ASSERT_TRUE(program.waitForStarted(10000));

    std::vector<xcb_window_t> mapped;
    QImage shot;
    const bool drawn = testsupport::waitUntil([&] {
        for (xcb_window_t w : x.mappedTopLevels()) mapped.push_back(w);
        if (program.state() != QProcess::Running) return true;
        shot = x.shot(area);
        return sceneShare(shot) > 0.3;
    }, 90000);
    shot.save(testsupport::sheetPath(QStringLiteral("saver-module.png")));
    ASSERT_EQ(program.state(), QProcess::Running) << "the saver runs";
    ASSERT_TRUE(drawn) << "the screen saver's window shows the turntable, not black";

    // The saver's window is inside the given one; nothing of it stands at the top of the screen.
    const auto inside = x.children(window);
    EXPECT_TRUE(std::any_of(inside.begin(), inside.end(), [&](xcb_window_t w) { return x.viewable(w); }));
    for (xcb_window_t w : x.mappedTopLevels()) mapped.push_back(w);
    EXPECT_TRUE(mapped.empty()) << mapped.size() << " window(s) mapped as top-levels";
    EXPECT_EQ(x.windowsOf(x.screen->root, "_NET_CLIENT_LIST"), clientsBefore) << "the window manager was given nothing";

    // The screen saver ends its modules with SIGTERM.
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(30000)) << "the saver ends on SIGTERM";
    if (program.state() != QProcess::NotRunning) program.kill();
    xcb_destroy_window(x.c, window);
    xcb_flush(x.c);
    wm.terminate();
    if (!wm.waitForFinished(10000)) wm.kill();
}
