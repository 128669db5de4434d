#include <QClipboard>
#include <QtTest>

#include "PrivateXServer.h"
#include "RunningApp.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"

namespace {

constexpr quint32 kBlue = 0xFF0000; // instructions: bright blue
constexpr quint32 kRed = 0x0000FF;  // comments: bright red
const QString kHeldText = QStringLiteral("text another program offers to a middle click");

} // namespace

// Colouring works on positions: what the user selected elsewhere, which the X server keeps
// as the PRIMARY selection, stays what a middle click pastes while the program colours.
class TestPrimarySelection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void colouringLeavesThePrimarySelection();

private:
    std::unique_ptr<RunningApp> m_run;
};

void TestPrimarySelection::init() {
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("this platform has no selection besides the clipboard");
    m_run = std::make_unique<RunningApp>();
    QVERIFY(m_run->started);
    m_run->app->state().formattingEnabled = true;
    m_run->app->state().categoryColorIndex = {1, 2, 4, 5, 3};
    ProfileKeys::colorcase.write(1);
}

void TestPrimarySelection::cleanup() {
    m_run.reset();
}

void TestPrimarySelection::colouringLeavesThePrimarySelection() {
    CKeltoView* view = m_run->newView("NOP\r\nMOV AX,BX ; hello\r\nINT 21");
    CMainFrame* frame = m_run->app->mainFrame();
    frame->show();
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(kHeldText, QClipboard::Selection);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), kHeldText);

    // Typing colours the caret's line at every key release; End and F5 colour as well.
    view->SetSel(view->LineIndex(2), view->LineIndex(2));
    QTest::keyClicks(view, "mov cx,dx ;x ");
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_F5);
    QCOMPARE(view->CharColor(view->LineIndex(1)), kBlue);
    QCOMPARE(view->CharColor(view->LineIndex(1) + 12), kRed);
    QCOMPARE(view->CharColor(view->LineIndex(2)), kBlue);

    QCOMPARE(clipboard->text(QClipboard::Selection), kHeldText);
    int start = 0;
    int end = 0;
    view->GetSel(start, end);
    QCOMPARE(start, end);
}

int main(int argc, char** argv) {
    TestSupport::prepareEnvironment();
    TestSupport::usePrivateXServer();
    KeltoApplication app(argc, argv);
    TestSupport::recordInstallFolder();
    TestPrimarySelection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_primaryselection.moc"
