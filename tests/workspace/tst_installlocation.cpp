/*
 * Tests the start-up check that compares the folder stored in the profile with the place of the
 * program, and the dialog shown when they do not agree. Handlers are queued on ScriptedDialogs
 * before the check runs, since the dialog opens inside that call and is answered there. The
 * profile entry fullpath is the state that links the steps: a test sets it, the check reads it,
 * and accepting the dialog writes it. Two tests build the dialog directly to try the rules for its
 * Accept button.
 */
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/InstallLocationDialog.h"
#include "app/StartupHooks.h"
#include "platform/ProfileKeys.h"

namespace {

// The test program's own folder plays the part of the installation. The native form matters
// because the tests compare it as text with the stored path.
QString programFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

QLineEdit* folderField(QDialog& dialog) {
    return dialog.findChild<QLineEdit*>(InstallLocationDialog::Control::Folder);
}
QPushButton* acceptButton(QDialog& dialog) {
    return dialog.findChild<QPushButton*>(InstallLocationDialog::Control::Accept);
}
// The position of this bar is what unlocks Accept, so the tests move it instead of sending wheel
// or key events.
QScrollBar* disclaimerBar(QDialog& dialog) {
    return dialog.findChild<QPlainTextEdit*>(InstallLocationDialog::Control::Disclaimer)
        ->verticalScrollBar();
}

} // namespace

// The check that the profile knows the folder holding the program, and the "First Time
// Install" dialog with its disclaimer that must be scrolled before "Accept" is available.
class TestInstallLocation : public QObject {
    Q_OBJECT

    // What the dialog showed when it opened, and how Accept behaved.
    struct Seen {
        QString folder;
        // Starts as true so that an entry nobody filled in fails the checks that expect Accept to
        // be disabled.
        bool acceptAtOpen = true;
    };

    // Answers the next dialog: notes what it shows, scrolls, types folder and accepts.
    static void acceptWith(ScriptedDialogs& dialogs, QList<Seen>& seen, const QString& folder) {
        // seen is held by reference and must outlive the dialog; folder is copied because the
        // caller's string may be a temporary.
        dialogs.handleDialog([&seen, folder](QDialog& dialog) {
            // Has to come first: the next lines change both the folder and the state of Accept.
            seen << Seen{folderField(dialog)->text(), acceptButton(dialog)->isEnabled()};
            // One step away from the top is enough. Without it Accept stays disabled and the click
            // below does nothing.
            disclaimerBar(dialog)->setValue(1);
            folderField(dialog)->setText(folder);
            acceptButton(dialog)->click();
            return dialog.result();
        });
    }

private slots:
    // Runs before each test. The profile it leaves lets the check pass without a dialog, so tests
    // that want the dialog overwrite fullpath first.
    void init() { TestSupport::clearProfile(); }

    void storedFolderWithTheProgramPassesSilently() {
        ScriptedDialogs dialogs;
        QVERIFY(StartupHooks::CheckInstallLocation());
        QVERIFY(dialogs.dialogsShown.isEmpty());
        QCOMPARE(ProfileKeys::fullpath.read(), programFolder());
    }

    // The current folder when it holds the program, otherwise the program's own folder (a
    // start from the desktop runs in the home folder).
    void firstRunOffersTheProgramsFolder_data() {
        QTest::addColumn<bool>("startedInProgramFolder");
        QTest::newRow("started in the program's folder") << true;
        QTest::newRow("started elsewhere") << false;
    }

    void firstRunOffersTheProgramsFolder() {
        QFETCH(bool, startedInProgramFolder);
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        // The current folder belongs to the whole process, so it is put back below for the tests
        // that follow.
        QVERIFY(QDir::setCurrent(startedInProgramFolder ? programFolder() : elsewhere.path()));
        // An empty entry stands for a first run.
        ProfileKeys::fullpath.write(QString());
        ScriptedDialogs dialogs;
        QList<Seen> seen;
        acceptWith(dialogs, seen, programFolder());
        // The result is kept and checked after the folder is restored. A failing QVERIFY returns
        // at once and would leave the process in a temporary folder that is about to be deleted.
        const bool passed = StartupHooks::CheckInstallLocation();
        QDir::setCurrent(before);
        QVERIFY(passed);
        QCOMPARE(dialogs.dialogsShown, QStringList{InstallLocationDialog::Control::Dialog});
        QCOMPARE(seen.size(), 1);
        // Both rows expect the same folder, but reach it by different ways: the current folder in
        // the first, the fallback in the second.
        QCOMPARE(seen[0].folder, programFolder());
        QVERIFY(!seen[0].acceptAtOpen);
        QCOMPARE(ProfileKeys::fullpath.read(), programFolder());
    }

    void storedFolderWithoutTheProgramIsOffered() {
        QTemporaryDir other;
        ProfileKeys::fullpath.write(other.path());
        ScriptedDialogs dialogs;
        QList<Seen> seen;
        acceptWith(dialogs, seen, programFolder());
        QVERIFY(StartupHooks::CheckInstallLocation());
        QCOMPARE(seen.size(), 1);
        // The stored folder is offered as it stands, although it does not hold the program; it is
        // not replaced by a better guess.
        QCOMPARE(seen[0].folder, other.path());
    }

    void wrongFolderShowsTheDialogAgainWithoutAMessage() {
        QTemporaryDir other;
        ProfileKeys::fullpath.write(QString());
        ScriptedDialogs dialogs;
        QList<Seen> seen;
        // Handlers are used in the order they were queued: the first dialog gets the wrong folder,
        // the second the right one.
        acceptWith(dialogs, seen, other.path());
        acceptWith(dialogs, seen, programFolder());
        QVERIFY(StartupHooks::CheckInstallLocation());
        QCOMPARE(dialogs.dialogsShown, QStringList({InstallLocationDialog::Control::Dialog,
                                                    InstallLocationDialog::Control::Dialog}));
        // The second dialog opens with the folder just refused, so the user can correct it, and
        // its disclaimer has to be scrolled anew.
        QCOMPARE(seen[1].folder, other.path());
        QVERIFY(!seen[1].acceptAtOpen);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(ProfileKeys::fullpath.read(), programFolder());
    }

    void cancelEndsStartUpAndWritesNothing() {
        ProfileKeys::fullpath.write(QString());
        ScriptedDialogs dialogs;
        dialogs.handleDialog([](QDialog& dialog) {
            dialog.findChild<QPushButton*>(InstallLocationDialog::Control::Cancel)->click();
            return dialog.result();
        });
        // Start-up runs in this constructor and opens the dialog, so the handler must be queued by
        // now.
        TestSupport::StartedApp started;
        QVERIFY(!started.started());
        QCOMPARE(dialogs.dialogsShown, QStringList{InstallLocationDialog::Control::Dialog});
        // Still the empty value written at the top, so a cancelled dialog leaves the entry alone.
        QCOMPARE(ProfileKeys::fullpath.read(), QString());
    }

    void acceptNeedsTheScrolledDisclaimerAndAFolder() {
        // The dialog is never shown or run here; its rules have to hold from construction on.
        InstallLocationDialog dialog("somewhere");
        QCOMPARE(dialog.windowTitle(), QString("First Time Install"));
        QScrollBar* bar = disclaimerBar(dialog);
        // With nothing to scroll, setValue(1) would be clamped to 0 and Accept could never be
        // unlocked.
        QVERIFY(bar->maximum() > 0);
        QVERIFY(dialog.findChild<QPlainTextEdit*>(InstallLocationDialog::Control::Disclaimer)
                    ->toPlainText()
                    .startsWith("Use at your own risk."));
        QVERIFY(!acceptButton(dialog)->isEnabled());
        bar->setValue(1);
        QVERIFY(acceptButton(dialog)->isEnabled());
        // The disclaimer is still scrolled, so this shows that the folder is a condition of its
        // own.
        folderField(dialog)->clear();
        QVERIFY(!acceptButton(dialog)->isEnabled());
        // Any text will do for the button. Whether the folder holds the program is decided after
        // Accept, by CheckInstallLocation().
        folderField(dialog)->setText("x");
        QVERIFY(acceptButton(dialog)->isEnabled());
        // Accept follows the bar's present position, not the fact that it was moved once: back at
        // the top it is locked again.
        bar->setValue(0);
        QVERIFY(!acceptButton(dialog)->isEnabled());
    }

    void theDisclaimerWrapsAndStillScrollsToAccept() {
        InstallLocationDialog dialog("somewhere");
        // Wrapping and scroll ranges depend on the real size of the box, so the dialog must be on
        // screen before they are measured.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* box = dialog.findChild<QPlainTextEdit*>(InstallLocationDialog::Control::Disclaimer);
        // Every line fits the box's width, so nothing hides to the right.
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!box->horizontalScrollBar()->isVisible());
        // Wrapped text must remain longer than the box, otherwise there would be no way to unlock
        // Accept.
        QVERIFY(box->verticalScrollBar()->maximum() > 0);
        QVERIFY(!acceptButton(dialog)->isEnabled());
        // The scroll bar's down arrow.
        box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY(acceptButton(dialog)->isEnabled());
    }

    void chosenFolderIsStoredAsTheChooserReturnsIt() {
        ProfileKeys::fullpath.write(QString());
        ScriptedDialogs dialogs;
        // The trailing slash makes this differ from programFolder() as text while naming the same
        // folder, so the last check would notice a path that was tidied before being stored.
        const QString chosen = programFolder() + "/";
        // Queued beforehand, because the chooser opens during the click on Browse and takes its
        // answer from here.
        dialogs.choosePaths({chosen});
        dialogs.handleDialog([](QDialog& dialog) {
            disclaimerBar(dialog)->setValue(2);
            dialog.findChild<QPushButton*>(InstallLocationDialog::Control::Browse)->click();
            // No text is typed in this handler: the path that gets stored comes from the chooser
            // alone.
            acceptButton(dialog)->click();
            return dialog.result();
        });
        QVERIFY(StartupHooks::CheckInstallLocation());
        QCOMPARE(dialogs.fileChoices.size(), 1);
        QCOMPARE(dialogs.fileChoices[0].kind, UserDialogs::FileChoice::Kind::Folder);
        QCOMPARE(dialogs.fileChoices[0].caption,
                 QString("Select the directory VKELTO.EXE resides"));
        QCOMPARE(ProfileKeys::fullpath.read(), chosen);
    }
};

VKELTO_TEST_MAIN(TestInstallLocation)
#include "tst_installlocation.moc"
