#include "assembler/BuildCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMdiArea>
#include <optional>

#include "assembler/AssemblerCommand.h"
#include "assembler/AssemblerRunner.h"
#include "assembler/AssemblerState.h"
#include "assembler/BuildMarks.h"
#include "assembler/CBuildWindow.h"
#include "assembler/CNoErrorsDialog.h"
#include "assembler/MakeSettings.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"

namespace {

constexpr int kMaxAssemblerError = 255;

enum class Purpose { CheckSyntax, Assemble };

// The document's path; an untitled document is written under a name the user picks, but
// keeps being untitled, so the next run asks again.
std::optional<QString> sourcePathFor(DocumentManager& documents, CKeltoDoc& document,
                                     Purpose purpose) {
    QString path = document.GetPathName();
    if (path.isEmpty()) {
        if (UserDialogs::message(BuildCommands::kNoFilenameQuestion, UserDialogs::Icon::Warning,
                                 UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok)
            return std::nullopt;
        UserDialogs::FileChoice choice;
        choice.kind = UserDialogs::FileChoice::Kind::Save;
        choice.fileName = "asmfile1";
        if (purpose == Purpose::CheckSyntax) {
            choice.defaultSuffix = "asm.inc";
            choice.filter = "Asm files (.asm)|*.asm|Inc files (.inc)|*.inc|All Files (*.*)|*.*||";
        } else {
            choice.defaultSuffix = "asm";
            choice.filter = "Asm files (.asm)|*.asm|All Files (*.*)|*.*||";
        }
        const QStringList chosen = UserDialogs::current().choose(choice);
        if (chosen.isEmpty())
            return std::nullopt;
        path = DocumentManager::fullPath(chosen.first());
    }
    // A failed save is reported by the document and does not stop the run.
    documents.OnSaveDocument(document, path);
    return path;
}

bool isAssemblerError(int result) {
    return result <= kMaxAssemblerError;
}

void showReturnCode(int result) {
    UserDialogs::message(QString::asprintf("Return code: %04X", result));
}

void showNoErrors(const AssemblerState& state, qint64 elapsedMs, const QString& program) {
    CNoErrorsDialog dialog(state.buildOutput.assemblerKind == ProfileKeys::kAssemblerNasm
                               ? QStringLiteral("NASM")
                               : QStringLiteral("KELTO"),
                           BuildCommands::formatElapsed(elapsedMs),
                           BuildCommands::executableSize(program), QApplication::activeWindow());
    UserDialogs::current().run(dialog);
}

struct TimedRun {
    int result;
    qint64 elapsedMs;
};

// The window that shows the documents' area: the main window, once there is one.
QWidget* mainWindowOf(const DocumentManager& documents) {
    return documents.mdiArea() ? documents.mdiArea()->window() : nullptr;
}

// The marks of the last run go as the next one starts, whatever it ends with.
TimedRun runTimed(AssemblerState& state, DocumentManager& documents, AssemblyPurpose purpose,
                  const QString& source, const QString& target = {}) {
    BuildMarks::of(documents).clear();
    const AssemblerCommand command =
        AssemblerCommand::compose(MakeSettings::forBuild(), purpose, source, target);
    QElapsedTimer clock;
    clock.start();
    const int result = AssemblerRunner::RunAssembler(state, command, mainWindowOf(documents));
    return {result, clock.elapsed()};
}

void placeMarks(AssemblerState& state, DocumentManager& documents) {
    BuildMarks::of(documents).place(state.buildOutput.text, state.buildOutput.source,
                                    state.buildOutput.assemblerKind);
}

// Lists the run's messages in the Build Window, after marking the lines they name.
void showMessages(AssemblerState& state, DocumentManager& documents) {
    placeMarks(state, documents);
    CBuildWindow::open(state, documents);
}

// After the report of a clean run. NASM warns on clean runs too: its warnings stay marked
// and listed for the Build Window. What KELTO printed goes.
void keepWarnings(AssemblerState& state, DocumentManager& documents) {
    if (state.buildOutput.assemblerKind == ProfileKeys::kAssemblerNasm &&
        state.buildOutput.length() != 0)
        placeMarks(state, documents);
    else
        state.buildOutput.text.clear();
}

QString recordText(const char (&field)[WorkspaceRecord::kFieldSize]) {
    return QString::fromLocal8Bit(WorkspaceRecord::text(field));
}

// The program a build made: the target itself when it names one, whatever the case of its
// extension (file names here are case-sensitive), else the target with "com" in place of
// its extension.
QString programOfTarget(const QString& target) {
    return target.endsWith(".com", Qt::CaseInsensitive)
               ? target
               : BuildCommands::withExtension(target, "com");
}

} // namespace

QString BuildCommands::formatElapsed(qint64 milliseconds) {
    const qint64 minutes = milliseconds / 60000;
    const qint64 seconds = milliseconds / 1000 % 60;
    const qint64 rest = milliseconds % 1000;
    return QString::asprintf("%.2lli.%.2lli.%.3lli  (m.s.ms)", minutes, seconds, rest);
}

QString BuildCommands::executableSize(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists())
        return kNoFileStatus;
    return QString::asprintf(" %lli (bytes)", static_cast<long long>(file.size()));
}

QString BuildCommands::withExtension(const QString& path, const QString& extension) {
    return path.left(std::max<qsizetype>(0, path.size() - 3)) + extension;
}

bool BuildCommands::canCheckSyntax(const CKeltoDoc& document) {
    return document.view() && document.view()->GetTextLength() > 0;
}

bool BuildCommands::canAssemble(const CKeltoDoc& document) {
    return canCheckSyntax(document) && document.GetTitle().toLower().endsWith(".asm");
}

bool BuildCommands::canBuild(AssemblerState& state, const CKeltoDoc& document) {
    if (!state.workspace.isLoaded())
        return false;
    if (document.IsModified())
        state.workspace.built = 0;
    return true;
}

void BuildCommands::CheckSyntax(AssemblerState& state, DocumentManager& documents,
                                CKeltoDoc& document) {
    const std::optional<QString> source = sourcePathFor(documents, document, Purpose::CheckSyntax);
    if (!source)
        return;
    const int result = runTimed(state, documents, AssemblyPurpose::CheckSyntax, *source).result;
    if (result == 0) {
        UserDialogs::message(kNoErrorsFound);
        keepWarnings(state, documents);
    } else if (isAssemblerError(result)) {
        showMessages(state, documents);
    } else {
        showReturnCode(result);
    }
    state.workspace.built = 0;
}

void BuildCommands::Assemble(AssemblerState& state, DocumentManager& documents,
                             CKeltoDoc& document) {
    const std::optional<QString> source = sourcePathFor(documents, document, Purpose::Assemble);
    if (!source)
        return;
    const TimedRun run = runTimed(state, documents, AssemblyPurpose::Assemble, *source);
    if (run.result == 0) {
        const QString program = withExtension(*source, "com");
        showNoErrors(state, run.elapsedMs, program);
        // The program keeps the source's spelling: file names here are case-sensitive.
        state.workspace.built = 0;
        if (!state.workspace.isLoaded() && source->toLower().endsWith(".asm") &&
            WorkspaceRecord::setText(state.workspace.files[0], program.toLocal8Bit()))
            state.workspace.built = 1;
        keepWarnings(state, documents);
    } else if (isAssemblerError(run.result)) {
        showMessages(state, documents);
        state.workspace.built = 0;
    } else {
        showReturnCode(run.result);
    }
    // What the assembler wrote is the program's own doing, never a change to ask about.
    documents.RefreshWrittenFile(withExtension(*source, "com"));
    const QString listing = withExtension(*source, "lst");
    documents.RefreshWrittenFile(listing);
    if (ProfileKeys::listing.isSet())
        documents.OpenDocumentFile(listing);
}

void BuildCommands::Build(AssemblerState& state, DocumentManager& documents) {
    if (!state.workspace.isLoaded())
        return;
    // The build goes on whatever the user answers about each modified document.
    documents.SaveAllModified();
    const QString target = recordText(state.workspace.target);
    const TimedRun run = runTimed(state, documents, AssemblyPurpose::Build,
                                  recordText(state.workspace.source), target);
    if (run.result == 0) {
        const QString program = programOfTarget(target);
        showNoErrors(state, run.elapsedMs, program);
        keepWarnings(state, documents);
        // Execute runs what the build made when it made a program; a build of an object
        // file leaves the program of the last Assemble in place.
        if (QFileInfo::exists(program))
            WorkspaceRecord::setText(state.workspace.files[0], program.toLocal8Bit());
        state.workspace.built = 1;
    } else if (isAssemblerError(run.result)) {
        showMessages(state, documents);
    } else {
        showReturnCode(run.result);
    }
}
