/*
 * Starts the application inside each test and checks what its main frame shows and does: caption,
 * bars, panes, menus, drops and child windows. Commands go in through the router, a menu action or
 * a synthetic event, and the result is read back from the widgets, the router's state, the
 * document manager or the profile. The profile is emptied before each test and carries the bar
 * layout from one start to the next, so the tests that check restoring start the application more
 * than once. A started application lasts until its scope ends, and the static helpers work only
 * while one is running.
 */
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"

// The main frame: its placement, bars and panes, the toolbar toggles and their layout in the
// profile, the delete-registry request and the popup of the empty client area.
class TestMainFrame : public QObject {
    Q_OBJECT

    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    // Passes back the router's result, so QVERIFY(run(...)) also fails when the command was not
    // carried out.
    static bool run(int command) { return app().router().execute(command); }
    static CommandRouter::State state(int command) { return app().router().state(command); }

    // Reads the command ids from the actions' data, in bar order, with 0 for a separator. A bar
    // holding 32806, a separator and 32785 gives {32806, 0, 32785}, so a comparison checks the
    // grouping as well as the order.
    static QList<int> buttons(QToolBar* bar) {
        QList<int> ids;
        for (QAction* action : bar->actions())
            ids << (action->isSeparator() ? 0 : action->data().toInt());
        return ids;
    }

private slots:
    // Qt Test calls this before each test function and again for each data row. Without it a
    // layout stored by one test would hide bars in the next, and the checks that nothing is stored
    // yet would fail.
    void init() { TestSupport::clearProfile(); }

    void windowSitsThirtyPixelsInFromEachEdge() {
        TestSupport::StartedApp started;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect window = started.frame().geometry();
        // The corner moves in by 30 and the size shrinks by 60, 30 for each side: an available
        // area of 1920 x 1080 at (0, 0) gives a window of 1860 x 1020 at (30, 30). The available
        // area leaves out panels and docks, so its corner need not be (0, 0).
        QCOMPARE(window.topLeft(), screen.topLeft() + QPoint(30, 30));
        QCOMPARE(window.size(), screen.size() - QSize(60, 60));
        // windowTitle() returns the raw text with Qt's [*] placeholder still in it. Whether a mark
        // is drawn there depends on isWindowModified(), which is why the two are checked apart.
        QCOMPARE(started.frame().windowTitle(), QString("vkelto[*]"));
        QVERIFY(!started.frame().isWindowModified());
        QVERIFY(started.frame().isVisible());
    }

    // A maximised child adds its caption, in a frame shown before it or after it; the frame's
    // mark follows the active document.
    void titleShowsTheActiveChildAndItsModifiedMark_data() {
        // The rows cover the four pairings of an opened or a new document with a frame shown
        // before or after the child exists.
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("shownFirst");
        QTest::newRow("new, frame shown later") << false << false;
        QTest::newRow("new, frame shown first") << false << true;
        QTest::newRow("file, frame shown first") << true << true;
        QTest::newRow("file, frame shown later, as at start") << true << false;
    }
    void titleShowsTheActiveChildAndItsModifiedMark() {
        QFETCH(bool, file);
        QFETCH(bool, shownFirst);
        TestSupport::StartedApp started;
        if (shownFirst) {
            started.frame().show();
            QVERIFY(QTest::qWaitForWindowExposed(&started.frame()));
        }
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("shown.asm");
        QVERIFY(TestSupport::writeFile(path, "nop\r\n"));
        // An opened file is captioned with its full path and the first new document with kelto1,
        // which the expected title below relies on.
        CKeltoDoc* document = file ? started.app().documents().OpenDocumentFile(path)
                                   : started.app().documents().OnFileNew();
        QVERIFY(document);
        if (!shownFirst) {
            started.frame().show();
            QVERIFY(QTest::qWaitForWindowExposed(&started.frame()));
        }
        // Polled, as the caption need not be up to date until events have run. Only the raw title
        // is compared here, so the placeholder stays in the expected text.
        QTRY_COMPARE(started.frame().windowTitle(),
                     QString("vkelto[*] - [%1]").arg(file ? path : QString("kelto1")));
        // Changing the text through the view makes the document modified, and the frame's mark has
        // to follow without a further command.
        document->view()->ReplaceSel("mov ax, bx");
        QTRY_VERIFY(started.frame().isWindowModified());
    }

    // Closing the active one of several maximised windows: the next comes to the front
    // maximised, and the caption names it.
    void closingAMaximisedWindowMaximisesTheNext_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+W") << "Ctrl+W";
        QTest::newRow("File > Close") << "menu";
        QTest::newRow("close box") << "close box";
    }
    void closingAMaximisedWindowMaximisesTheNext() {
        QFETCH(QString, way);
        TestSupport::StartedApp started;
        CMainFrame& frame = started.frame();
        for (int i = 0; i < 3; ++i)
            QVERIFY(run(Cmd::FileNew));
        // The documents are numbered in order of creation, so with three of them the active one is
        // kelto3 and the one expected to follow it is kelto2.
        QMdiSubWindow* closing = frame.mdiClient()->activeSubWindow();
        QVERIFY(closing && closing->isMaximized());
        QCOMPARE(closing->windowTitle(), QString("kelto3"));
        // Qt matches a shortcut only in the active window, so Ctrl+W would go unnoticed if the
        // frame had not been activated first.
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        if (way == "Ctrl+W") {
            QTest::keyClick(app().documents().activeView(), Qt::Key_W, Qt::ControlModifier);
        } else if (way == "menu") {
            QMenu* file = frame.findChild<QMenu*>("menu129_0");
            QVERIFY(file);
            file->popup(frame.mapToGlobal(QPoint(10, 10)));
            // trigger() does nothing on a disabled action, so the test waits, with the menu open,
            // until File > Close is enabled. The check after it makes sure the action really is in
            // this menu.
            QTRY_VERIFY(frame.action(Cmd::FileClose)->isEnabled());
            QVERIFY(file->actions().contains(frame.action(Cmd::FileClose)));
            frame.action(Cmd::FileClose)->trigger();
            file->close();
        } else {
            closing->close();
        }
        // Counted without waiting: whichever way was used, the document must be gone from the
        // manager by the time the call returns.
        QCOMPARE(app().documents().documents().size(), 2);
        QMdiSubWindow* next = frame.mdiClient()->activeSubWindow();
        QVERIFY(next);
        QCOMPARE(next->windowTitle(), QString("kelto2"));
        QVERIFY(next->isMaximized());
        QCOMPARE(app().documents().activeDocument()->GetTitle(), QString("kelto2"));
        QTRY_COMPARE(frame.windowTitle(), QString("vkelto[*] - [kelto2]"));
    }

    // After Tile the windows are not maximised, and closing one leaves the others as they are.
    void closingATiledWindowKeepsTheOthersTiled() {
        TestSupport::StartedApp started;
        CMainFrame& frame = started.frame();
        for (int i = 0; i < 3; ++i)
            QVERIFY(run(Cmd::FileNew));
        QVERIFY(run(Cmd::Tile));
        // Tile has taken the windows out of the maximised state. The window that becomes active
        // after the close must not be maximised, as it would be if the one closed had been.
        QVERIFY(run(Cmd::FileClose));
        for (QMdiSubWindow* window : frame.mdiClient()->subWindowList())
            QVERIFY(!window->isMaximized());
        QVERIFY(frame.mdiClient()->activeSubWindow());
    }

    void statusBarStartsAtLineOneUnmodified() {
        TestSupport::StartedApp started;
        // Only the caret pane is waited for; the other panes are read once it has its text.
        QTRY_COMPARE(started.frame().statusPane(Cmd::CaretPane)->text(), QString("Line 1, Col 1"));
        QCOMPARE(started.frame().statusPane(Cmd::ModifiedPane)->text(), QString("UNM"));
        QCOMPARE(started.frame().statusBar()->currentMessage(), QString("For Help, press F1"));
        // Only the presence of these two panes is checked, since their text depends on the lock
        // keys of the keyboard in use.
        QVERIFY(started.frame().statusPane(Cmd::CapsLockPane));
        QVERIFY(started.frame().statusPane(Cmd::NumLockPane));
    }

    void toolbarsHoldTheirButtons() {
        TestSupport::StartedApp started;
        CMainFrame& frame = started.frame();
        QCOMPARE(buttons(frame.toolBar(CMainFrame::ButtonBarId)),
                 QList<int>({57600, 57601, 57603, 32774, 0,     57635, 57634, 57637, 0,
                             57607, 57609, 0,     57643, 57644, 0,     32806, 0,     32785,
                             32784, 32786, 32795, 0,     32777, 0,     57664, 57669}));
        QCOMPARE(buttons(frame.toolBar(CMainFrame::InsertBarId)),
                 QList<int>({32813, 32854, 32862}));
        // Of the Find bar only the first id and the last two are fixed. mid(size - 2) takes the
        // last two, so buttons may be added between them without breaking the test.
        const QList<int> find = buttons(frame.toolBar(CMainFrame::FindBarId));
        QCOMPARE(find.first(), 32853);
        QCOMPARE(find.mid(find.size() - 2), QList<int>({32830, 57636}));
        QCOMPARE(frame.findBox()->parentWidget(), frame.toolBar(CMainFrame::FindBarId));
        QCOMPARE(frame.tree()->parentWidget(), frame.toolBar(CMainFrame::TreeBarId));
        QVERIFY(buttons(frame.toolBar(CMainFrame::TreeBarId)).contains(32843));
        QCOMPARE(frame.toolBarArea(frame.toolBar(CMainFrame::ButtonBarId)), Qt::TopToolBarArea);
        QCOMPARE(frame.toolBarArea(frame.toolBar(CMainFrame::FindBarId)), Qt::TopToolBarArea);
        QCOMPARE(frame.toolBarArea(frame.toolBar(CMainFrame::InsertBarId)), Qt::TopToolBarArea);
        QCOMPARE(frame.toolBarArea(frame.toolBar(CMainFrame::TreeBarId)), Qt::LeftToolBarArea);
        // Find and Insert may be docked only at the top or bottom and the tree only at the sides,
        // while the button bar may go to any edge.
        QCOMPARE(frame.toolBar(CMainFrame::FindBarId)->allowedAreas(),
                 Qt::TopToolBarArea | Qt::BottomToolBarArea);
        QCOMPARE(frame.toolBar(CMainFrame::InsertBarId)->allowedAreas(),
                 Qt::TopToolBarArea | Qt::BottomToolBarArea);
        QCOMPARE(frame.toolBar(CMainFrame::TreeBarId)->allowedAreas(),
                 Qt::LeftToolBarArea | Qt::RightToolBarArea);
        QCOMPARE(frame.toolBar(CMainFrame::ButtonBarId)->allowedAreas(), Qt::AllToolBarAreas);
        // Placeholders and the picture have no handler.
        QVERIFY(!state(Cmd::TreePicture).enabled);
        QVERIFY(!state(Cmd::FindBoxPlaceholder).enabled);
    }

    // In a window too narrow for every bar at its full width, the find box narrows and stays
    // on its bar instead of going behind the bar's extension button.
    void theFindBoxStaysInReachAt800PixelsWide() {
        TestSupport::StartedApp started;
        CMainFrame& frame = started.frame();
        // Only the width changes. It is waited for below, because the window system may apply a
        // resize later.
        frame.resize(800, frame.height());
        QToolBar* bar = frame.toolBar(CMainFrame::FindBarId);
        QComboBox* box = frame.findBox();
        QTRY_COMPARE(frame.width(), 800);
        QTRY_VERIFY(box->isVisible());
        // A widget's geometry is in its parent's coordinates, so the box is compared with the
        // bar's own rectangle, and the bar with the frame's. A box pushed behind the extension
        // button would fail here or at the visibility check.
        QVERIFY(bar->rect().contains(box->geometry()));
        QVERIFY(frame.rect().contains(bar->geometry()));
        QVERIFY(box->width() >= box->minimumSizeHint().width());
        // With room to spare it has its full width again.
        frame.resize(1600, frame.height());
        // Narrowing must not be permanent: once there is room the box goes back to its preferred
        // width, not just to something above the minimum.
        QTRY_COMPARE(box->width(), box->sizeHint().width());
    }

    void toolbarTogglesShowAndHideWithCheckMarks_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("bar");
        // The enumerators are cast to int because QFETCH needs exactly the type the column was
        // declared with.
        QTest::newRow("Find") << int(Cmd::ToggleFindBar) << int(CMainFrame::FindBarId);
        QTest::newRow("Insert") << int(Cmd::ToggleInsertBar) << int(CMainFrame::InsertBarId);
        QTest::newRow("Tree") << int(Cmd::ToggleTreeBar) << int(CMainFrame::TreeBarId);
        QTest::newRow("Button") << int(Cmd::ToggleButtonBar) << int(CMainFrame::ButtonBarId);
        QTest::newRow("Status") << int(Cmd::ToggleStatusBar) << int(CMainFrame::StatusBarId);
    }
    void toolbarTogglesShowAndHideWithCheckMarks() {
        QFETCH(int, command);
        QFETCH(int, bar);
        TestSupport::StartedApp started;
        // The status bar is not a QToolBar and has its own accessor. The cast gives both branches
        // the common type QWidget*, without which the conditional would not compile.
        QWidget* widget = bar == CMainFrame::StatusBarId
                              ? static_cast<QWidget*>(started.frame().statusBar())
                              : started.frame().toolBar(bar);
        QVERIFY(widget->isVisible());
        QVERIFY(state(command).checked);
        QVERIFY(run(command));
        QVERIFY(!widget->isVisible());
        QVERIFY(!state(command).checked);
        // The command must stay enabled while its bar is hidden, or the bar could not be brought
        // back.
        QVERIFY(state(command).enabled);
        QVERIFY(run(command));
        QVERIFY(widget->isVisible());
        QVERIFY(state(command).checked);
    }

    void hidingTheTreeKeepsItsContent() {
        TestSupport::StartedApp started;
        QVERIFY(run(Cmd::FileNew));
        QTreeWidget* tree = started.frame().tree();
        const int items = tree->topLevelItemCount();
        QVERIFY(run(Cmd::ToggleTreeBar));
        QVERIFY(run(Cmd::ToggleTreeBar));
        // The same tree widget must still be there after hiding and showing; a rebuilt one could
        // have the same number of items and yet have lost what the user had expanded or selected.
        QCOMPARE(started.frame().tree(), tree);
        QCOMPARE(tree->topLevelItemCount(), items);
    }

    void layoutIsSavedEvenWhenClosingIsCancelled() {
        {
            TestSupport::StartedApp started;
            ScriptedDialogs dialogs;
            QVERIFY(run(Cmd::FileNew));
            CKeltoView* view = app().documents().activeView();
            // The unsaved change makes closing ask a question, and the scripted Cancel then makes
            // close() return false.
            view->ReplaceSel("nop");
            QVERIFY(run(Cmd::ToggleFindBar));
            QVERIFY(run(Cmd::ToggleTreeBar));
            dialogs.answer(UserDialogs::Answer::Cancel);
            QVERIFY(!started.frame().close());
            QVERIFY(started.frame().isVisible());
            QCOMPARE(app().documents().documents().size(), 1);
            // Checked while the first application is still running, so the layout can only have
            // been stored by the cancelled close and not by a later shutdown.
            QVERIFY(!Profile::GetProfileBinary(ProfileKeys::kToolbarState, "Layout").isEmpty());
        }
        // The first application has ended with its scope, so this one takes its layout from the
        // profile. The Insert bar was not toggled and must still be visible.
        TestSupport::StartedApp again;
        QVERIFY(!again.frame().toolBar(CMainFrame::FindBarId)->isVisible());
        QVERIFY(!again.frame().toolBar(CMainFrame::TreeBarId)->isVisible());
        QVERIFY(again.frame().toolBar(CMainFrame::InsertBarId)->isVisible());
        QVERIFY(!state(Cmd::ToggleFindBar).checked);
    }

    // View > Status Bar off stays off at the next start, as the toolbars do.
    void theStatusBarIsPartOfTheLayout() {
        {
            TestSupport::StartedApp started;
            QMenu* view = started.frame().findChild<QMenu*>("menu128_1");
            QVERIFY(view);
            QAction* toggle = started.frame().action(Cmd::ToggleStatusBar);
            view->popup(started.frame().mapToGlobal(QPoint(10, 10)));
            // The menu is opened as a user would, and the action must be enabled and checked
            // before it is triggered, since trigger() has no effect on a disabled one.
            QTRY_VERIFY(toggle->isEnabled() && toggle->isChecked());
            QVERIFY(view->actions().contains(toggle));
            toggle->trigger();
            view->close();
            // isHidden() tells whether the bar itself was hidden, whatever the state of its
            // parent; isVisible() would also be false in a frame that is not shown.
            QVERIFY(started.frame().statusBar()->isHidden());
            QVERIFY(started.frame().close());
        }
        {
            TestSupport::StartedApp again;
            QVERIFY(!again.frame().statusBar()->isVisible());
            QVERIFY(!state(Cmd::ToggleStatusBar).checked);
            QVERIFY(again.frame().toolBar(CMainFrame::ButtonBarId)->isVisible());
            // The way back is stored with the save command instead of by closing the frame, so
            // both ways of saving are tried with the status bar.
            QVERIFY(run(Cmd::ToggleStatusBar));
            QVERIFY(run(Cmd::SaveToolbarSettings));
        }
        TestSupport::StartedApp shownAgain;
        QVERIFY(shownAgain.frame().statusBar()->isVisible());
    }

    void saveToolbarSettingsStoresTheLayout() {
        {
            TestSupport::StartedApp started;
            // Starting the application must not store a layout by itself; otherwise the check
            // after the save command would prove nothing.
            QVERIFY(Profile::GetProfileBinary(ProfileKeys::kToolbarState, "Layout").isEmpty());
            QVERIFY(run(Cmd::ToggleInsertBar));
            QVERIFY(run(Cmd::SaveToolbarSettings));
            QVERIFY(!Profile::GetProfileBinary(ProfileKeys::kToolbarState, "Layout").isEmpty());
        }
        TestSupport::StartedApp again;
        QVERIFY(!again.frame().toolBar(CMainFrame::InsertBarId)->isVisible());
        QVERIFY(again.frame().toolBar(CMainFrame::FindBarId)->isVisible());
    }

    void deleteRegistryAsksAndOnlySetsTheFlag() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // A value to look for later: it must still be 8 after OK, which shows that agreeing sets
        // the flag and deletes nothing yet.
        ProfileKeys::tabstops.write(8);
        dialogs.answer(UserDialogs::Answer::Cancel);
        QVERIFY(run(Cmd::DeleteRegistry));
        QVERIFY(!app().state().deleteProfileOnExit);
        QCOMPARE(dialogs.messages.size(), 1);
        const UserDialogs::Message asked = dialogs.messages.first();
        QCOMPARE(asked.text, QString("By pressing the OK button, VKELTO will delete the\n"
                                     "Registry key for VKELTO when you exit VKELTO"));
        QCOMPARE(asked.icon, UserDialogs::Icon::Warning);
        QCOMPARE(asked.buttons, UserDialogs::Buttons::OkCancel);
        dialogs.answer(UserDialogs::Answer::Ok);
        QVERIFY(run(Cmd::DeleteRegistry));
        QVERIFY(app().state().deleteProfileOnExit);
        QCOMPARE(ProfileKeys::tabstops.read(), 8);
        // Once set, the flag stays set.
        dialogs.answer(UserDialogs::Answer::Cancel);
        QVERIFY(run(Cmd::DeleteRegistry));
        QVERIFY(app().state().deleteProfileOnExit);
        // Cleared by hand, as answering Cancel does not do it, so that the flag is not set when
        // the application ends with this test.
        app().state().deleteProfileOnExit = false;
    }

    void rightClickOnTheEmptyAreaShowsTheMdiClientPopup() {
        TestSupport::StartedApp started;
        // QMdiArea is a scroll area, so mouse events on its empty part arrive at the viewport, and
        // the click position is in the viewport's coordinates.
        QWidget* area = started.frame().mdiClient()->viewport();
        const QPoint at(40, 50);
        QTest::mouseClick(area, Qt::RightButton, {}, at);
        QTRY_VERIFY(QApplication::activePopupWidget());
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QCOMPARE(popup->objectName(), QString("popup4"));
        QCOMPARE(popup->title(), QString("MDIClient"));
        QCOMPARE(popup->pos(), area->mapToGlobal(at));
        QVERIFY(popup->actions().contains(started.frame().action(Cmd::FileNew)));
        QVERIFY(started.frame().action(Cmd::FileNew)->isEnabled());
        // An open popup takes the mouse input, so it has to be gone before the left click is
        // tried.
        popup->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // A left click shows nothing.
        QTest::mouseClick(area, Qt::LeftButton, {}, at);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void droppedFilesAreOpened() {
        TestSupport::StartedApp started;
        QTemporaryDir dir;
        QStringList files;
        for (const char* name : {"one.asm", "two.inc"}) {
            // The file is closed, and its text written out, when out goes out of scope at the end
            // of each pass, well before the drop.
            QFile out(dir.filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("nop\r\n");
            files << out.fileName();
        }
        QMimeData data;
        // Two local files and one web address: the drop must be accepted all the same, and only
        // the two files opened, in the order they were given.
        data.setUrls({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1]),
                      QUrl("https://example.org/three.asm")});
        const QPointF at(100, 100);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        // sendEvent() delivers at once, so the result can be read on the next line. The events
        // only point to data, which must outlive both.
        QApplication::sendEvent(&started.frame(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&started.frame(), &drop);
        QStringList open;
        for (CKeltoDoc* document : app().documents().documents())
            open << document->GetPathName();
        QCOMPARE(open, files);
        // With documents open the frame uses menu 129, so the drop must have switched the menu
        // too.
        QCOMPARE(started.frame().currentMenuId(), 129);
    }

    void windowCommandsArrangeTheChildren() {
        TestSupport::StartedApp started;
        QVERIFY(run(Cmd::FileNew));
        QVERIFY(run(Cmd::FileNew));
        QVERIFY(run(Cmd::Tile));
        // This copy of the list is used again after Cascade; the commands move the windows but do
        // not replace them.
        const QList<QMdiSubWindow*> windows = started.frame().mdiClient()->subWindowList();
        QCOMPARE(windows.size(), 2);
        QVERIFY(!windows[0]->isMaximized());
        // Tiled windows must not overlap and cascaded ones must, so the same two rectangles tell
        // the arrangements apart.
        QVERIFY(!windows[0]->geometry().intersects(windows[1]->geometry()));
        QVERIFY(run(Cmd::Cascade));
        QVERIFY(windows[0]->geometry().intersects(windows[1]->geometry()));
        QVERIFY(run(Cmd::ArrangeIcons));
        // The panes commands have nothing to switch between.
        QVERIFY(run(Cmd::NextPane));
        QVERIFY(run(Cmd::PreviousPane));
        QCOMPARE(started.frame().mdiClient()->subWindowList().size(), 2);
    }
};

// The class is declared in a .cpp file, so the meta-object code that Q_OBJECT calls for is
// included from the .moc file at the end, after the class.
VKELTO_TEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
