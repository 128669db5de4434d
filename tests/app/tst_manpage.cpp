/*
 * Runs the built program for its --help and --version output and holds that against the roff
 * source of the manual page, read from the source tree. Each side has its own parser yielding a
 * set of option spellings, and the two sets must be equal, so an option present on one side only
 * fails.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "TestSupport.h"

// The manual page and the program's --help describe the same options and the same version.
class TestManPage : public QObject {
    Q_OBJECT

    static QString programAnswer(const QString& option) {
        QProcess program;
        program.start(TestSupport::programPath(), {option});
        if (!program.waitForFinished(30000))
            return {};
        return QString::fromUtf8(program.readAllStandardOutput());
    }

    static QString page() {
        return QString::fromUtf8(
            TestSupport::readFile(QStringLiteral(VKELTO_SOURCE_DIR "/data/vkelto.1")));
    }

    // The options the page lists as items of its OPTIONS section, in plain spelling.
    static QSet<QString> pageOptions() {
        const QString text = page();
        const qsizetype start = text.indexOf("\n.SH OPTIONS");
        // Searching from start + 1 steps past the newline that begins the OPTIONS heading; from
        // start, the search would find that same heading again.
        const qsizetype end = text.indexOf("\n.SH ", start + 1);
        const QStringList lines = text.mid(start, end - start).split('\n');
        QSet<QString> options;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i - 1] != ".TP")
                continue;
            QString item = lines[i];
            item.replace("\\-", "-");
            // An option counts only at the start of the item or after a blank or quote, so
            // "read-only" gives no "-only".
            const QRegularExpression option("(?:^|[\\s\"])(--?[a-z][a-z-]*)");
            for (const auto& match : option.globalMatch(item))
                options << match.captured(1);
        }
        return options;
    }

    static QSet<QString> helpOptions(const QString& help) {
        QSet<QString> options;
        const QRegularExpression option("^\\s+(-\\w)?(?:, )?(--[a-z][a-z-]*)",
                                        QRegularExpression::MultilineOption);
        for (const auto& match : option.globalMatch(help)) {
            // Without a short form group 1 is empty, and an empty string in the set would match
            // nothing on the page.
            if (!match.captured(1).isEmpty())
                options << match.captured(1);
            options << match.captured(2);
        }
        return options;
    }

private slots:
    void listsTheOptionsOfHelp() {
        const QSet<QString> help = helpOptions(programAnswer("--help"));
        QVERIFY(help.contains("--open-workspace"));
        QCOMPARE(pageOptions(), help);
    }

    void namesTheProgramsVersion() {
        const QString version = programAnswer("--version").trimmed();
        QVERIFY(!version.isEmpty());
        // The quotes make the match whole: version 1.2 is not found in "1.2.3".
        QVERIFY2(page().section('\n', 0, 0).contains(QString("\"%1\"").arg(version)),
                 qPrintable(version));
    }
};

VKELTO_LAYER_TEST_MAIN(TestManPage)
#include "tst_manpage.moc"
