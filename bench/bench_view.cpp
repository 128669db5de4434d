// Key and repaint figures of the source view inside the running program, against the targets
// of a two-core machine: F5 on a full screen, a key release on the first line of a file whose
// last line is long, typing at the end of one very long line, and typing at the end of a large
// file with and without a build mark, with the symbol index and completion against without
// them, and what recovery adds to that key. Run through bench/run.sh.
#include <QSignalSpy>
#include <QTest>

#include "BenchSupport.h"
#include "KeyTiming.h"
#include "app/CKeltoApp.h"
#include "assembler/BuildMarks.h"
#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/DocumentRecovery.h"
#include "editor/KeywordTable.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"
#include "symbols/SymbolIndex.h"

using namespace BenchSupport;

namespace {

constexpr int kRuns = 25;
constexpr int kLongLineRuns = 7;
constexpr double kRefreshTargetMs = 3;
constexpr double kReleaseTargetMs = 1;
constexpr qsizetype kLargeFileBytes = 45LL * 1024 * 1024;
// A key at the end of a large file costs no more than one at its start would.
constexpr double kLargeFileTargetMs = 20;
// What the symbol index and completion may add to a key at the end of the large file.
constexpr double kIndexedKeyExtraMs = 0.5;
constexpr int kIndexedKeyRuns = 25;
// Keys typed with recovery on and off; what keeping a change for recovery may add to one.
constexpr int kRecoveryRuns = 41;
constexpr double kRecoveryCostTargetMs = 0.2;
// An assembler message naming line 1 of the large file.
constexpr const char* kLineOneError = "\r\nLARGE.ASM(1): Error: 21h  Symbol not defined\r\n"
                                      "\r\nfree: 1000\r\nerrors: 1\r\ndiagnostics: 0\r\n";

CKeltoView* open(CKeltoApp& app, const QString& folder, const char* name, const QByteArray& text) {
    const QString path = QDir(folder).filePath(name);
    if (!writeFile(path, text))
        return nullptr;
    CKeltoDoc* document = app.documents().OpenDocumentFile(path);
    if (!document)
        return nullptr;
    CKeltoView* view = document->view();
    view->setFocus();
    PaintWatch(view->viewport()).waitForPaint();
    return view;
}

// F5 over a screen of black text: from the key to the repaint that shows the colours.
bool refreshFullScreen(CKeltoApp& app, const QString& folder) {
    CKeltoView* view = open(app, folder, "screen.asm", source(256 * 1024));
    if (!view)
        return false;
    PaintWatch watch(view->viewport());
    std::vector<double> times;
    QElapsedTimer timer;
    for (int run = 0; run < kRuns; ++run) {
        view->ColorPositions(0, view->SendScintilla(QsciScintillaBase::SCI_GETLENGTH), 0);
        settle();
        watch.arm();
        timer.start();
        QTest::keyClick(view, Qt::Key_F5);
        watch.waitForPaint();
        times.push_back(msSince(timer));
    }
    const bool ok = figure("F5 key to repaint, full screen", median(times), "ms", kRefreshTargetMs);
    // What the display alone costs for a repaint of the same area: the floor under the figure.
    view->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    settle();
    times.clear();
    for (int run = 0; run < kRuns; ++run) {
        timer.start();
        view->viewport()->repaint();
        times.push_back(msSince(timer));
        settle();
    }
    note("repaint of the same area holding no text", median(times), "ms");
    return ok;
}

// A key released on line 1 while the last line is 1 MB long: the pass and what it repaints.
bool releaseBeforeALongLastLine(CKeltoApp& app, const QString& folder) {
    CKeltoView* view =
        open(app, folder, "lastline.asm", source(64 * 1024) + source(1024 * 1024, true));
    if (!view)
        return false;
    view->SetSel(0, 0);
    std::vector<double> times;
    QElapsedTimer timer;
    for (int run = 0; run < kRuns; ++run) {
        timer.start();
        QTest::keyRelease(view, Qt::Key_Right);
        QApplication::processEvents();
        times.push_back(msSince(timer));
    }
    return figure("key release on line 1, last line 1 MB", median(times), "ms", kReleaseTargetMs);
}

// Typing at the end of one 5 MB line of each kind: from the key to the repaint that shows it.
bool keyAtTheEndOfALongLine(CKeltoApp& app, const QString& folder) {
    bool ok = true;
    for (const char* kind : kLongLineKinds) {
        const QByteArray name = QByteArray("oneline-") + kind + ".asm";
        CKeltoView* view = open(app, folder, name.constData(), longLine(kind, 5 * 1024 * 1024));
        if (!view)
            return false;
        ok &= figure(QByteArray("key to repaint at the end of a 5 MB line, ") + kind,
                     keyAtTheEnd(view, kLongLineRuns), "ms", kGeanyLongLineMs);
        view->GetDocument()->SetModifiedFlag(false);
        app.documents().CloseDocument(*view->GetDocument(), false);
    }
    return ok;
}

// Typing at the end of a 45 MB file: from the key to the repaint that shows it, first as it
// is, then while line 1 carries a build mark, whose window follows the edits.
bool keyAtTheEndOfALargeFile(CKeltoApp& app, const QString& folder) {
    const QString path = QDir(folder).filePath("large.asm");
    if (!writeSource(path, kLargeFileBytes))
        return false;
    CKeltoDoc* document = app.documents().OpenDocumentFile(path);
    if (!document)
        return false;
    CKeltoView* view = document->view();
    bool ok = figure("key to repaint at the end of a 45 MB file", keyAtTheEnd(view, kLongLineRuns),
                     "ms", kLargeFileTargetMs);
    BuildMarks& marks = BuildMarks::of(app.documents());
    marks.place(kLineOneError, path);
    if (marks.markedLines(path) != QList<int>{1})
        return false;
    ok &= figure("same, with a build mark on line 1", keyAtTheEnd(view, kLongLineRuns), "ms",
                 kLargeFileTargetMs);
    marks.clear();

    // The same keys without and with the file's symbols indexed and completion on: what they
    // add to each key, on top of the key itself.
    ProfileKeys::autocomplete.write(0);
    const double without = keyAtTheEnd(view, kIndexedKeyRuns);
    SymbolIndex index([](const QString&) { return std::optional<QByteArray>(); });
    SymbolReader::Options options;
    options.isKeyword = [](QByteArrayView word) {
        return KeywordTable::categoryOf(std::string_view(word.data(), size_t(word.size()))) >= 0;
    };
    index.setReaderOptions(options);
    QSignalSpy updated(&index, &SymbolIndex::updated);
    index.setText(path, view->content());
    while (index.isBusy() || updated.isEmpty())
        if (!updated.wait(10000))
            return false;
    note("symbols indexed in the 45 MB file", double(index.symbolsOf(path).size()), "");
    app.documents().setSymbolIndex(&index);
    ProfileKeys::autocomplete.write(1);
    const double with = keyAtTheEnd(view, kIndexedKeyRuns);
    app.documents().setSymbolIndex(nullptr);
    note("same, index and completion off", without, "ms");
    ok &= figure("same, index and completion on", with, "ms", without + kIndexedKeyExtraMs);
    return ok;
}

// What keeping unsaved changes for recovery adds to a key at the end of the 45 MB file: keys
// typed in turn into two windows of the file, one the recovery follows and one it has been
// taken off, so that both see the same machine.
bool recoveryCostOfAKey(CKeltoApp& app, const QString& folder) {
    CKeltoView* views[2] = {nullptr, nullptr};
    for (const char* name : {"unkept.asm", "kept.asm"}) {
        const QString path = QDir(folder).filePath(name);
        if (!writeSource(path, kLargeFileBytes))
            return false;
        CKeltoDoc* document = app.documents().OpenDocumentFile(path);
        if (!document)
            return false;
        views[views[0] ? 1 : 0] = document->view();
    }
    QObject::disconnect(views[0], nullptr, &app.documents().recovery(), nullptr);
    views[0]->dropChangeNotices(QsciScintillaBase::SC_MOD_BEFOREINSERT |
                                QsciScintillaBase::SC_MOD_BEFOREDELETE);
    // Short, so that the journal is written while the keys are typed, not only after.
    app.documents().recovery().setDelay(std::chrono::milliseconds(100));
    std::vector<double> times[2];
    for (int pair = 0; pair < kRecoveryRuns; ++pair) {
        // Which window goes first changes each pair: the first key after a switch costs more.
        for (const int kept : {pair % 2, 1 - pair % 2}) {
            CChildFrame* frame = views[kept]->GetDocument()->frame();
            frame->ActivateFrame();
            app.documents().mdiArea()->setActiveSubWindow(frame);
            times[kept].push_back(keyAtTheEnd(views[kept], 1));
        }
    }
    const CKeltoDoc& kept = *views[1]->GetDocument();
    if (app.documents().recovery().filePath(kept).isEmpty())
        return false; // the keys were not kept for recovery after all
    std::printf("%-46s %10.2f ms   %10.2f ms\n", "key at the end of 45 MB, recovery off / on",
                median(times[0]), median(times[1]));
    for (CKeltoView* view : views)
        app.documents().CloseDocument(*view->GetDocument(), false);
    // A cost below what the clock tells apart is none.
    return figure("recovery's cost of a key at the end of 45 MB",
                  std::max(0.0, median(times[1]) - median(times[0])), "ms", kRecoveryCostTargetMs);
}

} // namespace

int main(int argc, char* argv[]) {
    BenchHome home;
    QApplication application(argc, argv);
    ProfileKeys::fullpath.write(QCoreApplication::applicationDirPath());
    ProfileKeys::useformatting.write(1);
    ProfileKeys::colorcase.write(1);
    // Colours that differ from black, so that a pass changes what the screen shows.
    ProfileKeys::CFComment.write(1);
    ProfileKeys::CFDirectives.write(2);
    ProfileKeys::CFInstructions.write(4);
    ProfileKeys::CFRegisters.write(5);
    ProfileKeys::CFSymbols.write(3);

    CKeltoApp app;
    if (!app.InitInstance({}))
        return 2;
    app.mainFrame()->setGeometry(0, 0, 1280, 1000);
    PaintWatch(app.mainFrame()).waitForPaint();
    // Accelerators reach only the active window.
    app.mainFrame()->activateWindow();
    if (!QTest::qWaitForWindowActive(app.mainFrame()))
        return 2;
    bool ok = true;
    const QStringList only = application.arguments().mid(1);
    auto wanted = [&only](const char* name) { return only.isEmpty() || only.contains(name); };
    if (wanted("refresh"))
        ok &= refreshFullScreen(app, home.path());
    if (wanted("release"))
        ok &= releaseBeforeALongLastLine(app, home.path());
    if (wanted("longline"))
        ok &= keyAtTheEndOfALongLine(app, home.path());
    if (wanted("largefile"))
        ok &= keyAtTheEndOfALargeFile(app, home.path());
    if (wanted("recovery"))
        ok &= recoveryCostOfAKey(app, home.path());
    for (CKeltoDoc* document : app.documents().documents())
        document->SetModifiedFlag(false);
    app.documents().CloseAllDocuments();
    app.ExitInstance();
    return ok ? 0 : 1;
}
