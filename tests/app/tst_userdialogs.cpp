#include <QtTest>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "TestSupport.h"
#include "platform/UserDialogs.h"

using Kind = UserDialogs::FileChoice::Kind;
Q_DECLARE_METATYPE(Kind)

// The toolkit's own file dialogs as the program sets them up, answered by typing a name.
class TestUserDialogs : public QObject {
    Q_OBJECT

    // Runs the real dialog for the choice, puts the name into its name field and accepts.
    // A name the dialog refuses leaves it open; it is then cancelled, so the answer is empty.
    static QStringList chooseByTyping(const UserDialogs::FileChoice& choice, const QString& typed,
                                      QString* refusal) {
        bool typedIn = false;
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, &driver, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                *refusal = box->text();
                box->done(QMessageBox::Ok);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || !dialog->isVisible())
                return;
            if (typedIn) {
                dialog->reject();
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name)
                return;
            // The whole name at once, as pasted: typed key by key, a "/" makes the dialog
            // change to that folder as it goes, with the completer's timing.
            name->setText(typed);
            typedIn = true;
            static_cast<QDialog*>(dialog)->accept(); // as its Open or Save button does
        });
        driver.start();
        return StandardDialogs().choose(choice);
    }

private slots:
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void aNameIsOpenedAsTypedAndSavedWithTheSuffix_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // in the dialog's folder unless it is absolute
        QTest::newRow("open a name without a suffix") << Kind::OpenOne << "Makefile"
                                                      << "Makefile";
        QTest::newRow("open one of many without a suffix") << Kind::OpenMany << "README"
                                                           << "README";
        QTest::newRow("open a name with a suffix") << Kind::OpenOne << "prog.inc"
                                                   << "prog.inc";
        QTest::newRow("open a device by its full path") << Kind::OpenOne << "/dev/zero"
                                                        << "/dev/zero";
        QTest::newRow("save a name without a suffix") << Kind::Save << "new"
                                                      << "new.asm";
        QTest::newRow("save a name with a suffix") << Kind::Save << "new.inc"
                                                   << "new.inc";
    }
    void aNameIsOpenedAsTypedAndSavedWithTheSuffix() {
        QFETCH(Kind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
#ifndef Q_OS_UNIX
        if (typed.startsWith('/'))
            QSKIP("a device file is a Unix name");
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Beside each plain name lies the name with the suffix, which is not what was typed.
        for (const char* name :
             {"Makefile", "Makefile.asm", "README", "README.asm", "prog.inc", "prog.inc.asm"})
            QVERIFY(TestSupport::writeFile(dir.filePath(name), "nop\r\n"));

        UserDialogs::FileChoice choice;
        choice.kind = kind;
        choice.directory = dir.path();
        choice.filter = "Source Files (*.asm;*.inc)|*.asm;*.inc|All Files (*.*)|*.*||";
        choice.defaultSuffix = "asm";
        QString refusal;
        const QStringList chosen = chooseByTyping(choice, typed, &refusal);
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        const QString path = expected.startsWith('/') ? expected : dir.filePath(expected);
        QCOMPARE(chosen, QStringList{path});
    }
};

VKELTO_LAYER_TEST_MAIN(TestUserDialogs)
#include "tst_userdialogs.moc"
