// The program's own saves, in a process of its own so that what is changed for them stays
// here. The program is started as it starts and the file PATH opened.
//   helper_appsave PATH LENGTH LIMIT   replaces the text by lines of LENGTH bytes in all, lowers
//                                      the file-size limit to LIMIT and saves, then lifts the
//                                      limit and saves again
//   helper_appsave --as-owner PATH     replaces the text by "new text" and, as the user owning
//                                      the file's folder (when started as the superuser, who
//                                      may write any file), presses Save and answers the file
//                                      dialog with PATH
// After each save one line is printed: the messages shown (separated by "|", line breaks as
// "\n"), a tab, "modified" or "saved", a tab and the size of the file on disk; after the
// second form's also a tab and the number of file dialogs shown.
#include <QFileInfo>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"

namespace {

QByteArray save(CKeltoApp& app, ScriptedDialogs& dialogs, CKeltoDoc& document) {
    dialogs.messages.clear();
    app.router().execute(Cmd::FileSave);
    return dialogs.messageTexts().join('|').replace('\n', "\\n").toLocal8Bit() +
           (document.IsModified() ? "\tmodified\t" : "\tsaved\t") +
           QByteArray::number(QFileInfo(document.GetPathName()).size());
}

void print(const QByteArray& line) {
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

int saveUnderLimit(CKeltoApp& app, ScriptedDialogs& dialogs, CKeltoDoc& document, int length,
                   rlim_t limitBytes) {
    const QString line = "\tMOV AX, BX\r\n";
    document.view()->SetSel(0, -1);
    document.view()->ReplaceSel(line.repeated(length / line.size()));

    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = limitBytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 4;
    print(save(app, dialogs, document));
    setrlimit(RLIMIT_FSIZE, &previous);
    print(save(app, dialogs, document));
    return 0;
}

// The superuser takes the folder owner's ids for the save, keeping the way back for the end.
bool becomeFolderOwner(const QString& path) {
    if (geteuid() != 0)
        return true;
    struct stat folder {};
    return stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder) == 0 &&
           setresgid(folder.st_gid, folder.st_gid, 0) == 0 &&
           setresuid(folder.st_uid, folder.st_uid, 0) == 0;
}

int saveAsOwner(CKeltoApp& app, ScriptedDialogs& dialogs, CKeltoDoc& document,
                const QString& path) {
    document.view()->SetSel(0, -1);
    document.view()->ReplaceSel("new text");
    const bool wasRoot = geteuid() == 0;
    if (!becomeFolderOwner(path))
        return 5;
    dialogs.choosePaths({path});
    const QByteArray line = save(app, dialogs, document);
    if (wasRoot && (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0))
        return 6;
    print(line + '\t' + QByteArray::number(dialogs.fileChoices.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool asOwner = argc == 3 && QByteArray(argv[1]) == "--as-owner";
    if (argc != 4 && !asOwner)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[asOwner ? 2 : 1]);
    TestSupport::prepareEnvironment();
    KeltoApplication application(argc, argv);
    TestSupport::recordInstallFolder();
    ScriptedDialogs dialogs;
    TestSupport::StartedApp started;
    CKeltoDoc* document = started.app().documents().OpenDocumentFile(path);
    if (!started.started() || !document)
        return 3;
    if (asOwner)
        return saveAsOwner(started.app(), dialogs, *document, path);
    return saveUnderLimit(started.app(), dialogs, *document, QByteArray(argv[2]).toInt(),
                          QByteArray(argv[3]).toULongLong());
}
