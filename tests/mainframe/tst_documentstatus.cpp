/*
 * Drives a running application through its real main frame and reads back what a user would see:
 * status pane texts, Window menu entries and the rows of the More Windows dialog. A test makes or
 * opens documents, sends keys, commands or menu actions, then compares. Pane texts follow a change
 * through the event loop, so the first check after a change polls with QTRY_COMPARE and its
 * neighbours are then compared directly. Dialog answers are scripted before the action that opens
 * the dialog, since that call returns after the dialog has closed.
 */
#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <memory>

#include "../editor/RunningApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CChildFrame.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/WindowMenu.h"

// What the status bar tells of the active document (typing mode, lines, selection, line ends
// and encoding) and the Window menu's list of the open windows, through the real frame, its
// panes, its menu and the More Windows dialog.
class TestDocumentStatus : public QObject {
    Q_OBJECT

    std::unique_ptr<RunningApp> m_run;
    std::unique_ptr<QTemporaryDir> m_dir;

    CKeltoApp& app() { return *m_run->app; }
    CMainFrame& frame() { return *app().mainFrame(); }
    CMdiClient& area() { return *frame().mdiClient(); }
    QString pane(int id) { return frame().statusPane(id)->text(); }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(m_dir->path()).filePath(name);
        return TestSupport::writeFile(path, bytes) ? path : QString();
    }
    // The window is activated first because a widget gets the keyboard focus once its window is
    // active. A failed check here returns from this helper alone: the calling test runs on, though
    // it is already marked as failed.
    void focus(CKeltoView* view) {
        frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame()));
        view->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == view);
    }
    // The Window menu as it shows when opened: each visible item's text, "*" after the
    // checked one.
    QStringList windowMenuEntries() {
        QMenu* menu = nullptr;
        for (QAction* top : frame().menuBar()->actions())
            if (top->menu()->title() == "&Window")
                menu = top->menu();
        if (!menu)
            return {"no Window menu"};
        // Emitting aboutToShow by hand lets its listeners bring the entries up to date without
        // putting the menu on the screen. An action without data yields id 0 below.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QStringList entries;
        for (QAction* action : menu->actions()) {
            const int id = action->data().toInt();
            if (action->isVisible() &&
                ((id >= Cmd::WindowEntry1 && id <= Cmd::WindowEntry9) || id == Cmd::MoreWindows))
                entries << action->text() + (action->isChecked() ? "*" : "");
        }
        return entries;
    }
    QStringList openWindows(int count) {
        QStringList captions;
        for (int i = 0; i < count; ++i)
            captions << app().documents().OnFileNew()->frame()->windowTitle();
        return captions;
    }

private slots:
    void init() {
        m_run = std::make_unique<RunningApp>();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    // The application goes before the folder, so documents opened from m_dir are gone by the time
    // QTemporaryDir deletes it.
    void cleanup() {
        m_run.reset();
        m_dir.reset();
    }

    void insertKeySwitchesTheInsOvrPane() {
        CKeltoView* view = m_run->newView("mov ax, bx\r\n");
        focus(view);
        QTRY_COMPARE(pane(Cmd::OverwritePane), QString("INS"));
        QTest::keyClick(view, Qt::Key_Insert);
        QTRY_COMPARE(pane(Cmd::OverwritePane), QString("OVR"));
        // Overwriting puts "xy" in place of the "mo" of "mov"; inserting would have given "xymov
        // ax, bx".
        QTest::keyClicks(view, "xy");
        QCOMPARE(view->content(), QByteArray("xyv ax, bx\r\n"));
        QTest::keyClick(view, Qt::Key_Insert);
        QTRY_COMPARE(pane(Cmd::OverwritePane), QString("INS"));
    }

    void lineCountAndSelectionLengthFollowTheText() {
        CKeltoView* view = m_run->newView("a\r\nbc\r\nd");
        focus(view);
        QTRY_COMPARE(pane(Cmd::LineCountPane), QString("3 lines"));
        QCOMPARE(pane(Cmd::SelectionPane), QString());
        QTest::keyClick(view, Qt::Key_End);
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
        QTRY_COMPARE(pane(Cmd::SelectionPane), QString("Sel 3"));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_COMPARE(pane(Cmd::LineCountPane), QString("3 lines"));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_COMPARE(pane(Cmd::LineCountPane), QString("4 lines"));
        QCOMPARE(pane(Cmd::SelectionPane), QString());
        // Without a document the panes say nothing.
        app().documents().activeDocument()->SetModifiedFlag(false);
        QVERIFY(app().router().execute(Cmd::FileClose));
        QTRY_COMPARE(pane(Cmd::LineCountPane), QString());
        QCOMPARE(pane(Cmd::OverwritePane), QString());
        QCOMPARE(pane(Cmd::LineEndPane), QString());
    }

    void lineEndAndEncodingPanes_data() {
        // Qt Test stores a bare literal streamed into a row as a QString, so the bytes need an
        // explicit QByteArray to match their column type.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("lineEnd");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("CR LF, UTF-8") << QByteArray("nop ; \xC3\xA9\r\n") << "CR LF"
                                      << "UTF-8";
        // A file of LF breaks is shown as it will be saved, with CR LF.
        QTest::newRow("LF, marked UTF-8") << QByteArray("\xEF\xBB\xBFnop\nret\n") << "CR LF"
                                          << "UTF-8 BOM";
        // In UTF-8 the byte E9 opens a three-byte sequence, and the quote behind it cannot
        // continue one, so these bytes are not UTF-8.
        QTest::newRow("LF, 8-bit") << QByteArray("db 'caf\xE9'\n") << "CR LF"
                                   << "8-bit";
    }
    void lineEndAndEncodingPanes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, lineEnd);
        QFETCH(QString, encoding);
        QVERIFY(app().documents().OpenDocumentFile(write("shown.asm", bytes)));
        QTRY_COMPARE(pane(Cmd::LineEndPane), lineEnd);
        QCOMPARE(pane(Cmd::EncodingPane), encoding);
        // The choice in the View menu shows at once.
        const int other = lineEnd == "LF" ? Cmd::LineEndCrLf : Cmd::LineEndLf;
        // Since the rows expect CR LF, this switches to LF; the encoding pane must not change with
        // it.
        QVERIFY(app().router().execute(other));
        QTRY_COMPARE(pane(Cmd::LineEndPane), QString(lineEnd == "LF" ? "CR LF" : "LF"));
        QCOMPARE(pane(Cmd::EncodingPane), encoding);
    }

    void windowMenuListsTheWindowsAndActivatesTheChosenOne() {
        const QStringList captions = openWindows(3);
        QCOMPARE(windowMenuEntries(), QStringList({"&1 " + captions[0], "&2 " + captions[1],
                                                   "&3 " + captions[2] + "*"}));
        frame().action(Cmd::WindowEntry1)->trigger();
        QCOMPARE(area().activeSubWindow()->windowTitle(), captions[0]);
        QCOMPARE(windowMenuEntries(), QStringList({"&1 " + captions[0] + "*", "&2 " + captions[1],
                                                   "&3 " + captions[2]}));
        // A window closed leaves the list.
        app().documents().activeDocument()->SetModifiedFlag(false);
        QVERIFY(app().router().execute(Cmd::FileClose));
        QStringList rest = windowMenuEntries();
        // Which window becomes active after the close is not tested here, so the star is taken off
        // before comparing.
        for (QString& entry : rest)
            entry.remove('*');
        QCOMPARE(rest, QStringList({"&1 " + captions[1], "&2 " + captions[2]}));
        QVERIFY(m_run->dialogs->unexpected.isEmpty());
    }

    void moreWindowsListsEveryWindowBeyondTheNinth() {
        const QStringList captions = openWindows(11);
        QStringList expected;
        for (int i = 0; i < WindowMenu::kEntries; ++i)
            expected << QString("&%1 %2").arg(i + 1).arg(captions[i]);
        expected << "&More Windows...";
        // With 11 windows the numbered entries end at the ninth. The active window is the
        // eleventh, so no entry carries a star.
        QCOMPARE(windowMenuEntries(), expected);
        QStringList listed;
        int selectedRow = -1;
        // The handler collects values and leaves the checks for later: QCOMPARE returns without a
        // value on failure, which a lambda returning a result cannot do.
        m_run->dialogs->handleDialog([&](QDialog& dialog) {
            auto* list = control<QListWidget>(dialog, CMoreWindowsDlg::Control::Windows);
            for (int row = 0; row < list->count(); ++row)
                listed << list->item(row)->text();
            selectedRow = list->currentRow();
            // Row 9 is the tenth window, the first one the menu itself does not list.
            list->setCurrentRow(9);
            return press(dialog, CMoreWindowsDlg::Control::Ok);
        });
        QAction* more = frame().action(Cmd::MoreWindows);
        // The action's enabled state is refreshed first, since trigger() does nothing on an action
        // that is set disabled.
        frame().updateActions({more});
        QVERIFY(more->isEnabled());
        more->trigger();
        QCOMPARE(m_run->dialogs->dialogsShown, QStringList({CMoreWindowsDlg::Control::Dialog}));
        QCOMPARE(listed, captions);
        QCOMPARE(selectedRow, 10); // the active window, the last one opened
        QCOMPARE(area().activeSubWindow()->windowTitle(), captions[9]);
        // Cancel leaves the active window as it is.
        m_run->dialogs->handleDialog([](QDialog& dialog) {
            // Row 0 differs from the active window, so a Cancel that applied the chosen row would
            // show.
            control<QListWidget>(dialog, CMoreWindowsDlg::Control::Windows)->setCurrentRow(0);
            return press(dialog, CMoreWindowsDlg::Control::Cancel);
        });
        more->trigger();
        QCOMPARE(area().activeSubWindow()->windowTitle(), captions[9]);
        QVERIFY(m_run->dialogs->unexpected.isEmpty());
    }

    void moreWindowsIsHiddenWithNineWindowsOrFewer() {
        // Nine is the limit: the menu has a numbered entry for each window, so the extra entry is
        // hidden and its command disabled.
        openWindows(9);
        QCOMPARE(windowMenuEntries().size(), 9);
        QVERIFY(!windowMenuEntries().contains("&More Windows..."));
        QVERIFY(!app().router().state(Cmd::MoreWindows).enabled);
    }
};

VKELTO_TEST_MAIN(TestDocumentStatus)
#include "tst_documentstatus.moc"
