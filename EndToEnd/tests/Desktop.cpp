/*
 * Brings up a private X display, session bus and window manager, then inspects and drives them
 * over one xcb connection. The constructor starts them in order of need: Xvfb yields the display,
 * dbus-daemon the bus address, and openbox is given both. connection_ ends up null if any of these
 * steps fails, and calls such as client() and click() use it unchecked, so test isUp() first.
 * Window facts are read through atom() and property(). Pointer and key input goes through XTest
 * and ends in sync(), so the server has handled it when the call returns.
 */
#include "Desktop.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <xcb/xtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>

namespace {

// Bounds each startup wait and the wait in activate().
constexpr int startDeadlineMs = 30'000;
// Keysyms, not keycodes: key() looks up which physical keys carry them, since that depends on the
// server's keyboard mapping.
constexpr std::uint32_t shiftKeysym = 0xffe1, controlKeysym = 0xffe3;

// Owns one xcb reply, which is malloc'ed memory the caller has to free, or null on an error.
// free() accepts null, so a failed reply needs no special case, but test it before using ->. A
// copy would free the same reply twice.
template <class Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// The first line a starting program prints, which names what it serves.
QString firstLine(QProcess& process)
{
    QString line;
    testsupport::waitUntil(
        [&] {
            // A blank line trims to nothing, so the wait goes on to the next one.
            if (process.canReadLine()) line = QString::fromUtf8(process.readLine()).trimmed();
            // A program that exits early ends the wait before the deadline. The caller then gets
            // an empty string, the same as on a timeout.
            return !line.isEmpty() || process.state() == QProcess::NotRunning;
        },
        startDeadlineMs);
    return line;
}

// Accepts null, which is what the later processes are when the constructor gave up early. SIGTERM
// comes first, and SIGKILL only after ten seconds without an exit.
void stop(std::unique_ptr<QProcess>& process)
{
    if (!process || process->state() == QProcess::NotRunning) return;
    process->terminate();
    if (!process->waitForFinished(10'000)) {
        process->kill();
        process->waitForFinished(10'000);
    }
}

}  // namespace

// Call it before start(), as the modifier runs while the child is being made. The death signal
// survives the exec, and the kernel sends it when the thread that started the child ends.
void endWithTheTests(QProcess& process)
{
    // Runs in the child between fork and exec: only async-signal-safe calls belong here.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

Desktop::Desktop()
{
    server_ = std::make_unique<QProcess>();
    endWithTheTests(*server_);
    // The server picks a free display and prints its number.
    server_->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const QString number = firstLine(*server_);
    // A constructor cannot use ASSERT_ macros, so each failed step records a failure and returns,
    // leaving connection_ null for isUp() to report.
    if (number.isEmpty()) {
        ADD_FAILURE() << "Xvfb did not start: " << server_->readAllStandardError().toStdString();
        return;
    }
    // A printed 5 becomes the display name ":5".
    display_ = QLatin1Char(':') + number;

    bus_ = std::make_unique<QProcess>();
    endWithTheTests(*bus_);
    // With --nofork the daemon stays the direct child of this QProcess, so stop() reaches the
    // daemon itself.
    bus_->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    busAddress_ = firstLine(*bus_);
    if (busAddress_.isEmpty()) {
        ADD_FAILURE() << "dbus-daemon did not start: " << bus_->readAllStandardError().toStdString();
        return;
    }

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display_.toUtf8().constData(), &screenNumber);
    // xcb_connect does not return null on failure but a connection in an error state, and even
    // that one has to be disconnected to free it.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        ADD_FAILURE() << "Cannot connect to " << display_.toStdString();
        return;
    }
    connection_ = c;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The roots iterator can only step forward, so the default screen's number is reached by
    // counting.
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    screen_ = it.data;

    windowManager_ = std::make_unique<QProcess>();
    endWithTheTests(*windowManager_);
    // openbox keeps the test run's environment except for these two variables, which point it at
    // the virtual display and bus instead of the user's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    windowManager_->setProcessEnvironment(env);
    windowManager_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // A window manager that has taken over names itself on the root window.
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    // atom() and property() need connection_ and screen_, so both are set before this wait. An
    // absent property reads as empty, which keeps the wait going.
    const bool managed = testsupport::waitUntil([&] { return !property(screen_->root, check, XCB_ATOM_WINDOW).isEmpty(); }, startDeadlineMs);
    if (!managed) {
        ADD_FAILURE() << "openbox did not take over the display: " << windowManager_->readAllStandardError().toStdString();
        xcb_disconnect(connection_);
        // Null makes isUp() false and keeps the destructor from disconnecting a second time.
        connection_ = nullptr;
    }
}

// The connection closes while its server still runs, then the processes stop in reverse order of
// starting, so the window manager does not lose its display first.
Desktop::~Desktop()
{
    if (connection_) xcb_disconnect(connection_);
    stop(windowManager_);
    stop(bus_);
    stop(server_);
}

QSize Desktop::size() const { return screen_ ? QSize(screen_->width_in_pixels, screen_->height_in_pixels) : QSize(); }

// The 0 asks the server to create the atom if nobody has used the name yet, so a property can be
// looked up before the window manager has set it.
xcb_atom_t Desktop::atom(const char* name)
{
    Freed reply{xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr)};
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The length counts 32-bit units, so the default 4096 reads at most 16384 bytes and a longer value
// is cut. A failed request, an absent property and a property of another type all come back empty.
QByteArray Desktop::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, std::uint32_t length)
{
    Freed reply{xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, name, type, 0, length), nullptr)};
    if (!reply || reply->type == XCB_ATOM_NONE) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.reply)), xcb_get_property_value_length(reply.reply));
}

// The window may close between any two of these requests. Property reads then just yield empty
// values, and the attributes reply decides whether the window still exists.
std::optional<ClientWindow> Desktop::client(xcb_window_t id)
{
    ClientWindow w;
    w.id = id;
    QByteArray title = property(id, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
    if (title.isEmpty()) title = property(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    w.title = QString::fromUtf8(title);
    // The toolkit ends every title with the program's name ("Theme Gallery — Rudodor"); the tests name
    // windows by their own titles.
    static const QString programSuffix = QStringLiteral(" \u2014 Rudodor");
    if (w.title.endsWith(programSuffix)) w.title.chop(programSuffix.size());
    // Format-32 values arrive as four bytes each in this machine's byte order. With fewer bytes
    // the pid stays 0.
    if (const QByteArray pid = property(id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL); pid.size() >= 4)
        w.pid = *reinterpret_cast<const std::uint32_t*>(pid.constData());
    if (const QByteArray parent = property(id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW); parent.size() >= 4)
        w.transientFor = *reinterpret_cast<const xcb_window_t*>(parent.constData());
    Freed attributes{xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, id), nullptr)};
    if (!attributes) return std::nullopt;  // gone
    // Viewable is stricter than mapped: every ancestor must be mapped too, including a frame the
    // window manager put around the window.
    w.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    Freed geometry{xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr)};
    // The geometry's own x and y are relative to the parent, which may be the window manager's
    // frame. Translating the window's (0, 0) gives root coordinates: a client at (1, 20) inside a
    // borderless frame at (100, 100) yields (101, 120).
    Freed origin{xcb_translate_coordinates_reply(connection_, xcb_translate_coordinates(connection_, id, screen_->root, 0, 0), nullptr)};
    if (geometry && origin) w.frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    return w;
}

std::vector<ClientWindow> Desktop::clients()
{
    std::vector<ClientWindow> out;
    if (!connection_) return out;
    const QByteArray list = property(screen_->root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 1 << 16);
    const auto* ids = reinterpret_cast<const xcb_window_t*>(list.constData());
    // Windows that closed after the list was read are left out.
    for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(xcb_window_t)); ++i)
        if (auto w = client(ids[i])) out.push_back(*w);
    return out;
}

xcb_window_t Desktop::topmost()
{
    // The stacking list runs from the bottom up.
    const QByteArray list = property(screen_->root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 1 << 16);
    // An empty or unreadable list gives XCB_NONE. Otherwise the last id is taken: 12 bytes hold
    // three ids, so index 2.
    if (list.size() < qsizetype(sizeof(xcb_window_t))) return XCB_NONE;
    return reinterpret_cast<const xcb_window_t*>(list.constData())[list.size() / qsizetype(sizeof(xcb_window_t)) - 1];
}

QImage Desktop::screenshot(const QRect& area)
{
    const QRect whole(QPoint(0, 0), size());
    // The server refuses an area that reaches past the root window, so it is clipped first. An
    // area 100 pixels wide at x = 1900 comes back 20 wide on the 1920-pixel screen.
    const QRect r = area.isNull() ? whole : area.intersected(whole);
    if (!connection_ || r.isEmpty()) return {};
    Freed reply{xcb_get_image_reply(connection_,
                                    xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, int16_t(r.x()), int16_t(r.y()),
                                                  uint16_t(r.width()), uint16_t(r.height()), ~0u),
                                    nullptr)};
    if (!reply) return {};
    // A 24-bit screen comes as 32-bit pixels, blue first: Qt's RGB32 on a little-endian machine.
    const QImage view(xcb_get_image_data(reply.reply), r.width(), r.height(), r.width() * 4, QImage::Format_RGB32);
    // The view only borrows the reply's buffer, which is freed on return, so the pixels must be
    // copied.
    return view.copy();
}

// The focus itself does not matter. The server handles one connection's requests in order, so this
// reply proves that the earlier ones are done, and waiting for it also flushes those still
// buffered here.
void Desktop::sync()
{
    if (!connection_) return;
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void Desktop::moveTo(QPoint at)
{
    // For motion, a detail of 0 means absolute coordinates, not an offset from the current
    // position.
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, int16_t(at.x()), int16_t(at.y()), 0);
    sync();
}

// Button events carry no position of their own and land wherever the pointer is, so the move comes
// first.
void Desktop::click(QPoint at)
{
    moveTo(at);
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

// The sign picks the button and the size the number of turns: -3 gives three press and release
// pairs of button 5, and 0 only moves the pointer.
void Desktop::wheel(QPoint at, int notches)
{
    moveTo(at);
    // X reports each notch as a press and release of button 4 (away) or 5 (towards the user).
    const xcb_button_t button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    sync();
}

// Finds the key for a keysym and whether it needs Shift. The mapping is one flat table with
// perCode entries per key: with min_keycode 8 and seven columns, a hit at index 211 is row 30,
// column 1, so keycode 38 with Shift.
std::optional<std::pair<xcb_keycode_t, bool>> Desktop::keycodeFor(std::uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Freed reply{xcb_get_keyboard_mapping_reply(connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, uint8_t(count)), nullptr)};
    if (!reply) return std::nullopt;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.reply);
    const int perCode = reply->keysyms_per_keycode;
    // The plain column first, then the shifted one.
    for (int column = 0; column < std::min(perCode, 2); ++column)
        for (int i = 0; i < count; ++i)
            if (syms[i * perCode + column] == keysym) return std::pair{xcb_keycode_t(setup->min_keycode + i), column == 1};
    return std::nullopt;
}

void Desktop::key(std::uint32_t keysym, bool shift, bool control)
{
    const auto code = keycodeFor(keysym);
    if (!code) {
        ADD_FAILURE() << "No key types keysym " << std::hex << keysym;
        return;
    }
    // Modifiers go down before the key and come up after it in reverse order, so none stays held
    // for the next call. Shift is added when the keysym sits in the shifted column, so key('A')
    // works without the flag.
    std::vector<xcb_keycode_t> held;
    if (shift || code->second) held.push_back(keycodeFor(shiftKeysym)->first);
    if (control) held.push_back(keycodeFor(controlKeysym)->first);
    for (xcb_keycode_t k : held) xcb_test_fake_input(connection_, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code->first, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code->first, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto k = held.rbegin(); k != held.rend(); ++k) xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

// Each character is a full press and release with its own Shift. One that no key types records a
// failure and the rest still follow. Control characters such as a newline are not their own
// keysyms and need key().
void Desktop::type(const QString& text)
{
    // Printable ASCII characters are their own keysyms.
    for (const QChar ch : text) key(ch.unicode());
}

xcb_window_t Desktop::activeWindow()
{
    const QByteArray active = property(screen_->root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return active.size() >= 4 ? *reinterpret_cast<const xcb_window_t*>(active.constData()) : XCB_NONE;
}

// Activation is a request, not a setting: the message goes to the root window with the masks a
// window manager listens on.
bool Desktop::activate(xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;  // from a pager: the request of the user
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, screen_->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    sync();
    // sync() proves only that the server passed the message on. The window manager acts in its own
    // time, so the result has to be polled.
    return testsupport::waitUntil([&] { return activeWindow() == window; }, startDeadlineMs);
}
