/*
 * Kills a process in the middle of repeated saves and checks what is left on disk. The same
 * executable plays both parts: main turns into the saving child when it gets the flag, a kind and
 * a path, and otherwise runs the tests, which start that child. Parent and child build the two
 * versions with the same functions, so the parent can compare the remaining file byte for byte.
 * The child reports finished saves on its standard output, and the parent counts these reports to
 * choose when to kill.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "TestSupport.h"
#include "app/AppState.h"
#include "editor/TextFile.h"
#include "workspace/WorkspaceFile.h"

namespace {

constexpr const char* kKeepSaving = "--keep-saving";

// Two versions of a source file, large enough that a save takes a while.
QByteArray sourceVersion(char which) {
    // Each line is 24 bytes before the line ends are converted, 2,400,000 bytes in all. Both
    // versions have the same length and differ in one letter on every line, so a mixture of the
    // two equals neither.
    return TextFile::withCrLf(
        QByteArray("\tMOV AX, BX ; version ").append(which).append('\n').repeated(100000));
}

WorkspaceRecord workspaceVersion(char which) {
    WorkspaceRecord record;
    record.marker = WorkspaceRecord::kOpenMarker;
    WorkspaceRecord::setText(record.name, QByteArray("version ").append(which));
    // All entries are filled for both versions, also for 'B' whose count is 1, so the records
    // differ along the whole list and not just in their name and count.
    for (int i = 1; i <= WorkspaceRecord::kMaxFiles; ++i)
        WorkspaceRecord::setText(record.files[i], QByteArray(100, which));
    record.setCount(which == 'A' ? WorkspaceRecord::kMaxFiles : 1);
    return record;
}

QByteArray version(const QString& kind, char which) {
    return kind == "document" ? sourceVersion(which) : workspaceVersion(which).bytes();
}

// The child side: saves the two versions in turn, the way the program saves documents and
// workspaces, announcing each completed save, until it is killed.
int keepSaving(const QString& kind, const QString& path) {
    AppState state;
    state.workspacePath = path;
    for (int round = 0;; ++round) {
        // The parent has already written 'A', so round 0 writes 'B', round 1 'A' and so on: each
        // save changes the content of the file.
        const char which = round % 2 ? 'A' : 'B';
        QString error;
        if (kind == "document") {
            error = TextFile::write(path, sourceVersion(which));
        } else {
            state.workspace = workspaceVersion(which);
            error = WorkspaceFile::SaveWorkspaceFile(state);
        }
        if (!error.isEmpty()) {
            // The parent prints this text when it waits in vain for the next announcement.
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("saved\n");
        // Standard output is a pipe here and would be buffered in large blocks; without the flush
        // the parent would see the announcements far too late.
        std::fflush(stdout);
    }
}

} // namespace

// A save interrupted by the end of the program leaves the old file or the new one, never a
// mixture of both, a shortened file or none.
class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void killedWhileSavingLeavesOneWholeVersion_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("savesBeforeKill");
        for (const char* kind : {"document", "workspace"})
            for (int saves : {1, 2, 5, 8})
                QTest::addRow("%s after %d saves", kind, saves) << QString(kind) << saves;
    }
    void killedWhileSavingLeavesOneWholeVersion() {
        QFETCH(QString, kind);
        QFETCH(int, savesBeforeKill);
        QTemporaryDir folder;
        const QString path = folder.filePath(kind == "document" ? "main.asm" : "project.klw");
        const QByteArray first = version(kind, 'A');
        const QByteArray second = version(kind, 'B');
        // With equal versions the final comparison could not tell a mixture from a whole file.
        QVERIFY(first != second);
        QCOMPARE(TextFile::write(path, first), QString());

        QProcess saver;
        saver.start(QCoreApplication::applicationFilePath(), {kKeepSaving, kind, path});
        QVERIFY(saver.waitForStarted());
        QByteArray announced;
        // One read may bring several announcements or part of one, so the count is taken over
        // everything received so far.
        while (announced.count("saved\n") < savesBeforeKill) {
            QVERIFY2(saver.waitForReadyRead(30000), qPrintable(saver.readAllStandardError()));
            announced += saver.readAllStandardOutput();
        }
        // The child goes on saving while the parent reads, so the kill can fall anywhere in a
        // later save, and either version may be the one on disk.
        saver.kill();
        QVERIFY(saver.waitForFinished());
        // Shows that the child was ended by the kill and had not already returned after a failed
        // save.
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray left = file.readAll();
        QVERIFY2(left == first || left == second,
                 qPrintable(QString("%1 bytes left, neither version").arg(left.size())));
    }
};

int main(int argc, char** argv) {
    // The child needs no QApplication, so it branches off before one is made. Four arguments are
    // the program, the flag, the kind and the path.
    if (argc == 4 && QByteArray(argv[1]) == kKeepSaving)
        return keepSaving(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestSupport::prepareEnvironment();
    QApplication app(argc, argv);
    TestSupport::recordInstallFolder();
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
