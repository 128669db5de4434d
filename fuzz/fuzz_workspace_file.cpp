// The workspace file reader: a valid file becomes the record byte for byte (a short file
// replaces only its own bytes); anything else leaves the record and its path unchanged.
// A record it accepts goes on to the step that opens the listed files, each entry taken
// within a folder of odd files (a named pipe, a socket, a device, a folder, links that lead
// nowhere, a file too large to hold): nothing waits or reads without end, every regular file
// opens with its bytes as they are, and every other entry is named in a message.
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "FuzzSupport.h"
#include "editor/DocumentManager.h"
#include "editor/TextFile.h"
#include "platform/Platform.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceState.h"

namespace {

WorkspaceState openWorkspace() {
    WorkspaceState state;
    state.workspace.marker = WorkspaceRecord::kOpenMarker;
    WorkspaceRecord::setText(state.workspace.name, "before.klw");
    WorkspaceRecord::setText(state.workspace.files[1], "first.asm");
    state.workspace.setCount(1);
    state.workspacePath = "before.klw";
    return state;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

// The folder the entries name their files in (kept short, so the entries keep most of their
// 127 bytes).
QString listedFolder() {
    return QDir(FuzzSupport::scratch().path()).filePath("l");
}

void makeListedFolder() {
    const QDir dir(listedFolder());
    const auto path = [&dir](const char* name) { return dir.filePath(name); };
    if (!dir.mkpath(".") || !dir.mkpath("folder"))
        std::abort();
    writeFile(path("source.asm"), "nop\r\n");
    writeFile(path("folder/inner.asm"), "; inner\r\n");
    writeFile(path("empty.asm"), {});
    writeFile(path("latin1.asm"), "db 'caf\xe9'\r\n");
    writeFile(path("lf.asm"), "nop\nnop");
    QFile large(path("large.asm"));
    if (!large.open(QIODevice::WriteOnly) || !large.resize(TextFile::kMaxDocumentBytes + 1))
        std::abort();
    if (mkfifo(QFile::encodeName(path("pipe")).constData(), 0600) != 0)
        std::abort();
    static QLocalServer socket;
    if (!socket.listen(path("socket")))
        std::abort();
    if (!QFile::link("/dev/zero", path("zero")) || !QFile::link("nowhere", path("dangling")) ||
        !QFile::link(path("loop"), path("loop")) || !QFile::link("source.asm", path("link.asm")))
        std::abort();
}

// An entry as a path inside the listed folder: its own parts without the empty ones and
// without "..", so the fuzzer reaches only the files made there, cut to fit the field.
QByteArray confined(const QByteArray& entry) {
    QList<QByteArray> parts{QFile::encodeName(listedFolder())};
    for (const QByteArray& part : entry.split('/'))
        if (!part.isEmpty() && part != "..")
            parts << part;
    return parts.join('/').left(WorkspaceRecord::kMaxTextLength);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void checkOpened(WorkspaceState& state) {
    WorkspaceRecord& record = state.workspace;
    QStringList entries;
    for (int i = 1; i <= record.count(); ++i) {
        WorkspaceRecord::setText(record.files[i], confined(WorkspaceRecord::text(record.files[i])));
        entries << QString::fromLocal8Bit(WorkspaceRecord::text(record.files[i]));
    }
    FuzzSupport::SilentDialogs dialogs;
    DocumentManager documents;
    WorkspaceFile::OpenWorkspaceFiles(state, documents);

    const QString folder = QDir(listedFolder()).canonicalPath();
    for (const QString& entry : entries) {
        const QFileInfo file(entry);
        CKeltoDoc* opened = nullptr;
        for (CKeltoDoc* document : documents.documents())
            if (file.exists() &&
                QFileInfo(document->GetPathName()).canonicalFilePath() == file.canonicalFilePath())
                opened = document;
        const bool readable = Platform::fileKind(entry) == Platform::FileKind::Regular &&
                              file.size() <= TextFile::kMaxDocumentBytes;
        FUZZ_CHECK(readable == (opened != nullptr));
        if (opened) {
            FUZZ_CHECK(file.canonicalFilePath().startsWith(folder + '/'));
            FUZZ_CHECK(opened->view()->content() == fileBytes(entry));
        } else {
            FUZZ_CHECK(std::any_of(dialogs.messages.begin(), dialogs.messages.end(),
                                   [&](const QString& text) { return text.contains(entry); }));
        }
    }
    FUZZ_CHECK(documents.documents().size() <= entries.size());
    for (CKeltoDoc* document : documents.documents())
        documents.CloseDocument(*document, false);
    // The closed windows go now, not at the exit after every run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    makeListedFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = FuzzSupport::bytes(data, size);
    const QString path = FuzzSupport::writeInput(input);
    WorkspaceState state = openWorkspace();
    const QByteArray before = state.workspace.bytes();

    const bool accepted = WorkspaceFile::ReadWorkspaceFile(state, path);

    const QByteArray after = state.workspace.bytes();
    FUZZ_CHECK(after.size() == before.size());
    if (!accepted) {
        FUZZ_CHECK(after == before);
        FUZZ_CHECK(state.workspacePath == "before.klw");
        return 0;
    }
    const auto overlaid = std::min<qsizetype>(input.size(), after.size());
    FUZZ_CHECK(after.first(overlaid) == input.first(overlaid));
    FUZZ_CHECK(after.sliced(overlaid) == before.sliced(overlaid));
    FUZZ_CHECK(state.workspace.isLoaded());
    FUZZ_CHECK(state.workspace.count() >= 0 &&
               state.workspace.count() <= WorkspaceRecord::kMaxFiles);
    FUZZ_CHECK(state.workspacePath == path);
    // Every field reads within its own 128 bytes, terminated or not.
    for (int i = 0; i <= state.workspace.count(); ++i)
        FUZZ_CHECK(WorkspaceRecord::text(state.workspace.files[i]).size() <=
                   WorkspaceRecord::kFieldSize);
    FUZZ_CHECK(WorkspaceRecord::text(state.workspace.name).size() <= WorkspaceRecord::kFieldSize);
    checkOpened(state);
    return 0;
}
