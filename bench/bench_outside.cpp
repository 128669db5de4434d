// The figures a user feels, measured from outside the program as its user meets them: keys go in
// through the X server (XTEST), a repaint is the damage the program then does to its window
// (XDAMAGE), and the windows are found through the window manager's client list when one runs
// (else among the root window's children). VKELTO and each peer installed (Geany, Kate,
// Mousepad) are started in turn on the same files in the same run; every figure is the median of
// kStarts starts, printed with its minimum and maximum, and VKELTO's target is its ratio to the
// best peer's median, or the reference figure where no peer is installed. Run through
// bench/run.sh; the names of the figures wanted (longline, workspace, largefile, pgdn) may be
// given on the command line.
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <optional>

#include "BenchSupport.h"
#include "app/AppState.h"
#include "platform/ProfileKeys.h"
#include "workspace/WorkspaceFile.h"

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

constexpr int kStarts = 5;
constexpr int kKeys = 5;
constexpr int kWorkspaceFiles = 80;
constexpr qsizetype kWorkspaceFileBytes = 20 * 1024;
constexpr qsizetype kLargeFileBytes = 45LL << 20;
constexpr double kPeakOverResident = 1.10;
// Where no peer is installed: what the best one took on the reference machine.
constexpr double kWorkspaceReferenceMs = 890;
constexpr double kLargeFileKeyReferenceMs = 16;
constexpr double kPageDownReferenceMs = 4.1;
constexpr double kPageDownOverBestPeer = 1.1;
// A workspace opens in at most half the time of the fastest peer.
constexpr double kWorkspaceOverBestPeer = 0.5;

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
    // than a blinking caret does. False when none came within the limit. With a clock, the
    // time that repaint's damage arrived, from when the clock started.
    bool waitForChange(int limitMs, const QElapsedTimer* clock = nullptr,
                       double* seenMs = nullptr) {
        return waitForDamage(
            limitMs, [this](const XRectangle& area) { return changes(area); }, clock, seenMs);
    }

    // Waits until the window has shown nothing new for a while (a blinking caret is nothing
    // new); false when it never was quiet within the limit. With a clock, the time of the last
    // change before the quiet, from when the clock started.
    bool waitUntilQuiet(int quietMs, int limitMs, const QElapsedTimer* clock = nullptr,
                        double* lastMs = nullptr) {
        remember();
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < limitMs) {
            if (!waitForDamage(
                    quietMs, [this](const XRectangle& area) { return keep(area); }, clock, lastMs))
                return true;
        }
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

    // The time is taken as the damage arrives, before its pixels are read back to tell a change
    // from a caret's blink: reading back a large area takes milliseconds, and a program that
    // repaints in one large area would otherwise be charged for them.
    template <typename Accept>
    bool waitForDamage(int limitMs, Accept accept, const QElapsedTimer* clock, double* seenMs) {
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < limitMs) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != m_damageEvent + XDamageNotify)
                    continue;
                const double seen = clock ? msSince(*clock) : 0;
                if (accept(reinterpret_cast<const XDamageNotifyEvent&>(event).area)) {
                    if (seenMs)
                        *seenMs = seen;
                    return true;
                }
            }
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            poll(&connection, 1, 20);
        }
        return false;
    }

    // Whether the damaged area differs from the remembered picture in more than a caret's
    // few pixel columns.
    bool changes(const XRectangle& area) {
        if (outside(area))
            return true;
        const Image now(XGetImage(m_display, m_window, area.x, area.y, area.width, area.height,
                                  AllPlanes, ZPixmap));
        return now && changedColumns(area, *now) > kCaretColumns;
    }

    // Takes the damaged area into the remembered picture; true when that was a change.
    bool keep(const XRectangle& area) {
        if (outside(area)) {
            remember();
            return true;
        }
        const Image now(XGetImage(m_display, m_window, area.x, area.y, area.width, area.height,
                                  AllPlanes, ZPixmap));
        if (!now)
            return false;
        const bool changed = changedColumns(area, *now) > kCaretColumns;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
                XPutPixel(m_shown.get(), area.x + x, area.y + y, XGetPixel(now.get(), x, y));
        return changed;
    }

    bool outside(const XRectangle& area) const {
        return !m_shown || area.x + area.width > m_shown->width ||
               area.y + area.height > m_shown->height;
    }

    int changedColumns(const XRectangle& area, XImage& now) const {
        int changed = 0;
        for (int x = 0; x < area.width && changed <= kCaretColumns; ++x)
            for (int y = 0; y < area.height; ++y)
                if (XGetPixel(&now, x, y) != XGetPixel(m_shown.get(), area.x + x, area.y + y)) {
                    ++changed;
                    break;
                }
        return changed;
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
        while (limit.elapsed() < limitMs) {
            Window found = 0;
            int foundArea = 0;
            for (const Window window : topLevelWindows()) {
                XWindowAttributes attributes;
                if (!XGetWindowAttributes(m_display, window, &attributes) ||
                    attributes.map_state != IsViewable)
                    continue;
                const int area = attributes.width * attributes.height;
                if (area > foundArea && cardinal(window, "_NET_WM_PID") == pid) {
                    found = window;
                    foundArea = area;
                }
            }
            if (found && foundArea > 200 * 200)
                return std::make_unique<WatchedWindow>(m_display, m_damageEvent, found);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return nullptr;
    }

    // Activates the window as a click on it would, through the window manager where one runs.
    void focus(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // as a pager asks: the manager does not second-guess it
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, DefaultRootWindow(m_display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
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
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

    // The window manager's managed windows, whose frames are what the root holds; without a
    // manager, the root's own children.
    std::vector<Window> topLevelWindows() {
        std::vector<Window> windows;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), atom("_NET_CLIENT_LIST"), 0,
                               4096, False, XA_WINDOW, &type, &format, &items, &after,
                               &data) == Success &&
            data && format == 32) {
            const auto* list = reinterpret_cast<const unsigned long*>(data);
            windows.assign(list, list + items);
        }
        if (data)
            XFree(data);
        if (!windows.empty())
            return windows;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children,
                       &count) &&
            children)
            windows.assign(children, children + count);
        if (children)
            XFree(children);
        return windows;
    }

    qint64 cardinal(Window window, const char* name) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        qint64 value = -1;
        if (XGetWindowProperty(m_display, window, atom(name), 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data && items == 1 && format == 32)
            value = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return value;
    }

    Display* m_display;
    int m_damageEvent = 0;
    bool m_ready = false;
};

// A program measured, and how it is told to open files; VKELTO is given the workspace where
// there is one, the peers its files.
struct Editor {
    QByteArray name;
    QString program;
    std::function<QStringList(const QStringList& files, const QString& workspace)> arguments;
};

// One start of an editor on the files, with its window found and watched until the program
// is ended at the end of the scope.
class Started {
public:
    Started(XSession& x, const Editor& editor, const QStringList& files, const QString& workspace,
            const QString& home)
        : m_x(x) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        // A runtime folder of their own, so that a copy the user has open does not take the
        // files instead, and no session bus: each program runs as a process of its own.
        const QString runtime = QDir(home).filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", runtime);
        // Each start is ended with a kill, which leaves the typed edits' recovery files behind;
        // the next start would offer them before anything else, so every start has its state
        // folder fresh.
        const QString state = QDir(home).filePath("state");
        QDir(state).removeRecursively();
        environment.insert("XDG_STATE_HOME", state);
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(editor.program);
        m_process.setArguments(editor.arguments(files, workspace));
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_clock.start();
        m_process.start();
        if (m_process.waitForStarted())
            m_window = x.windowOf(m_process.processId(), 60000);
    }
    ~Started() {
        m_process.kill();
        m_process.waitForFinished();
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    WatchedWindow* window() const { return m_window.get(); }
    const QElapsedTimer& clock() const { return m_clock; }
    qint64 pid() const { return m_process.processId(); }

    // Waits until the program has opened and painted what it was given, then gives it the
    // keyboard; false when it never settled.
    bool settle(int limitMs = 120000) {
        if (!m_window || !m_window->waitUntilQuiet(1000, limitMs))
            return false;
        m_x.focus(m_window->window());
        return m_window->waitUntilQuiet(500, limitMs);
    }

    // The time from each key to the repaint that shows it, once the repaints of the one before
    // are done; empty when one did not come.
    std::vector<double> keys(KeySym key, int count) {
        std::vector<double> times;
        QElapsedTimer timer;
        for (int i = 0; i < count; ++i) {
            m_window->remember();
            timer.start();
            m_x.press(key);
            double seen = 0;
            if (!m_window->waitForChange(60000, &timer, &seen))
                return {};
            times.push_back(seen);
            m_window->waitUntilQuiet(300, 60000);
        }
        return times;
    }

private:
    XSession& m_x;
    QProcess m_process;
    QElapsedTimer m_clock;
    std::unique_ptr<WatchedWindow> m_window;
};

// A figure's values over the starts: the median, with the minimum and maximum beside it.
struct Spread {
    std::vector<double> values;
    bool complete() const { return values.size() == kStarts; }
    double median() const { return BenchSupport::median(values); }
    QByteArray text(const char* unit) const {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return QByteArray::number(median(), 'f', 2) + ' ' + unit + " (" +
               QByteArray::number(*low, 'f', 2) + "-" + QByteArray::number(*high, 'f', 2) + ")";
    }
};

// One start's figure, or nothing when the program did not come up or did not repaint.
using Measure = std::function<std::optional<double>(const Editor&)>;

// What a figure came to, as bench/run.sh counts exit codes.
enum Outcome { Within = 0, Over = 1, Broken = 2 };

Outcome worse(Outcome a, Outcome b) {
    return std::max(a, b);
}

Outcome outcome(bool within) {
    return within ? Within : Over;
}

// Measures VKELTO and each peer kStarts times, taking turns, and prints each one's median; the
// figure is VKELTO's median over the best peer's, or over the reference where none ran.
// A ratio below the target of 1 is ahead of the best peer.
Outcome compare(const QByteArray& name, const std::vector<Editor>& editors, const Measure& measure,
                double reference, double ratioTarget = 1.0) {
    std::vector<Spread> spreads(editors.size());
    for (int start = 0; start < kStarts; ++start)
        for (size_t i = 0; i < editors.size(); ++i)
            if (const std::optional<double> value = measure(editors[i]))
                spreads[i].values.push_back(*value);
    if (!spreads[0].complete())
        return Broken;
    std::printf("%s\n", name.constData());
    double best = -1;
    QByteArray bestName = "the reference machine's best peer";
    for (size_t i = 0; i < editors.size(); ++i) {
        if (!spreads[i].complete()) {
            std::printf("  %-10s did not run to its end in every start\n",
                        editors[i].name.constData());
            continue;
        }
        std::printf("  %-10s %s\n", editors[i].name.constData(), spreads[i].text("ms").constData());
        if (i > 0 && (best < 0 || spreads[i].median() < best)) {
            best = spreads[i].median();
            bestName = editors[i].name;
        }
    }
    std::fflush(stdout);
    if (best <= 0)
        best = reference;
    return outcome(figure(name + ", VKELTO over " + bestName, spreads[0].median() / best, "ratio",
                          ratioTarget));
}

std::vector<Editor> editors(const QString& home) {
    std::vector<Editor> list{
        {"VKELTO", QDir(QCoreApplication::applicationDirPath()).filePath("vkelto"),
         [](const QStringList& files, const QString& workspace) {
             return workspace.isEmpty() ? QStringList{"--open"} + files
                                        : QStringList{"--open-workspace", workspace};
         }}};
    const QString geany = QStandardPaths::findExecutable("geany");
    if (!geany.isEmpty())
        list.push_back({"Geany", geany, [home](const QStringList& files, const QString&) {
                            return QStringList{"-i", "-c", QDir(home).filePath("geany")} + files;
                        }});
    const QString kate = QStandardPaths::findExecutable("kate");
    if (!kate.isEmpty())
        list.push_back({"Kate", kate, [](const QStringList& files, const QString&) {
                            return QStringList{"--startanon"} + files;
                        }});
    const QString mousepad = QStandardPaths::findExecutable("mousepad");
    if (!mousepad.isEmpty())
        list.push_back({"Mousepad", mousepad, [](const QStringList& files, const QString&) {
                            return QStringList{"--disable-server"} + files;
                        }});
    return list;
}

// Typing at the end of one 5 MB line of each kind.
Outcome longLines(XSession& x, const std::vector<Editor>& list, const BenchHome& home) {
    Outcome result = Within;
    for (const char* kind : kLongLineKinds) {
        const QString file = home.filePath(QStringLiteral("oneline-%1.asm").arg(kind));
        if (!writeFile(file, longLine(kind, 5 * 1024 * 1024)))
            return Broken;
        result = worse(result, compare(
                                   QByteArray("key at the end of a 5 MB line, ") + kind, list,
                                   [&](const Editor& editor) -> std::optional<double> {
                                       Started started(x, editor, {file}, {}, home.path());
                                       if (!started.settle())
                                           return std::nullopt;
                                       x.press(XK_End, XK_Control_L);
                                       started.window()->waitUntilQuiet(1000, 60000);
                                       const std::vector<double> times = started.keys(XK_x, kKeys);
                                       return times.empty() ? std::nullopt
                                                            : std::optional(median(times));
                                   },
                                   kGeanyLongLineMs));
    }
    return result;
}

// From the start to the last repaint before the window stays quiet: every file open and shown.
Outcome workspace(XSession& x, const std::vector<Editor>& list, const BenchHome& home) {
    AppState record;
    record.workspace.marker = WorkspaceRecord::kOpenMarker;
    QStringList files;
    for (int i = 0; i < kWorkspaceFiles; ++i) {
        files << home.filePath(QString("file%1.asm").arg(i));
        if (!writeSource(files.last(), kWorkspaceFileBytes) ||
            !WorkspaceFile::AppendWorkspaceEntry(record, files.last().toLocal8Bit()).isEmpty())
            return Broken;
    }
    const QString file = home.filePath("big.klw");
    if (!WorkspaceFile::CreateWorkspaceFile(record, file).isEmpty())
        return Broken;
    return compare(
        "80-file workspace, start to every file open and painted", list,
        [&](const Editor& editor) -> std::optional<double> {
            Started started(x, editor, files, file, home.path());
            double last = -1;
            if (!started.window() ||
                !started.window()->waitUntilQuiet(1500, 120000, &started.clock(), &last) ||
                last < 0)
                return std::nullopt;
            return last;
        },
        kWorkspaceReferenceMs, kWorkspaceOverBestPeer);
}

// The first key after Ctrl+End in a 45 MB file; for VKELTO also its peak memory over its
// resident memory after a few more edits.
Outcome largeFile(XSession& x, const std::vector<Editor>& list, const BenchHome& home) {
    const QString file = home.filePath("large.asm");
    if (!writeSource(file, kLargeFileBytes))
        return Broken;
    Spread memory;
    const Outcome key = compare(
        "first key after Ctrl+End in a 45 MB file", list,
        [&](const Editor& editor) -> std::optional<double> {
            Started started(x, editor, {file}, {}, home.path());
            if (!started.settle(300000))
                return std::nullopt;
            x.press(XK_End, XK_Control_L);
            started.window()->waitUntilQuiet(1000, 60000);
            const std::vector<double> first = started.keys(XK_x, 1);
            if (first.empty())
                return std::nullopt;
            if (&editor == &list.front()) {
                // Measured once the edits are kept for recovery too, which is at most the
                // default delay of two seconds after the first of them.
                if (started.keys(XK_y, kKeys).empty() ||
                    !started.window()->waitUntilQuiet(3000, 60000))
                    return std::nullopt;
                memory.values.push_back(double(ProcessStatus::kilobytes("VmHWM", started.pid())) /
                                        double(ProcessStatus::kilobytes("VmRSS", started.pid())));
            }
            return first.front();
        },
        kLargeFileKeyReferenceMs);
    if (!memory.complete())
        return Broken;
    return worse(key, outcome(figure("VKELTO's peak over resident memory after edits, 45 MB",
                                     memory.median(), "ratio", kPeakOverResident)));
}

// PgDn through a source with its colours on, from the key to the repaint.
Outcome pageDown(XSession& x, const std::vector<Editor>& list, const BenchHome& home) {
    const QString file = home.filePath("pages.asm");
    if (!writeSource(file, 1024 * 1024))
        return Broken;
    ProfileKeys::useformatting.write(1);
    ProfileKeys::CFComment.write(1);
    ProfileKeys::CFDirectives.write(2);
    ProfileKeys::CFInstructions.write(4);
    ProfileKeys::CFRegisters.write(5);
    ProfileKeys::CFSymbols.write(3);
    return compare(
        "PgDn to repaint, colours on", list,
        [&](const Editor& editor) -> std::optional<double> {
            Started started(x, editor, {file}, {}, home.path());
            if (!started.settle())
                return std::nullopt;
            const std::vector<double> times = started.keys(XK_Next, kKeys * 2);
            return times.empty() ? std::nullopt : std::optional(median(times));
        },
        kPageDownReferenceMs, kPageDownOverBestPeer);
}

#endif

} // namespace

int main(int argc, char* argv[]) {
    BenchHome home;
    QGuiApplication application(argc, argv);
#ifdef VKELTO_HAVE_XTEST_XDAMAGE
    XSession x;
    if (platform() != "xcb" || !x.ready()) {
        std::printf("figures from outside: need an X server with XTEST and DAMAGE [%s]\n",
                    platform().constData());
        return 0;
    }
    ProfileKeys::fullpath.write(QCoreApplication::applicationDirPath());
    const std::vector<Editor> list = editors(home.path());
    const QStringList only = application.arguments().mid(1);
    auto wanted = [&only](const char* name) { return only.isEmpty() || only.contains(name); };
    Outcome result = Within;
    for (const auto& [name, measure] :
         {std::pair{"longline", &longLines}, std::pair{"workspace", &workspace},
          std::pair{"largefile", &largeFile}, std::pair{"pgdn", &pageDown}})
        if (wanted(name))
            result = worse(result, measure(x, list, home));
    return result;
#else
    std::printf("figures from outside: built without XTEST and DAMAGE [%s]\n",
                platform().constData());
    return 0;
#endif
}
