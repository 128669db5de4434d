// The symbol index over a workspace of 80 files totalling 45 MB, includes among them: ready
// within 2 s of the workspace's files being handed to it, keys sent to a source view meanwhile
// answered within 50 ms each; Go to Definition to the selected name in an open file within
// 20 ms; Find References within 1.5 times what `grep -rwi` takes for the same name over the
// same files.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "KeyTiming.h"
#include "app/SymbolFeeder.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/TextFile.h"
#include "mainframe/FindResultsPane.h"
#include "mainframe/SymbolNavigation.h"
#include "symbols/SymbolIndex.h"
#include "workspace/WorkspaceState.h"

using BenchSupport::median;
using BenchSupport::msSince;

namespace {

constexpr int kSources = 72;
constexpr int kIncludes = 8;
constexpr qsizetype kTotalBytes = 45LL * 1024 * 1024;
constexpr double kReadyTargetMs = 2000;
constexpr double kKeyTargetMs = 50;
constexpr double kDefinitionTargetMs = 20;
constexpr double kReferencesShare = 1.5;
constexpr int kRuns = 5;
// Defined in the first include, used throughout.
constexpr const char* kSharedName = "shared_limit";

// A file of about the given size: procedures with labels, data and uses of the shared equate;
// each name its own, from the file's number.
QByteArray sourceText(int file, qsizetype bytes, const QByteArray& include) {
    QByteArray text;
    text.reserve(bytes + 512);
    if (!include.isEmpty())
        text += "include " + include + "\r\n";
    if (file == kSources)
        text += QByteArray(kSharedName) + " EQU 100\r\n";
    const QByteArray tag = QByteArray::number(file);
    for (int block = 0; text.size() < bytes; ++block) {
        const QByteArray name = "p" + tag + "_" + QByteArray::number(block);
        text += name + " PROC NEAR\r\n";
        text += name + "_loop:\r\n";
        // A use in one procedure of fifty, a mention in a comment in the others.
        text += block % 50 == 0
                    ? "        mov     cx, " + QByteArray(kSharedName) + "\r\n"
                    : "        mov     cx, 100   ; not " + QByteArray(kSharedName) + "\r\n";
        text += "        MOV     AX,[BX+SI]      ; load the first word of the table\r\n";
        text += "        DB      \"shared_limit\",0 ; a string is left alone\r\n";
        text += "        loop    " + name + "_loop\r\n";
        text += "        ret\r\n";
        text += name + " ENDP\r\n";
        text += name + "_data DW 16 DUP (0)\r\n";
    }
    return text;
}

// Into a file: grep stops at the first match when its output is the null device.
double grepMs(const QString& grep, const QString& root, const char* name, const QString& output) {
    QProcess process;
    process.setStandardOutputFile(output);
    QElapsedTimer timer;
    timer.start();
    process.start(grep, {"-rwi", name, root});
    process.waitForFinished(-1);
    return msSince(timer);
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::BenchHome home;
    QApplication application(argc, argv);
    const QString grep = QStandardPaths::findExecutable("grep");
    if (grep.isEmpty()) {
        std::printf("needs grep on the search path\n");
        return 2;
    }
    // Each source includes one of the includes, the last of which includes the first.
    QTemporaryDir tree;
    const qsizetype each = kTotalBytes / (kSources + kIncludes);
    QStringList sources;
    for (int i = 0; i < kIncludes; ++i) {
        const QByteArray include = i == kIncludes - 1 ? QByteArray("inc0.inc") : QByteArray();
        BenchSupport::writeFile(QDir(tree.path()).filePath(QString("inc%1.inc").arg(i)),
                                sourceText(kSources + i, each, include));
    }
    for (int i = 0; i < kSources; ++i) {
        sources << QDir(tree.path()).filePath(QString("src%1.asm").arg(i));
        BenchSupport::writeFile(
            sources.last(), sourceText(i, each, QString("inc%1.inc").arg(i % kIncludes).toUtf8()));
    }

    SymbolIndex index([](const QString& path) -> std::optional<QByteArray> {
        TextFile::ReadResult file = TextFile::readText(path);
        return file.error.isEmpty() ? std::optional(file.bytes) : std::nullopt;
    });
    DocumentManager documents;
    documents.setSymbolIndex(&index);
    CommandRouter router([] { return std::vector<CommandTarget*>(); });
    WorkspaceState workspace;
    QMainWindow frame;
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    documents.setMdiArea(area);
    auto* results = new FindResultsPane(frame, documents);
    frame.addDockWidget(Qt::BottomDockWidgetArea, results);
    SymbolNavigation navigation(frame, documents, index);
    SymbolFeeder feeder(index, documents, workspace, router);
    frame.resize(1024, 768);
    frame.show();
    documents.OnFileNew()->view()->setContent(
        QByteArray("        mov     ax, bx\r\n").repeated(200));
    BenchSupport::settle();

    // Once to have the files in the cache, as a workspace worked on has them.
    grepMs(grep, tree.path(), kSharedName, home.filePath("grep.out"));

    // The workspace's files go to the index as when the workspace opens.
    workspace.workspace.marker = WorkspaceRecord::kOpenMarker;
    for (int i = 0; i < kSources; ++i)
        WorkspaceRecord::setText(workspace.workspace.files[i + 1], sources[i].toLocal8Bit());
    workspace.workspace.setCount(kSources);
    BenchSupport::KeyProbe probe(*documents.activeView());
    probe.start();
    QElapsedTimer ready;
    ready.start();
    feeder.refresh();
    while (index.isBusy() || index.files().size() < kSources + kIncludes)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double readyMs = msSince(ready);
    probe.stop();
    qint64 indexedBytes = 0;
    for (const QString& path : index.files())
        indexedBytes += QFileInfo(path).size();
    bool ok = true;
    BenchSupport::note("symbols: files indexed", index.files().size(), "");
    BenchSupport::note("symbols: megabytes indexed", double(indexedBytes) / (1024 * 1024), "MB");
    BenchSupport::note("symbols: names indexed", index.names().size(), "");
    ok &= BenchSupport::figure("symbols: index of 80 files, 45 MB, ready", readyMs, "ms",
                               kReadyTargetMs);
    ok &= BenchSupport::figure("slowest of " + QByteArray::number(probe.keys()) + " keys meanwhile",
                               probe.worstMs(), "ms", kKeyTargetMs);

    // From a use in one open file to a definition in another, open too.
    CKeltoView* from = documents.OpenDocumentFile(sources[5])->view();
    documents.OpenDocumentFile(QDir(tree.path()).filePath(QString("inc0.inc")));
    documents.OpenDocumentFile(sources[40]);
    feeder.flush();
    while (index.isBusy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    BenchSupport::settle();
    // Within the name on the first procedure's "mov cx, shared_limit" line.
    const auto caretOnUse = [from] {
        const int line = 3;
        const int at =
            from->LineIndex(line) + int(from->GetLine(line, 200).indexOf(kSharedName)) + 2;
        from->SetSel(at, at);
    };
    std::vector<double> definitionTimes;
    for (int run = 0; run < kRuns * 4; ++run) {
        documents.OpenDocumentFile(sources[5]);
        caretOnUse();
        BenchSupport::settle();
        QElapsedTimer timer;
        timer.start();
        navigation.goToDefinition();
        const double ms = msSince(timer);
        if (documents.activeView()->GetSelText() != kSharedName) {
            std::printf("Go to Definition did not select %s\n", kSharedName);
            return 2;
        }
        definitionTimes.push_back(ms);
        BenchSupport::settle();
    }
    ok &= BenchSupport::figure("symbols: go to definition in an open file", median(definitionTimes),
                               "ms", kDefinitionTargetMs);

    std::vector<double> ours;
    std::vector<double> theirs;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        documents.OpenDocumentFile(sources[5]);
        caretOnUse();
        BenchSupport::settle();
        QElapsedTimer timer;
        timer.start();
        navigation.findReferences();
        ours.push_back(msSince(timer));
        BenchSupport::settle();
        const QAbstractItemModel& model = *results->list()->model();
        rows = 0;
        for (int file = 0; file < model.rowCount(); ++file)
            rows += model.rowCount(model.index(file, 0));
        theirs.push_back(grepMs(grep, tree.path(), kSharedName, home.filePath("grep.out")));
    }
    BenchSupport::note("symbols: find references, uses", rows, "");
    BenchSupport::note("symbols: find references", median(ours), "ms");
    BenchSupport::note("grep -rwi on the same files", median(theirs), "ms");
    ok &= BenchSupport::figure("symbols: find references, to grep -rwi",
                               median(ours) / median(theirs), "x", kReferencesShare);
    return ok ? 0 : 1;
}
