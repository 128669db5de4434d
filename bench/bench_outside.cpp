// Typing at the end of one 5 MB line of each kind, measured from outside the program as its user
// meets it: the key goes in through the X server (XTEST) and the repaint is the damage the program
// then does to its window (XDAMAGE). VKELTO and, where it is installed, Geany run side by side on
// the same file, and the figure is VKELTO's time over Geany's; without Geany it is VKELTO's
// own time against what Geany 1.38 took on the reference machine. Run through bench/run.sh.
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include "BenchSupport.h"
#include "platform/ProfileKeys.h"

#ifdef VKELTO_HAVE_XTEST_XDAMAGE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#endif

using namespace BenchSupport;

namespace {

constexpr int kKeys = 5;

#ifdef VKELTO_HAVE_XTEST_XDAMAGE

// A program's main window on the X server, watched for damage.
class WatchedWindow {
public:
    WatchedWindow(Display* display, int damageEvent, Window window)
        : m_display(display), m_damageEvent(damageEvent), m_window(window),
          m_damage(XDamageCreate(display, window, XDamageReportRawRectangles)) {}
    ~WatchedWindow() { XDamageDestroy(m_display, m_damage); }
    WatchedWindow(const WatchedWindow&) = delete;
    WatchedWindow& operator=(const WatchedWindow&) = delete;

    Window window() const { return m_window; }

    // Keeps what the window shows now, to tell later repaints that change it from those that
    // only blink the caret.
    void remember() {
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, m_window, &attributes);
        m_shown.reset(XGetImage(m_display, m_window, 0, 0, attributes.width, attributes.height,
                                AllPlanes, ZPixmap));
    }

    // Waits for the window to show something new: a repaint that changes more pixel columns
    // than a blinking caret does. False when none came within the limit.
    bool waitForChange(int limitMs) {
        return waitForDamage(limitMs, [this](const XRectangle& area) { return changes(area); });
    }

    // Waits until the window has been left alone for a while: the load and its repaints done.
    bool waitUntilQuiet(int quietMs, int limitMs) {
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < limitMs)
            if (!waitForDamage(quietMs, [](const XRectangle&) { return true; }))
                return true;
        return false;
    }

private:
    struct ImageFree {
        void operator()(XImage* image) const {
            if (image)
                XDestroyImage(image);
        }
    };
    using Image = std::unique_ptr<XImage, ImageFree>;

    template <typename Accept> bool waitForDamage(int limitMs, Accept accept) {
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < limitMs) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == m_damageEvent + XDamageNotify &&
                    accept(reinterpret_cast<const XDamageNotifyEvent&>(event).area))
                    return true;
            }
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            poll(&connection, 1, 20);
        }
        return false;
    }

    // Whether the damaged area differs from the remembered picture in more than a caret's
    // few pixel columns.
    bool changes(const XRectangle& area) {
        if (!m_shown || area.x + area.width > m_shown->width ||
            area.y + area.height > m_shown->height)
            return true;
        const Image now(XGetImage(m_display, m_window, area.x, area.y, area.width, area.height,
                                  AllPlanes, ZPixmap));
        if (!now)
            return false;
        int changedColumns = 0;
        for (int x = 0; x < area.width && changedColumns <= kCaretColumns; ++x)
            for (int y = 0; y < area.height; ++y)
                if (XGetPixel(now.get(), x, y) !=
                    XGetPixel(m_shown.get(), area.x + x, area.y + y)) {
                    ++changedColumns;
                    break;
                }
        return changedColumns > kCaretColumns;
    }

    static constexpr int kCaretColumns = 3;

    Display* m_display;
    int m_damageEvent;
    Window m_window;
    Damage m_damage;
    Image m_shown;
};

class XSession {
public:
    XSession() : m_display(XOpenDisplay(nullptr)) {
        int error = 0;
        int major = 0;
        int minor = 0;
        int opcode = 0;
        m_ready = m_display && XDamageQueryExtension(m_display, &m_damageEvent, &error) &&
                  XTestQueryExtension(m_display, &opcode, &error, &major, &minor);
    }
    ~XSession() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ready() const { return m_ready; }

    // The largest viewable top-level window of the process, once it has one.
    std::unique_ptr<WatchedWindow> windowOf(qint64 pid, int limitMs) {
        QElapsedTimer limit;
        limit.start();
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        while (limit.elapsed() < limitMs) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            Window found = 0;
            int foundArea = 0;
            XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count);
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (!XGetWindowAttributes(m_display, children[i], &attributes) ||
                    attributes.map_state != IsViewable)
                    continue;
                const int area = attributes.width * attributes.height;
                if (area > foundArea && windowPid(children[i], pidAtom) == pid) {
                    found = children[i];
                    foundArea = area;
                }
            }
            if (children)
                XFree(children);
            if (found && foundArea > 200 * 200)
                return std::make_unique<WatchedWindow>(m_display, m_damageEvent, found);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return nullptr;
    }

    void focus(Window window) {
        XRaiseWindow(m_display, window);
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    void press(KeySym key, KeySym modifier = NoSymbol) {
        const KeyCode code = XKeysymToKeycode(m_display, key);
        const KeyCode modifierCode = modifier ? XKeysymToKeycode(m_display, modifier) : 0;
        if (modifierCode)
            XTestFakeKeyEvent(m_display, modifierCode, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (modifierCode)
            XTestFakeKeyEvent(m_display, modifierCode, False, CurrentTime);
        XFlush(m_display);
    }

private:
    qint64 windowPid(Window window, Atom pidAtom) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        qint64 pid = -1;
        if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && items == 1 && format == 32)
            pid = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return pid;
    }

    Display* m_display;
    int m_damageEvent = 0;
    bool m_ready = false;
};

// The median time from a key typed at the end of the file's one line to the repaint it causes,
// in a program started for it; -1 when the program did not come up or did not repaint.
double keyAtTheEnd(XSession& x, const QString& program, const QStringList& arguments,
                   const QString& home) {
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    // A folder of its own for the running-copy channel, so that a VKELTO the user has open
    // does not take the file instead.
    const QString runtime = QDir(home).filePath("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("XDG_RUNTIME_DIR", runtime);
    editor.setProcessEnvironment(environment);
    editor.setProgram(program);
    editor.setArguments(arguments);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.setStandardOutputFile(QProcess::nullDevice());
    editor.start();
    std::vector<double> times;
    if (editor.waitForStarted()) {
        std::unique_ptr<WatchedWindow> window = x.windowOf(editor.processId(), 60000);
        if (window && window->waitUntilQuiet(1000, 60000)) {
            x.focus(window->window());
            x.press(XK_End, XK_Control_L);
            window->waitUntilQuiet(1000, 60000);
            QElapsedTimer timer;
            for (int key = 0; key < kKeys; ++key) {
                window->remember();
                timer.start();
                x.press(XK_x);
                if (!window->waitForChange(60000))
                    break;
                times.push_back(msSince(timer));
                window->waitUntilQuiet(500, 60000);
            }
        }
    }
    editor.kill();
    editor.waitForFinished();
    return times.size() == kKeys ? median(times) : -1;
}

#endif

} // namespace

int main(int argc, char* argv[]) {
    BenchHome home;
    QGuiApplication application(argc, argv);
#ifdef VKELTO_HAVE_XTEST_XDAMAGE
    XSession x;
    if (platform() != "xcb" || !x.ready()) {
        std::printf("key at the end of a 5 MB line, from outside: needs an X server with XTEST "
                    "and DAMAGE [%s]\n",
                    platform().constData());
        return 0;
    }
    ProfileKeys::fullpath.write(QCoreApplication::applicationDirPath());
    const QString geany = QStandardPaths::findExecutable("geany");
    // The kinds of line named on the command line, else all of them.
    const QStringList only = application.arguments().mid(1);
    bool ok = true;
    for (const char* kind : kLongLineKinds) {
        if (!only.isEmpty() && !only.contains(kind))
            continue;
        const QByteArray name = QByteArray("key at the end of a 5 MB line, ") + kind;
        const QString file = QDir(home.path()).filePath(QStringLiteral("oneline-%1.asm").arg(kind));
        if (!writeFile(file, longLine(kind, 5 * 1024 * 1024)))
            return 2;
        const double ours =
            keyAtTheEnd(x, QDir(QCoreApplication::applicationDirPath()).filePath("vkelto"),
                        {"--open", file}, home.path());
        if (ours < 0)
            return 2;
        if (geany.isEmpty()) {
            ok &= figure(name + ", from outside", ours, "ms", kGeanyLongLineMs);
            continue;
        }
        note(name + ", from outside", ours, "ms");
        const double theirs = keyAtTheEnd(
            x, geany, {"-i", "-c", QDir(home.path()).filePath("geany"), file}, home.path());
        if (theirs <= 0)
            return 2;
        note("same in Geany, from outside", theirs, "ms");
        ok &= figure(QByteArray("5 MB line, ") + kind + ", VKELTO over Geany", ours / theirs,
                     "ratio", 1);
    }
    return ok ? 0 : 1;
#else
    std::printf("key at the end of a 5 MB line, from outside: built without XTEST and DAMAGE "
                "[%s]\n",
                platform().constData());
    return 0;
#endif
}
