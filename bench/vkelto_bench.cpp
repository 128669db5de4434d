// Start-up, open, memory and key-press figures of the program, one line per figure, against
// the targets of a two-core machine. Run through bench/run.sh; with the argument "workspace"
// it measures a start-up that reopens a workspace of 80 files instead.
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "BenchSupport.h"
#include "KeyTiming.h"
#include "app/CKeltoApp.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/EditorAccessible.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceLoader.h"

using namespace BenchSupport;

namespace {

constexpr int kKeyPresses = 25;
constexpr int kWorkspaceFiles = 80;
constexpr qsizetype kWorkspaceFileBytes = 20 * 1024;
// Beyond the text itself the load may hold no more than this share of the resident memory.
constexpr double kPeakOverResident = 1.10;

// Opens the file and waits for the first paint of its view; returns the milliseconds taken.
double openAndPaint(CKeltoApp& app, const QString& path, CKeltoView*& view) {
    QElapsedTimer timer;
    timer.start();
    CKeltoDoc* document = app.documents().OpenDocumentFile(path);
    if (!document)
        return -1;
    view = document->view();
    PaintWatch watch(view->viewport());
    watch.waitForPaint();
    return msSince(timer);
}

void closeAll(CKeltoApp& app) {
    for (CKeltoDoc* document : app.documents().documents())
        document->SetModifiedFlag(false);
    app.documents().CloseAllDocuments();
}

// An 80-file workspace, remembered as the last one so that start-up reopens it.
bool makeWorkspace(const BenchHome& home) {
    AppState record;
    record.workspace.marker = WorkspaceRecord::kOpenMarker;
    for (int i = 0; i < kWorkspaceFiles; ++i) {
        const QString path = home.filePath(QString("file%1.asm").arg(i));
        if (!writeSource(path, kWorkspaceFileBytes) ||
            !WorkspaceFile::AppendWorkspaceEntry(record, path.toLocal8Bit()).isEmpty())
            return false;
    }
    const QString workspace = home.filePath("big.klw");
    if (!WorkspaceFile::CreateWorkspaceFile(record, workspace).isEmpty())
        return false;
    ProfileKeys::loadws.write(1);
    ProfileKeys::lastws.write(workspace);
    return true;
}

int workspaceStartUp(int argc, char* argv[]) {
    BenchHome home;
    if (!makeWorkspace(home))
        return 2;
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication application(argc, argv);
    ProfileKeys::fullpath.write(QCoreApplication::applicationDirPath());
    CKeltoApp app;
    if (!app.InitInstance({}))
        return 2;
    QSignalSpy finished(app.workspaceLoader(), &WorkspaceLoader::finished);
    if (!PaintWatch(app.mainFrame()).waitForPaint())
        return 2;
    bool ok = figure("start-up, 80-file workspace, to first paint", msSince(sinceStart), "ms", 150);
    if (app.workspaceLoader()->loading() && !finished.wait(60000))
        return 2;
    note("start-up, 80-file workspace, all files open", msSince(sinceStart), "ms");
    ok &= app.documents().documents().size() == kWorkspaceFiles;
    closeAll(app);
    app.ExitInstance();
    return ok ? 0 : 1;
}

// Hears every change and caret move, as a screen reader does, and asks what one asks after
// each: the caret's offset, its line and the length of the text.
class ScreenReader : public EditorChangeAnnouncer {
public:
    explicit ScreenReader(CKeltoView& view)
        : EditorChangeAnnouncer(view), m_text(QAccessible::queryAccessibleInterface(&view)) {}

    int answers = 0;

protected:
    bool listening() const override { return true; }

    void announce(QAccessibleEvent& event) override {
        QAccessibleTextInterface* text = m_text ? m_text->textInterface() : nullptr;
        if (!text || event.type() != QAccessible::TextCaretMoved)
            return;
        int start = 0;
        int end = 0;
        const int caret = text->cursorPosition();
        answers += text->textAtOffset(caret, QAccessible::LineBoundary, &start, &end).size() > 0 &&
                   text->characterCount() >= caret;
    }

private:
    QAccessibleInterface* m_text;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && QByteArray(argv[1]) == "workspace")
        return workspaceStartUp(argc, argv);
    QElapsedTimer sinceStart;
    sinceStart.start();
    BenchHome home;
    QApplication application(argc, argv);
    ProfileKeys::fullpath.write(QCoreApplication::applicationDirPath());

    CKeltoApp app;
    if (!app.InitInstance({}))
        return 2;
    if (!PaintWatch(app.mainFrame()).waitForPaint())
        return 2;
    bool ok = figure("start-up to first paint", msSince(sinceStart), "ms", 200);

    const struct {
        const char* label;
        qsizetype bytes;
    } files[] = {{"1 MB", 1LL << 20}, {"45 MB", 45LL << 20}};
    for (const auto& file : files) {
        const QString path = home.filePath(QString("%1.asm").arg(file.bytes));
        if (!writeSource(path, file.bytes))
            return 2;
        CKeltoView* view = nullptr;
        const double openMs = openAndPaint(app, path, view);
        if (!view)
            return 2;
        ok &= figure(QByteArray("open and first paint, ") + file.label, openMs, "ms", 1000);
        if (file.bytes > (1LL << 20)) {
            const double resident = double(ProcessStatus::kilobytes("VmRSS"));
            const double peak = double(ProcessStatus::kilobytes("VmHWM"));
            note("resident memory after 45 MB (VmRSS)", resident / 1024.0, "MB");
            note("peak memory after 45 MB (VmHWM)", peak / 1024.0, "MB");
            ok &= figure("peak over resident memory after 45 MB", peak / resident, "ratio",
                         kPeakOverResident);
        }
        ok &= figure(QByteArray("key to repaint at end of ") + file.label,
                     keyAtTheEnd(view, kKeyPresses), "ms", 2);
    }
    {
        CKeltoView* view = app.documents().activeView();
        ScreenReader reader(*view);
        ok &= figure("same, with a screen reader", keyAtTheEnd(view, kKeyPresses), "ms", 2);
        if (reader.answers == 0)
            return 2;
    }
    closeAll(app);
    app.ExitInstance();
    return ok ? 0 : 1;
}
