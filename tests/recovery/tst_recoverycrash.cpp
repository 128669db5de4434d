#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "TestMain.h"
#include "TypingScript.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryFolder.h"

namespace {

// A copy that types into its document until it is killed.
class TypingCopy {
public:
    TypingCopy(const QString& folder, qint64 size, quint32 seed) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(TestSupport::helperPath("helper_app_recovery"),
                        {"type", folder, QString::number(size), QString::number(seed), "1"});
    }
    ~TypingCopy() {
        m_process.kill();
        m_process.waitForFinished();
    }
    TypingCopy(const TypingCopy&) = delete;
    TypingCopy& operator=(const TypingCopy&) = delete;

    // The next line the copy prints, or "" when it ends first.
    QByteArray nextLine() {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60000))
                return {};
        return m_process.readLine().trimmed();
    }
    bool killHard() {
        m_process.kill(); // SIGKILL: nothing of the copy runs after it
        return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess m_process;
};

} // namespace

// A copy killed at any moment while typing leaves a recovery file from which the next start
// rebuilds, byte for byte, the document as it was at some moment at least as late as the
// last change the copy had seen written. Every next start takes the text over and types on.
class TestRecoveryCrash : public QObject {
    Q_OBJECT

private slots:
    void recoversAfterKill_data();
    void recoversAfterKill();
};

void TestRecoveryCrash::recoversAfterKill_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("kills");

    QTest::newRow("1 KB") << qint64(1024) << 25;
    QTest::newRow("1 MB") << qint64(1024 * 1024) << 20;
    QTest::newRow("45 MB") << qint64(45 * 1024 * 1024) << 5;
}

void TestRecoveryCrash::recoversAfterKill() {
    QFETCH(qint64, size);
    QFETCH(int, kills);
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath("recovery");
    RecoveryState base;
    base.text = sourceText(size);
    base.header.caret = size;
    QRandomGenerator random(static_cast<quint32>(size));

    for (int kill = 0; kill < kills; ++kill) {
        const quint32 seed = random.generate();
        const QString round = QString("kill %1, seed %2").arg(kill).arg(seed);
        qint64 durable = 0;
        {
            TypingCopy copy(folder, size, seed);
            QCOMPARE(copy.nextLine(), QByteArray("adopted"));
            // Killed after a random number of writes it waited for, while it goes on typing.
            for (int lines = random.bounded(1, 4); lines > 0; --lines) {
                const QByteArray line = copy.nextLine();
                QVERIFY2(line.startsWith("durable "), qPrintable(round));
                durable = line.mid(8).toLongLong();
            }
            QVERIFY2(copy.killHard(), qPrintable(round));
        }

        RecoveryFolder next(folder);
        QVERIFY(next.startSession(nullptr));
        const QStringList left = next.takeLeftBehind();
        QVERIFY2(left.size() == 1, qPrintable(round + ": " + left.join(", ")));
        const RecoveryFile::Result result = RecoveryFile::read(left.first());
        QVERIFY2(result.state, qPrintable(round + ": " + result.refusal));

        // The copy's document after each of its changes, until one is the recovered text.
        QByteArray text = base.text;
        TypingScript script(seed, base.header.caret);
        qint64 caret = base.header.caret;
        bool found = false;
        for (qint64 changes = 0; changes <= durable + 1'000'000 && !found; ++changes) {
            if (changes >= durable && caret == result.state->header.caret &&
                text.size() == result.state->text.size() && text == result.state->text)
                found = true;
            else
                caret = script.next(text).caret;
        }
        QVERIFY2(found, qPrintable(round + ": the recovered text is no state of the document"));
        base = *result.state;
    }
}

VKELTO_TEST_MAIN(TestRecoveryCrash)
#include "tst_recoverycrash.moc"
