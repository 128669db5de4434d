/*
 * Locates the wrapper, recognises it in a configured path and gives its process the chosen folder
 * as an environment variable. The folder is read from the profile at each call, and it reaches the
 * process only if prepare runs before the start.
 */
#include "assembler/DosBoxAssembler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/ProfileKeys.h"

QString DosBoxAssembler::wrapperPath() {
    // The copy installed with this program comes first, so that the two always match.
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(kWrapperName));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(kWrapperName);
}

bool DosBoxAssembler::isWrapper(const QString& assembler) {
    return !assembler.isEmpty() && QFileInfo(assembler).fileName() == kWrapperName;
}

void DosBoxAssembler::prepare(QProcess& process) {
    const QString folder = ProfileKeys::keltodir.read();
    if (folder.isEmpty())
        return;
    QProcessEnvironment environment = process.processEnvironment();
    // An empty environment makes QProcess inherit ours; inserting into it directly would leave the
    // child with this one variable and no PATH.
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kFolderVariable, folder);
    process.setProcessEnvironment(environment);
}
