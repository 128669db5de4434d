// The program's own save under a file-size limit, in a process of its own so that the limit
// and whatever the limit's signal does stay here. The program is started as it starts; the
// file named by the first argument is opened and its text replaced by lines of the second
// argument's length in all; the file-size limit is lowered to the third argument and the file
// saved, then the limit is lifted and the file saved again. After each save one line is
// printed: the messages shown (separated by "|", line breaks as "\n"), a tab, "modified" or
// "saved", a tab and the size of the file on disk.
#include <QFileInfo>
#include <cstdio>
#include <sys/resource.h>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CommandIds.h"
#include "mainframe/CommandRouter.h"

namespace {

void save(CKeltoApp& app, ScriptedDialogs& dialogs, CKeltoDoc& document) {
    dialogs.messages.clear();
    app.router().execute(Cmd::FileSave);
    const QByteArray line = dialogs.messageTexts().join('|').replace('\n', "\\n").toLocal8Bit() +
                            (document.IsModified() ? "\tmodified\t" : "\tsaved\t") +
                            QByteArray::number(QFileInfo(document.GetPathName()).size()) + '\n';
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int length = QByteArray(argv[2]).toInt();
    const rlim_t limitBytes = QByteArray(argv[3]).toULongLong();
    TestSupport::prepareEnvironment();
    KeltoApplication application(argc, argv);
    TestSupport::recordInstallFolder();
    ScriptedDialogs dialogs;
    TestSupport::StartedApp started;
    CKeltoDoc* document = started.app().documents().OpenDocumentFile(path);
    if (!started.started() || !document)
        return 3;
    const QString line = "\tMOV AX, BX\r\n";
    document->view()->SetSel(0, -1);
    document->view()->ReplaceSel(line.repeated(length / line.size()));

    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = limitBytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 4;
    save(started.app(), dialogs, *document);
    setrlimit(RLIMIT_FSIZE, &previous);
    save(started.app(), dialogs, *document);
    return 0;
}
