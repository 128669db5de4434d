#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "PrivateXServer.h"
#include "TestMain.h"
#include "TypingScript.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryFolder.h"

namespace {

// How long a change may wait before the program keeps it; short, so that the rounds are.
constexpr int kDelayMs = 100;
constexpr int kWaitMs = 60000;

// Runs xdotool on the private display: the first line it printed, nothing when it failed.
std::optional<QByteArray> xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(kWaitMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput().split('\n').first().trimmed();
}

// Keys a user may type into a comment: nothing there completes, indents or formats them.
QByteArray keys(QRandomGenerator& random, int count) {
    QByteArray typed;
    for (int i = 0; i < count; ++i)
        typed += random.bounded(6) == 0 ? ' ' : char('a' + random.bounded(26));
    return typed;
}

// The state the recovery file holds now, if it holds one.
std::optional<RecoveryState> kept(const QString& folder) {
    const QFileInfoList files = QDir(folder).entryInfoList({"*.vkr"}, QDir::Files);
    if (files.size() != 1)
        return std::nullopt;
    return RecoveryFile::read(files.first().filePath()).state;
}

} // namespace

// The program itself, killed with SIGKILL while the user types into a document, leaves a
// recovery file from which the next start rebuilds, byte for byte, the document as it stood
// after some of the keys: never fewer than the program had been seen to keep before the
// kill, never a key that was not typed, never a torn text.
class TestRecoveryProgramKill : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QProcessEnvironment environment(const QString& round) const;
    // A client of the private server, connected for the whole test.
    QProcess m_heldConnection;
    int m_kills = 0;
    // How far the recovered texts came: no further than the keys seen kept, every key typed,
    // or somewhere between.
    int m_asConfirmed = 0;
    int m_withEveryKey = 0;
    int m_inBetween = 0;

private slots:
    void initTestCase();
    void killWhileTyping_data();
    void killWhileTyping();
    void cleanupTestCase();
};

void TestRecoveryProgramKill::initTestCase() {
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool, which types into the program, is not installed");
    // The program runs on a display of the test's own, where xdotool's keys reach only it.
    if (!TestSupport::usePrivateXServer())
        QSKIP("no private X server could be started");
    // An X server starts afresh when its last client leaves and refuses connections meanwhile;
    // between a killed program and the next, one client stays connected, waiting for a window
    // that never comes.
    m_heldConnection.start("xdotool", {"search", "--sync", "--name", "no window is named so"});
    QVERIFY(m_heldConnection.waitForStarted());
    QSettings profile(path("config/Vandrell Software/kelto.conf"), QSettings::IniFormat);
    profile.setValue("Settings/fullpath", QFileInfo(TestSupport::programPath()).path());
    profile.setValue("Settings/recoverydelay", kDelayMs);
    profile.sync();
}

QProcessEnvironment TestRecoveryProgramKill::environment(const QString& round) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", round);
    environment.insert("XDG_CONFIG_HOME", path("config"));
    environment.insert("XDG_STATE_HOME", QDir(round).filePath("state"));
    // A channel of this round's own: a killed copy's is no part of the next round.
    QDir(round).mkpath("runtime");
    QFile::setPermissions(QDir(round).filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("XDG_RUNTIME_DIR", QDir(round).filePath("runtime"));
    return environment;
}

void TestRecoveryProgramKill::killWhileTyping_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("kills");

    QTest::newRow("1 KB") << qint64(1024) << 25;
    QTest::newRow("1 MB") << qint64(1024 * 1024) << 20;
    QTest::newRow("45 MB") << qint64(45 * 1024 * 1024) << 5;
}

void TestRecoveryProgramKill::killWhileTyping() {
    QFETCH(qint64, size);
    QFETCH(int, kills);
    const QString file = path(QString("typed%1.asm").arg(size));
    const QByteArray base = sourceText(size) + "\r\n;";
    QVERIFY(TestSupport::writeFile(file, base));
    QRandomGenerator random(static_cast<quint32>(size));

    for (int kill = 0; kill < kills; ++kill) {
        QTemporaryDir round;
        const QString folder = QDir(round.path()).filePath("state/vkelto/recovery");
        const QString name = QString("kill %1").arg(kill);
        const QByteArray first = keys(random, 12);
        const QByteArray second = keys(random, 12);
        const QByteArray then = keys(random, 150);

        QProcess program;
        program.setProcessEnvironment(environment(round.path()));
        program.start(TestSupport::programPath(), {"--open", file});
        QVERIFY2(program.waitForStarted(), qPrintable(name));
        std::optional<QByteArray> window;
        const auto shown = [&] {
            window =
                xdotool({"search", "--onlyvisible", "--pid", QString::number(program.processId())});
            return window && !window->isEmpty();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(shown(), qPrintable(name + ": the program shows no window"),
                                  kWaitMs);
        QVERIFY(xdotool({"windowfocus", "--sync", *window}));
        QVERIFY(xdotool({"key", "ctrl+End"}));
        // What the program is seen to have kept, the text it starts with and then the changes
        // added to it: from here on, no less may come back.
        QByteArray confirmed = base;
        for (const QByteArray& keysKept : {first, second}) {
            QVERIFY(xdotool({"type", "--delay", "1", keysKept}));
            confirmed += keysKept;
            const auto keptConfirmed = [&] {
                const std::optional<RecoveryState> state = kept(folder);
                return state && state->text == confirmed;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(
                keptConfirmed(), qPrintable(name + ": the program did not keep the keys typed"),
                kWaitMs);
        }

        // Killed at a random moment of the keys that follow.
        QProcess typing;
        typing.start("xdotool", {"type", "--delay", "2", then});
        QVERIFY(typing.waitForStarted());
        QTest::qWait(random.bounded(20, 400));
        program.kill();
        QVERIFY(program.waitForFinished(kWaitMs));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        typing.waitForFinished(kWaitMs);
        ++m_kills;

        // The next start takes the file of the killed copy and reads it as it does.
        RecoveryFolder next(folder);
        QVERIFY(next.startSession(nullptr));
        const QStringList left = next.takeLeftBehind();
        QVERIFY2(left.size() == 1, qPrintable(name + ": " + left.join(", ")));
        const RecoveryFile::Result result = RecoveryFile::read(left.first());
        QVERIFY2(result.state, qPrintable(name + ": " + result.refusal));
        const RecoveryState& state = *result.state;
        QCOMPARE(state.header.name, file);
        QVERIFY(!state.header.untitled);
        QVERIFY2(state.text.startsWith(confirmed),
                 qPrintable(name + ": the recovered text lost what had been kept"));
        const QByteArray after = state.text.mid(confirmed.size());
        QVERIFY2(then.startsWith(after),
                 qPrintable(name + ": the recovered text holds keys not typed: " + after));
        QCOMPARE(state.header.caret, qint64(state.text.size()));
        ++(after.isEmpty() ? m_asConfirmed : after == then ? m_withEveryKey : m_inBetween);
    }
}

void TestRecoveryProgramKill::cleanupTestCase() {
    m_heldConnection.kill();
    m_heldConnection.waitForFinished();
    if (m_kills > 0)
        qInfo("%d kills of the program, each recovered whole, none lost what it had kept: %d "
              "as last seen kept, %d with some of the keys typed after, %d with every key",
              m_kills, m_asConfirmed, m_inBetween, m_withEveryKey);
}

VKELTO_TEST_MAIN(TestRecoveryProgramKill)
#include "tst_recoveryprogramkill.moc"
