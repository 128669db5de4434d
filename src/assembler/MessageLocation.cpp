#include "assembler/MessageLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"

namespace {

// The path under folder whose parts match those of relative regardless of case, each part
// taken exactly where it exists; empty when a part has no match. DOS names separate their
// folders with backslashes.
QString matchIgnoringCase(const QString& folder, const QString& relative) {
    static const QRegularExpression separators(R"([/\\])");
    QString current = folder;
    for (const QString& part : relative.split(separators, Qt::SkipEmptyParts)) {
        const QDir here(current);
        if (part == "." || part == ".." || QFileInfo::exists(here.filePath(part))) {
            current = here.filePath(part);
            continue;
        }
        QString found;
        const QStringList entries = here.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty())
            return {};
        current = here.filePath(found);
    }
    return QDir::cleanPath(current);
}

} // namespace

QString MessageLocation::resolveFile(const QString& printed, const QString& assembledSource) {
    if (printed.isEmpty() || QDir::isAbsolutePath(printed))
        return printed;
    // Where this system has no drives, a DOS drive ("D:\HELLO.ASM", from the assembler run
    // under DOSBox) stands for the folder the assembler was given: the rest is looked for like
    // a relative name, after the name as printed.
    static const QRegularExpression dosDrive(R"(^[A-Za-z]:[\\/]?)");
    QStringList names{printed};
    if (const QString withoutDrive = QString(printed).remove(dosDrive); withoutDrive != printed)
        names << withoutDrive;
    QStringList folders;
    if (!assembledSource.isEmpty())
        folders << QFileInfo(assembledSource).absolutePath();
    folders << QDir::currentPath();
    for (const QString& folder : folders) {
        for (const QString& name : names) {
            const QString exact = QDir(folder).filePath(name);
            if (QFileInfo::exists(exact))
                return QDir::cleanPath(exact);
            const QString matched = matchIgnoringCase(folder, name);
            if (!matched.isEmpty())
                return matched;
        }
    }
    return printed;
}

CKeltoDoc* MessageLocation::open(DocumentManager& documents,
                                 const BuildMessages::Location& location,
                                 const QString& assembledSource) {
    const QString file = resolveFile(QString::fromLocal8Bit(location.file), assembledSource);
    CKeltoDoc* document = documents.OpenDocumentFile(file);
    if (!document || !document->view())
        return document;
    CKeltoView& view = *document->view();
    const int start = view.LineIndex(location.line - 1);
    if (start < 0)
        return document;
    view.SetSel(start, start);
    // The status bar shows the caret where the selection begins, which a selected line
    // would otherwise keep from being published.
    view.commandRouted();
    view.SetSel(start, start + view.LineLength(-1));
    return document;
}
