#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <functional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A process has one step run in it before the program starts; each wish adds to it.
void addChildStep(QProcess& process, std::function<void()> step) {
    process.setChildProcessModifier(
        [earlier = process.childProcessModifier(), step = std::move(step)] {
            if (earlier)
                earlier();
            step();
        });
}

#ifdef Q_OS_UNIX
// A folder is private when it is a real folder of this user that nobody else can enter;
// followSymlink is for a folder the session named, never for one under the shared temporary
// folder, where someone else could have left a link.
bool isPrivateFolder(const QByteArray& path, bool followSymlink, QString* refusal) {
    struct stat info {};
    const int status =
        followSymlink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info);
    const QString name = QFile::decodeName(path);
    QString reason;
    if (status != 0)
        reason = QString("%1 cannot be read").arg(name);
    else if (!S_ISDIR(info.st_mode))
        reason = QString("%1 is not a folder").arg(name);
    else if (info.st_uid != ::geteuid())
        reason = QString("%1 belongs to another user").arg(name);
    else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        reason = QString("%1 is open to other users").arg(name);
    if (refusal)
        *refusal = reason;
    return reason.isEmpty();
}
#endif

} // namespace

void Platform::enlargeOutputPipe(QProcess& process) {
#ifdef Q_OS_LINUX
    addChildStep(process, [] {
        constexpr int kPipeBytes = 1024 * 1024;
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeBytes);
    });
#else
    (void)process;
#endif
}

QString Platform::programFileName(const QString& base) {
#ifdef Q_OS_WIN
    return base + ".exe";
#else
    return base;
#endif
}

QString Platform::programFilter() {
#ifdef Q_OS_WIN
    return "EXE files (.exe)|*.exe|COM files (.com)|*.com||";
#else
    return "EXE files (.exe)|*.exe|COM files (.com)|*.com|All files (*)|*||";
#endif
}

QStringList Platform::driveEntries() {
#ifdef Q_OS_WIN
    return {"A:", "B:", "C:", "D:"};
#else
    return {};
#endif
}

bool Platform::isTypingChord(Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
#if defined(Q_OS_WIN)
    return held == (Qt::ControlModifier | Qt::AltModifier);
#elif defined(Q_OS_MACOS)
    return held == Qt::AltModifier;
#else
    (void)held;
    return false;
#endif
}

#ifdef Q_OS_UNIX
namespace {

Platform::FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode))
        return Platform::FileKind::Regular;
    if (S_ISDIR(mode))
        return Platform::FileKind::Folder;
    if (S_ISFIFO(mode))
        return Platform::FileKind::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Platform::FileKind::Device;
    if (S_ISSOCK(mode))
        return Platform::FileKind::Socket;
    return Platform::FileKind::Other;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

Platform::FileKind Platform::fileKind(const QString& path) {
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return FileKind::Missing;
    return kindOf(status.st_mode);
}

namespace {

// A descriptor open for reading on path when it is a regular file at the moment of opening,
// or -1 with the kind found and, for Missing, the system's reason.
int openRegularDescriptor(const QString& path, struct stat& status, Platform::FileKind& kind,
                          QString& error) {
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || ::stat(name.constData(), &status) != 0) {
        error = systemError(path.isEmpty() ? ENOENT : errno);
        kind = Platform::FileKind::Missing;
        return -1;
    }
    // Only a regular file is opened at all: opening a device can have effects of its own.
    kind = kindOf(status.st_mode);
    if (kind != Platform::FileKind::Regular)
        return -1;
    // The path may have become a named pipe since it was looked at; without O_NONBLOCK that
    // open would wait for a writer for good.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        error = systemError(errno);
        kind = Platform::FileKind::Missing;
        return -1;
    }
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        kind = kindOf(status.st_mode);
        return -1;
    }
    return descriptor;
}

} // namespace

Platform::FileKind Platform::openRegularFile(QFile& file, const QString& path, QString& error) {
    struct stat status {};
    FileKind kind = FileKind::Missing;
    const int descriptor = openRegularDescriptor(path, status, kind, error);
    if (descriptor < 0)
        return kind;
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        error = file.errorString();
        return FileKind::Missing;
    }
    return FileKind::Regular;
}

std::optional<QByteArray> Platform::readRegularFile(const QString& path, qint64 maxSize) {
    struct stat status {};
    FileKind kind = FileKind::Missing;
    QString error;
    const int descriptor = openRegularDescriptor(path, status, kind, error);
    if (descriptor < 0)
        return std::nullopt;
    if (status.st_size > maxSize) {
        ::close(descriptor);
        return std::nullopt;
    }
    // The descriptor is read directly: a search reads thousands of small files, and the file
    // object's own checks would cost more system calls than the reading. One byte more than
    // the size tells a file that grew past the limit since.
    QByteArray bytes(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got =
            ::read(descriptor, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += got;
    }
    ::close(descriptor);
    bytes.truncate(filled);
    if (filled > maxSize)
        return std::nullopt;
    return bytes;
}

void Platform::keepRunningPastFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void Platform::takeOverAttributes(QFileDevice& written, const QString& replaced) {
    struct stat status {};
    if (::stat(QFile::encodeName(replaced).constData(), &status) != 0)
        return;
    const int descriptor = written.handle();
    // Owner first: changing it clears the set-user and set-group bits the mode then restores.
    // Only the superuser may give a file away; a member of the group may still keep that.
    // Failing both, the new file keeps the saver's own group: the user may not give it the old.
    [[maybe_unused]] const bool groupKept =
        ::fchown(descriptor, status.st_uid, status.st_gid) == 0 ||
        ::fchown(descriptor, static_cast<uid_t>(-1), status.st_gid) == 0;
    ::fchmod(descriptor, status.st_mode & 07777);
}

bool Platform::hasOtherNames(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_nlink > 1;
}

QString Platform::syncToDisk(QFileDevice& file) {
    return ::fsync(file.handle()) == 0 ? QString() : systemError(errno);
}

Platform::OwnFileWriteGrant::OwnFileWriteGrant(const QString& path) : m_path(path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() ||
        ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0)
        return;
    if (::chmod(name.constData(), (status.st_mode & 07777) | S_IWUSR) == 0)
        m_oldMode = status.st_mode & 07777;
}

Platform::OwnFileWriteGrant::~OwnFileWriteGrant() {
    // The path names the new file when the save replaced the old one, else the old one.
    if (m_oldMode)
        ::chmod(QFile::encodeName(m_path).constData(), static_cast<mode_t>(*m_oldMode));
}
#else
Platform::FileKind Platform::fileKind(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return FileKind::Missing;
    if (info.isDir())
        return FileKind::Folder;
    return info.isFile() ? FileKind::Regular : FileKind::Other;
}

Platform::FileKind Platform::openRegularFile(QFile& file, const QString& path, QString& error) {
    const FileKind kind = fileKind(path);
    if (kind != FileKind::Regular && kind != FileKind::Missing)
        return kind;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return FileKind::Missing;
    }
    return FileKind::Regular;
}

std::optional<QByteArray> Platform::readRegularFile(const QString& path, qint64 maxSize) {
    QFile file;
    QString error;
    if (openRegularFile(file, path, error) != FileKind::Regular || file.size() > maxSize)
        return std::nullopt;
    QByteArray bytes = file.read(file.size() + 1);
    if (bytes.size() > maxSize)
        return std::nullopt;
    return bytes;
}

void Platform::keepRunningPastFileSizeLimit() {}

void Platform::takeOverAttributes(QFileDevice& written, const QString& replaced) {
    if (QFileInfo::exists(replaced))
        written.setPermissions(QFile::permissions(replaced));
}

bool Platform::hasOtherNames(const QString& path) {
    (void)path;
    return false;
}

QString Platform::syncToDisk(QFileDevice& file) {
    return file.flush() ? QString() : file.errorString();
}

Platform::OwnFileWriteGrant::OwnFileWriteGrant(const QString& path) : m_path(path) {
    // Where files have no owner of their own to compare with, a read-only file the user can
    // change the permissions of counts as the user's.
    const QFileInfo info(path);
    if (!info.isFile() || info.isWritable())
        return;
    const QFileDevice::Permissions old = QFile::permissions(path);
    if (QFile::setPermissions(path, old | QFileDevice::WriteOwner | QFileDevice::WriteUser))
        m_oldMode = static_cast<unsigned>(old.toInt());
}

Platform::OwnFileWriteGrant::~OwnFileWriteGrant() {
    if (m_oldMode)
        QFile::setPermissions(m_path,
                              QFileDevice::Permissions::fromInt(static_cast<int>(*m_oldMode)));
}
#endif

void Platform::startAsGroupLeader(QProcess& process) {
#ifdef Q_OS_UNIX
    // A session rather than only a group: the program then has no controlling terminal, so
    // it can still read a terminal handed to it as standard input.
    addChildStep(process, [] { ::setsid(); });
#else
    (void)process;
#endif
}

void Platform::stopGroup(QProcess& process, qint64 leader, bool force) {
#ifdef Q_OS_UNIX
    if (leader > 0 && ::kill(-static_cast<pid_t>(leader), force ? SIGKILL : SIGTERM) == 0)
        return;
#else
    (void)leader;
#endif
    if (force)
        process.kill();
    else
        process.terminate();
}

bool Platform::groupRemains(qint64 leader) {
#ifdef Q_OS_UNIX
    return leader > 0 && (::kill(-static_cast<pid_t>(leader), 0) == 0 || errno == EPERM);
#else
    (void)leader;
    return false;
#endif
}

bool Platform::makePrivateFolder(const QString& path, QString* refusal) {
#ifdef Q_OS_UNIX
    const QString parent = QFileInfo(path).absolutePath();
    const QByteArray name = QFile::encodeName(path);
    if (!QDir().mkpath(parent) || (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)) {
        if (refusal)
            *refusal = QString("%1 cannot be made").arg(path);
        return false;
    }
    // Never through a link: someone else could have left one in a folder open to them.
    return isPrivateFolder(name, false, refusal);
#else
    // Elsewhere the folders under the user's application data folder are the user's own.
    if (!QDir().mkpath(path)) {
        if (refusal)
            *refusal = QString("%1 cannot be made").arg(path);
        return false;
    }
    return true;
#endif
}

QString Platform::privateRuntimeFolder(QString* refusal) {
#ifdef Q_OS_UNIX
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime, true, nullptr))
        return QFile::decodeName(runtime);
    const QString own = QDir::tempPath() + "/vkelto-" + QString::number(::geteuid());
    if (!makePrivateFolder(own, refusal))
        return {};
    return own;
#else
    // Elsewhere the per-user application data folder is the user's own.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        if (refusal)
            *refusal = QString("no folder of the user's own is available");
        return {};
    }
    return folder;
#endif
}

bool Platform::peerIsSameUser(qintptr socketDescriptor) {
#if defined(Q_OS_LINUX)
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) !=
        0)
        return false;
    return peer.uid == ::geteuid();
#elif defined(Q_OS_UNIX)
    uid_t user = 0;
    gid_t group = 0;
    if (::getpeereid(static_cast<int>(socketDescriptor), &user, &group) != 0)
        return false;
    return user == ::geteuid();
#else
    // Local channels there are opened for the user alone.
    (void)socketDescriptor;
    return true;
#endif
}

Platform::FileLock::FileLock(const QString& path) {
#ifdef Q_OS_UNIX
    m_descriptor = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (m_descriptor < 0)
        return;
    while (::flock(m_descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_descriptor);
            m_descriptor = -1;
            return;
        }
    }
#else
    m_fallback = std::make_unique<QLockFile>(path);
    if (!m_fallback->lock())
        m_fallback.reset();
#endif
}

Platform::FileLock::~FileLock() {
    unlock();
}

bool Platform::FileLock::isLocked() const {
    return m_descriptor >= 0 || m_fallback;
}

void Platform::FileLock::unlock() {
#ifdef Q_OS_UNIX
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
#endif
    m_fallback.reset();
}

// The X headers come last: they define names such as None, Bool and Status.
#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef VKELTO_HAVE_X11
#include <QGuiApplication>
#include <X11/XKBlib.h>

namespace {

// Whether the keyboard indicator the X server knows by this name ("Caps Lock") is lit.
bool indicatorLit(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    int index = 0;
    Bool lit = False;
    return atom != None &&
           XkbGetNamedIndicator(display, atom, &index, &lit, nullptr, nullptr) == True &&
           lit == True;
}

} // namespace
#endif

Platform::LockKeys Platform::lockKeys() {
#if defined(Q_OS_WIN)
    // The low bit of a toggle key's state is its lock.
    return {(GetKeyState(VK_CAPITAL) & 1) != 0, (GetKeyState(VK_NUMLOCK) & 1) != 0};
#elif defined(VKELTO_HAVE_X11)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return {};
    return {indicatorLit(display, "Caps Lock"), indicatorLit(display, "Num Lock")};
#else
    return {};
#endif
}
