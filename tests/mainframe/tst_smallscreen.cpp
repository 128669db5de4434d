/*
 * Runs the program on a simulated screen of 640 by 512 and checks that its main window and its
 * modal dialogs stay within it. main describes that screen in a JSON file and names the file to
 * Qt's offscreen platform before the application object exists. Each dialog test queues a zero
 * timer and then opens the dialog, so the measuring happens inside the dialog's own event loop.
 * The timer closes the dialog again, which lets the test go on to its checks.
 */
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "editor/EditingCommandsDialogs.h"
#include "mainframe/CMainFrame.h"
#include "platform/UserDialogs.h"

namespace {

// A screen as small as 1280 x 1024 pixels scaled by two.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 512;

QRect area(const QWidget& window) {
    return window.screen()->availableGeometry();
}

// Runs the dialog through the program's real dialogs and reports where it showed.
QRect shownFrame(const std::function<void()>& open) {
    // Stays null if no modal dialog was up when the timer fired, so callers check isNull() before
    // they compare areas.
    QRect frame;
    // Queued before open(), because open() blocks while the dialog runs; the shot is delivered by
    // the dialog's event loop.
    QTimer::singleShot(0, [&frame] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        frame = dialog->frameGeometry();
        // Ends the modal loop so that open() can return. The frame has to be read first, while the
        // dialog is still showing.
        dialog->close();
    });
    open();
    return frame;
}

} // namespace

// The main window and the dialogs on a screen smaller than the program's bars and dialogs
// would take at their natural sizes.
class TestSmallScreen : public QObject {
    Q_OBJECT

private slots:
    void init() { TestSupport::clearProfile(); }

    // Guards the other tests: if the platform ignored the screen file, they could pass on a larger
    // screen and prove nothing.
    void theScreenIsSmall() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(screen.size(), QSize(kScreenWidth, kScreenHeight));
    }

    void theFirstWindowFitsWithItsStatusBar() {
        TestSupport::StartedApp started;
        CMainFrame& frame = started.frame();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY2(area(frame).contains(frame.frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(frame.frameGeometry().x())
                                .arg(frame.frameGeometry().y())
                                .arg(frame.frameGeometry().width())
                                .arg(frame.frameGeometry().height())));
        QVERIFY(frame.statusBar()->isVisible());
        // The status bar's geometry is relative to the main window, so it is held against rect()
        // and not against the screen.
        QVERIFY(frame.rect().contains(frame.statusBar()->geometry()));
        QVERIFY(frame.findBox()->isVisible());
    }

    void aDialogLargerThanTheScreenFitsIt() {
        TestSupport::StartedApp started;
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* large = new QWidget;
        // Exceeds the screen both ways, 900 against 640 and 700 against 512, so the dialog cannot
        // fit at the minimum size its layout asks for.
        large->setMinimumSize(900, 700);
        layout->addWidget(large);
        const QRect frame = shownFrame([&dialog] { UserDialogs::current().run(dialog); });
        QVERIFY(!frame.isNull());
        QVERIFY(area(dialog).contains(frame));
    }

    // A path wider than the screen: the sheet stays on it, the path cut in the middle.
    void propertiesOfAFileDeepInFoldersFitTheScreen() {
        TestSupport::StartedApp started;
        QTemporaryDir dir;
        const QString folder = QDir(dir.path())
                                   .filePath("projects/kelto-examples/dos-programs/sixteen-bit/"
                                             "hello-world-with-a-long-name/source-files");
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath("hello_world_program.asm");
        QVERIFY(TestSupport::writeFile(path, "NOP\r\n"));
        QVERIFY(started.app().documents().OpenDocumentFile(path));
        QString shown;
        QString tip;
        // Queued ahead of the timer in shownFrame, so the box is read before that one closes the
        // sheet.
        QTimer::singleShot(0, [&] {
            if (auto* box = QApplication::activeModalWidget()->findChild<QLineEdit*>(
                    CPropsGen::Control::FileName)) {
                shown = box->text();
                tip = box->toolTip();
            }
        });
        const QRect frame =
            shownFrame([] { TestSupport::currentApp()->router().execute(Cmd::ViewProperties); });
        QVERIFY(!frame.isNull());
        // The sheet is gone by now, so the screen is taken from the main window.
        QVERIFY(area(started.frame()).contains(frame));
        const QString native = QDir::toNativeSeparators(path);
        QCOMPARE(tip, native);
        QVERIFY(shown.startsWith(native.left(8)));
        QVERIFY(shown.endsWith("hello_world_program.asm"));
        QVERIFY(shown.contains(QChar(0x2026)));
    }
};

int main(int argc, char** argv) {
    TestSupport::prepareEnvironment();
    // Deletes its folder when main returns, so it has to outlive the application's start, when the
    // platform reads the file.
    QTemporaryDir configuration;
    const QString file = QDir(configuration.path()).filePath("screens.json");
    TestSupport::writeFile(file, QString(R"({"screens": [{"name": "small", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                                     .arg(kScreenWidth)
                                     .arg(kScreenHeight)
                                     .toUtf8());
    // Has to be set before the application is constructed, since Qt picks and loads its platform
    // plugin there.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
    KeltoApplication app(argc, argv);
    TestSupport::recordInstallFolder();
    TestSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreen.moc"
