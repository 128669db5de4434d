// Find in Files over 10,000 files: a search through the "Find Results" pane, to the last row,
// against `grep -rn` on the same tree (target: within twice grep's time), while keys sent to a
// source view every few milliseconds are answered in under 50 ms each. Then a search of 6,000
// files with 120 matches each, which the pane stops at the matches it keeps: the slowest key
// meanwhile (the same target) and how much the peak memory grew.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "KeyTiming.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/FileSearch.h"
#include "mainframe/FindResultsPane.h"

using BenchSupport::median;
using BenchSupport::msSince;

namespace {

// Keep this a multiple of 10: the row check in compare() expects kFiles / 5, two rows for each
// tenth file, here 2 * 1,000 = 2,000. With 10,005 files, 1,001 would match and give 2,002 rows
// against an expected 2,001. The "10,000 files" in the printed labels is fixed text and does not
// follow this value.
constexpr int kFiles = 10000;
constexpr int kFolders = 100;
constexpr int kRuns = 5;
constexpr double kTimeShare = 2.0;
constexpr double kKeyTargetMs = 50.0;
constexpr const char* kText = "table_entry";
constexpr int kCrowdedFiles = 6000;
constexpr int kMatchesPerFile = 120;

// A source of some 4 KB; every tenth file names the searched symbol on two lines.
QByteArray sourceText(int index) {
    QByteArray text;
    for (int line = 0; line < 80; ++line)
        text +=
            "        mov     ax, [bx+si+" + QByteArray::number(line) + "]   ; an ordinary line\r\n";
    if (index % 10 == 0) {
        // The offset is in bytes and may fall inside an ordinary line: 4,230 / 3 = 1,410 splits
        // one in two. The call still ends its own line, so it adds exactly one matching line.
        text.insert(text.size() / 3, "        call    table_entry\r\n");
        text += "table_entry:  ret\r\n";
    }
    return text;
}

void writeTree(const QString& root) {
    const char* const suffixes[] = {".asm", ".inc", ".txt", ".asm"};
    for (int folder = 0; folder < kFolders; ++folder)
        QDir(root).mkpath(QString("part%1/sub").arg(folder));
    for (int i = 0; i < kFiles; ++i) {
        // Since kFolders is even, a folder's number has the parity of its files: even folders hold
        // theirs directly, odd ones under sub. File 123 becomes part23/sub/file123.asm. The files
        // that match are multiples of 10, so they all lie in part0, part10 and so on up to part90.
        const int folder = i % kFolders;
        const QString name = QString("part%1/%2file%3%4")
                                 .arg(folder)
                                 .arg(i % 2 ? "sub/" : "")
                                 .arg(i)
                                 .arg(suffixes[i % 4]);
        QFile file(QDir(root).filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(sourceText(i));
    }
}

// Files in which every line holds the searched text.
void writeCrowdedTree(const QString& root) {
    QByteArray text;
    for (int line = 0; line < kMatchesPerFile; ++line)
        text += "        call    table_entry     ; entry " + QByteArray::number(line) + "\r\n";
    for (int i = 0; i < kCrowdedFiles; ++i) {
        // A hundred files to a folder, so 6,000 files fill part0 to part59; file 250 goes to
        // part2.
        const QString folder = QString("part%1").arg(i / 100);
        QDir(root).mkpath(folder);
        QFile file(QDir(root).filePath(QString("%1/file%2.asm").arg(folder).arg(i)));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }
}

double grepMs(const QString& grep, const QString& root, const QStringList& options) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    // Started before the process, so the time includes launching grep, not just its search.
    QElapsedTimer timer;
    timer.start();
    process.start(grep, options + QStringList{"-rn", kText, root});
    process.waitForFinished(-1);
    return msSince(timer);
}

struct PaneRun {
    double ms = 0;
    int rows = 0;
};

// Runs one search to its end, handling events meanwhile so that timers, keys and repaints go on as
// in normal use. The clock is read before the rows are counted, which keeps the counting out of
// the figure.
PaneRun searchInPane(FindResultsPane& pane, const QString& root, const FileSearch::Query& query) {
    // Must exist before search() is called, or a finish signalled during that call would be missed
    // and the loop below would wait on.
    QSignalSpy finished(&pane, &FindResultsPane::searchFinished);
    QElapsedTimer timer;
    timer.start();
    pane.search(root, query);
    while (finished.isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    PaneRun run{msSince(timer), 0};
    const QAbstractItemModel& rows = *pane.list()->model();
    // The model is a tree: only the children of its top-level rows count as matches, not the
    // top-level rows themselves.
    for (int i = 0; i < rows.rowCount(); ++i)
        run.rows += rows.rowCount(rows.index(i, 0));
    return run;
}

// Alternates the pane's search with grep, so that both meet similar machine conditions, and
// compares medians. The key figure is the worst over all runs instead, as one slow key is enough
// to miss the target.
bool compare(FindResultsPane& pane, BenchSupport::KeyProbe& probe, const QString& grep,
             const QString& root, bool matchCase) {
    const FileSearch::Query query{kText, matchCase, false, {}};
    // Must agree with the query's case setting. The tree holds the name in lower case only, so
    // both settings find the same 2,000 rows.
    const QStringList grepOptions = matchCase ? QStringList() : QStringList{"-i"};
    std::vector<double> ours;
    std::vector<double> theirs;
    double worstKeyMs = 0;
    int rows = 0;
    int keys = 0;
    for (int run = 0; run < kRuns; ++run) {
        probe.start();
        const PaneRun pass = searchInPane(pane, root, query);
        // Stopped before grep runs, because grepMs() blocks the event loop and would count as slow
        // keys.
        probe.stop();
        ours.push_back(pass.ms);
        rows = pass.rows;
        worstKeyMs = std::max(worstKeyMs, probe.worstMs());
        keys += probe.keys();
        theirs.push_back(grepMs(grep, root, grepOptions));
    }
    const QByteArray kind = matchCase ? "match case" : "any case";
    BenchSupport::note("find in 10,000 files, " + kind, median(ours), "ms");
    BenchSupport::note(matchCase ? "grep -rn on the same tree" : "grep -rn -i on the same tree",
                       median(theirs), "ms");
    BenchSupport::note("find in 10,000 files, " + kind + ", rows", rows, "");
    // Checks the last run's rows; a fast search that finds too few or too many still fails.
    bool ok = rows == kFiles / 5;
    // Unlike &&, &= evaluates its right side even after a failure, so the remaining figures are
    // still measured.
    ok &= BenchSupport::figure("find in 10,000 files, " + kind + ", to grep",
                               median(ours) / median(theirs), "x", kTimeShare);
    ok &= BenchSupport::figure("slowest of " + QByteArray::number(keys) + " keys meanwhile",
                               worstKeyMs, "ms", kKeyTargetMs);
    return ok;
}

// Only the key figure decides the result; the time, the rows kept and the memory growth are just
// reported.
bool searchCrowded(FindResultsPane& pane, BenchSupport::KeyProbe& probe, const QString& root) {
    // VmHWM is the process's peak resident size and includes the earlier searches, so the growth
    // shows only what this search adds beyond them, and is 0 if it stays below that peak.
    const long peakBefore = ProcessStatus::kilobytes("VmHWM");
    probe.start();
    const PaneRun pass = searchInPane(pane, root, {kText, true, false, {}});
    probe.stop();
    const QByteArray matches = QByteArray::number(kCrowdedFiles * kMatchesPerFile);
    BenchSupport::note("find " + matches + " matches, ms to the stop", pass.ms, "ms");
    BenchSupport::note("find " + matches + " matches, rows kept", pass.rows, "");
    BenchSupport::note("find " + matches + " matches, peak memory grew",
                       double(ProcessStatus::kilobytes("VmHWM") - peakBefore) / 1024, "MB");
    return BenchSupport::figure("slowest of " + QByteArray::number(probe.keys()) +
                                    " keys meanwhile",
                                probe.worstMs(), "ms", kKeyTargetMs);
}

} // namespace

// Exits with 0 when all checks pass, 1 when one fails and 2 when grep is not found.
int main(int argc, char** argv) {
    BenchSupport::BenchHome home;
    QApplication application(argc, argv);
    const QString grep = QStandardPaths::findExecutable("grep");
    if (grep.isEmpty()) {
        std::printf("needs grep on the search path\n");
        return 2;
    }
    QTemporaryDir tree;
    writeTree(tree.path());
    QTemporaryDir crowded;
    writeCrowdedTree(crowded.path());

    // Declared before the frame so that it outlives the pane, which is given a reference to it and
    // is deleted with the frame.
    DocumentManager documents;
    QMainWindow frame;
    auto* pane = new FindResultsPane(frame, documents);
    frame.addDockWidget(Qt::BottomDockWidgetArea, pane);
    auto* view = new CKeltoView(nullptr);
    view->setContent(QByteArray("        mov     ax, bx\r\n").repeated(200));
    frame.setCentralWidget(view);
    frame.resize(1024, 768);
    frame.show();
    // Declared after the frame, which owns the view, so the probe is destroyed before the view it
    // refers to.
    BenchSupport::KeyProbe probe(*view);

    // One pass first, so both read the tree from the cache.
    grepMs(grep, tree.path(), {});
    searchInPane(*pane, tree.path(), {kText, true, false, {}});

    bool ok = compare(*pane, probe, grep, tree.path(), true);
    ok &= compare(*pane, probe, grep, tree.path(), false);
    ok &= searchCrowded(*pane, probe, crowded.path());
    return ok ? 0 : 1;
}
