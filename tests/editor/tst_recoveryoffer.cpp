#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "RunningApp.h"
#include "editor/CChildFrame.h"
#include "editor/DiskWatch.h"
#include "editor/DocumentRecovery.h"
#include "editor/RecoveryOffer.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryJournal.h"

namespace {

QStringList recoveryFiles() {
    return QDir(RecoveryFolder::defaultPath()).entryList({"*.vkr"}, QDir::Files, QDir::Name);
}

// Whether every cell of the offer's list shows its whole text once the dialog is shown.
bool columnsFit(QDialog& dialog) {
    auto* list = control<QTreeWidget>(dialog, "files");
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        for (int column = 0; column < list->columnCount(); ++column) {
            const QRect cell = list->visualItemRect(list->topLevelItem(row));
            const int text =
                list->fontMetrics().horizontalAdvance(list->topLevelItem(row)->text(column));
            if (text > list->columnWidth(column) -
                           2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) ||
                cell.isEmpty())
                return false;
        }
    return list->header()->length() <= list->viewport()->width();
}

// Clicks a button of the offer on the rows chosen and returns how many rows it showed.
int decide(QDialog& dialog, const char* button) {
    auto* list = control<QTreeWidget>(dialog, "files");
    const int rows = list->topLevelItemCount();
    control<QPushButton>(dialog, button)->click();
    return rows;
}

} // namespace

// The recovery files of a copy that was killed are offered at the next start: Recover opens
// them as modified documents, Discard removes them, Later keeps them for the start after.
class TestRecoveryOffer : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_kept;    // a file whose unsaved changes were kept, unchanged since
    QString m_changed; // one changed on disk after they were kept

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    // A copy that kept changes of an untitled document, of m_kept and of m_changed, killed.
    bool leaveFilesBehind();

private slots:
    void init();
    void decisions_data();
    void decisions();
};

void TestRecoveryOffer::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(RecoveryFolder::defaultPath()).removeRecursively();
    QVERIFY(leaveFilesBehind());
}

bool TestRecoveryOffer::leaveFilesBehind() {
    QProcess copy;
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(TestSupport::helperPath("helper_app_recovery"),
               {"hold", RecoveryFolder::defaultPath()});
    while (!copy.canReadLine())
        if (!copy.waitForReadyRead(60000))
            return false;
    const QString first = QString::fromLocal8Bit(copy.readLine().trimmed());
    const QString session = first.left(first.lastIndexOf('-'));
    m_kept = path("kept.asm");
    m_changed = path("changed.asm");
    int number = 1;
    for (const QString& file : {m_kept, m_changed}) {
        if (!TestSupport::writeFile(file, "ret\r\n"))
            return false;
        const DiskWatch::Stamp stamp = DiskWatch::stampOf(file);
        RecoveryState state;
        state.header.name = file;
        state.header.baseExists = true;
        state.header.baseSize = stamp.size;
        state.header.baseModifiedMs = stamp.modified.toMSecsSinceEpoch();
        state.header.baseChangedMs = stamp.changed.toMSecsSinceEpoch();
        state.text = "mov ax, 4C00h\r\nret\r\n";
        state.header.caret = 3;
        if (!RecoveryJournal::writeSnapshot(
                 QString("%1-%2%3").arg(session).arg(++number).arg(RecoveryJournal::kSuffix), state)
                 .isEmpty())
            return false;
    }
    if (!TestSupport::writeFile(m_changed, "int 20h\r\nret\r\n"))
        return false;
    copy.kill();
    return copy.waitForFinished(60000) && recoveryFiles().size() == 3;
}

void TestRecoveryOffer::decisions_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("recover all") << "recoverAll";
    QTest::newRow("discard all") << "discardAll";
    QTest::newRow("all later") << "laterAll";
}

void TestRecoveryOffer::decisions() {
    QFETCH(QString, button);
    int rows = 0;
    {
        // The offer comes while the program starts: its answer is scripted first.
        TestSupport::clearProfile();
        ScriptedDialogs dialogs;
        bool fit = false;
        dialogs.handleDialog([&](QDialog& dialog) {
            dialog.show();
            fit = columnsFit(dialog);
            rows = decide(dialog, button.toLatin1().constData());
            return dialog.result();
        });
        TestSupport::StartedApp program;
        QVERIFY(program.started());
        QCOMPARE(rows, 3);
        QCOMPARE(dialogs.dialogsShown.first(), QString("RecoveryOffer"));
        QVERIFY(fit);
        DocumentManager& documents = program.app().documents();
        if (button == "recoverAll") {
            QCOMPARE(dialogs.messageTexts(),
                     QStringList{RecoveryOffer::changedSinceMessage(m_changed)});
            QStringList names;
            for (CKeltoDoc* document : documents.documents())
                names << (document->GetPathName().isEmpty() ? "untitled" : document->GetPathName());
            QCOMPARE(names, QStringList({"untitled", m_kept, m_changed, "untitled"}));
            const QList<CKeltoDoc*> open = documents.documents();
            QCOMPARE(open[0]->view()->content(), QByteArray("nop\r\n"));
            QCOMPARE(open[1]->view()->content(), QByteArray("mov ax, 4C00h\r\nret\r\n"));
            QCOMPARE(open[1]->view()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 3L);
            // Recovered documents are modified; the changed file is opened as it is now.
            QVERIFY(open[0]->IsModified() && open[1]->IsModified() && open[3]->IsModified());
            QVERIFY(!open[2]->IsModified());
            QCOMPARE(open[2]->view()->content(), QByteArray("int 20h\r\nret\r\n"));
            QCOMPARE(open[3]->view()->content(), QByteArray("mov ax, 4C00h\r\nret\r\n"));
            // The untitled document comes back under its caption, the text beside its changed
            // file under a new one, and File > New hands out neither again.
            QCOMPARE(open[0]->GetTitle(), QString("kelto3"));
            QCOMPARE(open[0]->frame()->windowTitle(), QString("kelto3"));
            QCOMPARE(open[3]->GetTitle(), QString("kelto4"));
            QCOMPARE(documents.OnFileNew()->GetTitle(), QString("kelto5"));
            // Nothing was written to the files themselves.
            QCOMPARE(QFileInfo(m_kept).size(), 5);
            // Each recovered document keeps its changes in a file of this copy now.
            QVERIFY(documents.recovery().flush());
            QCOMPARE(recoveryFiles().size(), 3);
            for (CKeltoDoc* document : open)
                if (document->IsModified())
                    QVERIFY(QFileInfo::exists(documents.recovery().filePath(*document)));
            for (int i = 0; i < 3; ++i)
                dialogs.answer(UserDialogs::Answer::No);
            QVERIFY(documents.CloseAllDocuments());
        } else {
            QVERIFY(documents.documents().isEmpty());
        }
        QVERIFY(dialogs.unexpected.isEmpty());
    }
    QCOMPARE(recoveryFiles().size(), button == "laterAll" ? 3 : 0);
    if (button != "laterAll")
        return;
    // Kept for later: offered again at the next start.
    ScriptedDialogs dialogs;
    rows = 0;
    dialogs.handleDialog([&](QDialog& dialog) {
        rows = decide(dialog, "discard");
        return decide(dialog, "discardAll") == 2 ? dialog.result() : -1;
    });
    TestSupport::StartedApp again;
    QVERIFY(again.started());
    QCOMPARE(rows, 3);
    QVERIFY(recoveryFiles().isEmpty());
}

VKELTO_TEST_MAIN(TestRecoveryOffer)
#include "tst_recoveryoffer.moc"
