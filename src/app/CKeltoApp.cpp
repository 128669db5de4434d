/*
 * Creates the application's services, wires them together, and runs start-up and shutdown. The
 * constructor builds the symbol index, documents, router and error report and registers the
 * command handlers; the main window and the workspace loader exist only once InitInstance has made
 * them, so code that can run earlier tests m_mainFrame or fetches it through a lambda. A command
 * is offered the targets listed by route(), from the active document's view out to the application
 * itself, and exceptions given to exceptionReport() end in the error report. m_state is the one
 * AppState that these parts are handed by reference.
 */
#include "app/CKeltoApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>

#include "app/ErrorReport.h"
#include "app/KeltoApplication.h"
#include "app/SingleInstance.h"
#include "app/StartupHooks.h"
#include "app/SymbolFeeder.h"
#include "assembler/BuildViewCommands.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/DocumentRecovery.h"
#include "editor/RecoveryOffer.h"
#include "editor/SyntaxFormatter.h"
#include "editor/ViewCommands.h"
#include "internet/CTipDlg.h"
#include "internet/InternetViewCommands.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/FrameViewCommands.h"
#include "platform/Platform.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"
#include "recovery/RecoveryFolder.h"
#include "symbols/SymbolIndex.h"
#include "workspace/RecentWorkspaceCommands.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceLoader.h"
#include "workspace/WorkspaceViewCommands.h"

// Members are initialised in the order the header declares them, which the list below follows. The
// router's lambda calls route(), which reads m_mainFrame, a member constructed only after the
// router.
CKeltoApp::CKeltoApp(QObject* parent)
    : QObject(parent), m_symbols(std::make_unique<SymbolIndex>([](const QString& path) {
          // A read error becomes nullopt rather than empty bytes, so the index can tell an
          // unreadable file from an empty one.
          TextFile::ReadResult file = TextFile::readText(path);
          return file.error.isEmpty() ? std::optional(file.bytes) : std::nullopt;
      })),
      m_documents(std::make_unique<DocumentManager>()),
      m_router(std::make_unique<CommandRouter>([this] { return route(); })),
      m_errorReport(std::make_unique<ErrorReport>(m_state)) {
    // An exception that escapes an event's handling goes to this application's report.
    if (auto* application = qobject_cast<KeltoApplication*>(QCoreApplication::instance()))
        application->setErrorReport(m_errorReport.get());
    m_router->setExceptionHandler(exceptionReport());
    m_errorReport->setSaveModified([this] { m_documents->SaveAllModified(); });
    m_documents->setCaretStatus(&m_state);
    m_documents->setSymbolIndex(m_symbols.get());
    m_symbolFeeder = std::make_unique<SymbolFeeder>(*m_symbols, *m_documents, m_state, *m_router);
    connect(m_documents.get(), &DocumentManager::viewUpdated, m_router.get(),
            &CommandRouter::scheduleRefresh);
    // Both registrations run here, before InitInstance opens the first document.
    registerViewCommands();
    registerCommands();
    // Make Settings may choose another assembler, whose words the open source is then
    // coloured with.
    connect(m_router.get(), &CommandRouter::commandExecuted, this, [this](int id) {
        // Other commands leave the dialect alone, so the setting is read again only after this
        // one.
        if (id != Cmd::MakeSettings)
            return;
        readAssemblerKind();
        // With no active view the new dialect is still stored in m_state; only the recolouring is
        // skipped.
        if (CKeltoView* view = m_documents->activeView())
            SyntaxFormatter::OnRefresh(m_state, *view);
    });
}

// The window goes before the documents it was given a reference to. Both resets are explicit
// because members are otherwise destroyed in reverse order of declaration, which would free the
// error report and the router before the documents.
CKeltoApp::~CKeltoApp() {
    m_mainFrame.reset();
    m_documents.reset();
    // KeltoApplication holds a plain pointer to the report, which is freed with the members after
    // this body, so it is cleared first. The comparison leaves a report set by someone else in
    // place.
    if (auto* application = qobject_cast<KeltoApplication*>(QCoreApplication::instance());
        application && application->errorReport() == m_errorReport.get())
        application->setErrorReport(nullptr);
}

// Keeps only the start request. For help, version or a refusal the parser leaves that at its
// default, with empty lists and no workspace.
CKeltoApp::CommandLine CKeltoApp::parseCommandLine(const QStringList& arguments) {
    return CommandLineParser::parse(arguments).commandLine;
}

// Where an exception that escaped a command or a version check goes: the error report.
CommandRouter::ExceptionHandler CKeltoApp::exceptionReport() {
    // The handler holds a bare pointer to this object, so no copy of it may be called after the
    // application object is gone.
    return [this](std::exception_ptr exception, int command) {
        ProcessWndProcException(exception, command);
    };
}

// Rebuilt from the current state on each call, innermost target first. With a document open the
// list is view, document, frame, main window, application; with no document and no main window it
// holds the application alone.
std::vector<CommandTarget*> CKeltoApp::route() const {
    std::vector<CommandTarget*> targets;
    if (CKeltoDoc* document = m_documents->activeDocument()) {
        targets.push_back(document->view());
        targets.push_back(document);
        targets.push_back(document->frame());
    }
    if (m_mainFrame)
        targets.push_back(m_mainFrame.get());
    // The list needs non-const targets while this method is const, hence the cast.
    targets.push_back(const_cast<CKeltoApp*>(this));
    return targets;
}

// Each layer's handlers on every view, in the order that decides which handler of a command
// mapped twice is the view's.
void CKeltoApp::registerViewCommands() {
    // The lambdas below capture these local references by reference, which binds them to the
    // objects themselves, so they stay valid after this method returns, as long as m_state and the
    // document manager live.
    ViewCommandSources& sources = m_documents->viewCommandSources();
    DocumentManager& documents = *m_documents;
    AppState& state = m_state;
    sources.add([&state](CKeltoView& view, CommandMap& map) {
        ViewCommands::registerEditorCommands(view, map, state);
    });
    sources.add([&state, &documents](CKeltoView& view, CommandMap& map) {
        ViewCommands::registerWorkspaceCommands(view, map, state, documents);
    });
    sources.add([&state, &documents](CKeltoView& view, CommandMap& map) {
        ViewCommands::registerBuildCommands(view, map, state, documents);
    });
    // The main window is fetched through a lambda because it does not exist yet when this runs
    // from the constructor.
    sources.add([this, &state](CKeltoView& view, CommandMap& map) {
        ViewCommands::registerContextCommands(
            view, map,
            ContextMenus::Sources{
                [this] { return m_mainFrame.get(); }, *m_router, state, state,
                [this](std::exception_ptr exception, const ErrorContext& context) {
                    // The menus supply their own error context, so this goes straight to the
                    // report instead of through ProcessWndProcException, which would describe the
                    // error as a command.
                    m_errorReport->report(exception, context);
                }});
    });
    sources.add([this, &state, &documents](CKeltoView& view, CommandMap& map) {
        ViewCommands::registerFindCommands(view, map, state, documents,
                                           [this] { return m_mainFrame.get(); });
    });
    sources.add([report = exceptionReport()](CKeltoView& view, CommandMap& map) {
        ViewCommands::registerInternetCommands(view, map, report);
    });
    sources.add(&ViewCommands::registerConvenienceCommands);
    sources.add([&state, &documents](CKeltoView& view, CommandMap& map) {
        ViewCommands::registerRecentWorkspaceCommands(view, map, state, documents);
    });
    // This source adds nothing to the command map. It ties the view's signal to the router, so a
    // control-click takes the same path as the command itself; the connection ends when either the
    // view or the router is destroyed.
    sources.add([this](CKeltoView& view, CommandMap&) {
        connect(&view, &CKeltoView::controlClicked, m_router.get(),
                [this] { m_router->execute(Cmd::GoToDefinition); });
    });
}

// Fills the map that commandMap() returns for this target. Handlers look up the active document
// when they run, not when they are registered.
void CKeltoApp::registerCommands() {
    m_commands.on(Cmd::FileNew, [this] { m_documents->OnFileNew(); })
        .on(Cmd::FileOpen, [this] { m_documents->OnFileOpen(); })
        .on(Cmd::PrintSetup, [this] { m_documents->printSetup(); })
        .on(Cmd::Exit, [this] {
            // Closes the window rather than ending the event loop, so that the window's own close
            // handling decides.
            if (m_mainFrame)
                m_mainFrame->close();
        });
    // i is both the offset from RecentFile1 and the index into the recent files, so the ids up to
    // RecentFile4 must stay consecutive. With two recent files, entries 0 and 1 are enabled and
    // the others are not.
    for (int i = 0; i <= Cmd::RecentFile4 - Cmd::RecentFile1; ++i)
        m_commands.on(
            Cmd::RecentFile1 + i, [this, i] { m_documents->openRecentFile(i); },
            [this, i] { return i < m_documents->recentFiles().size(); });
    // The document's own commands: Save, Save As and Close act on the active document.
    auto active = [this] { return m_documents->activeDocument() != nullptr; };
    // The handlers test for a document themselves as well, so running one without first asking
    // whether it is enabled does nothing when no document is open.
    m_commands
        .on(
            Cmd::FileSave,
            [this] {
                if (CKeltoDoc* document = m_documents->activeDocument())
                    m_documents->DoFileSave(*document);
            },
            active)
        .on(
            Cmd::FileSaveAs,
            [this] {
                if (CKeltoDoc* document = m_documents->activeDocument())
                    m_documents->DoSaveAs(*document);
            },
            active)
        .on(
            Cmd::FileClose,
            [this] {
                if (CKeltoDoc* document = m_documents->activeDocument())
                    m_documents->CloseDocument(*document);
            },
            active);
    FrameCommands::registerInternetAppCommands(
        m_commands, [this]() -> QMainWindow* { return m_mainFrame.get(); }, exceptionReport());
}

// The order of steps matters: claim the name, start recovery, check the install folder, then
// create the window, open files, load the workspace and finally serve other starts. Each return of
// false comes before the window exists and leaves m_started false.
bool CKeltoApp::InitInstance(const CommandLine& commandLine) {
    Platform::keepRunningPastFileSizeLimit();
    // A running copy comes to the front; this one ends. Only open requests and a workspace
    // are passed on. The name is claimed before anything else, so that of copies started at
    // once only one goes on; a request the running copy did not take is opened here.
    m_singleInstance = std::make_unique<SingleInstance>();
    if (m_singleInstance->claim(commandLine.openRequests, commandLine.workspace) ==
        SingleInstance::Claim::Delivered)
        return false;
    // Only the running copy keeps recovery files, under a session of its own.
    QString refusal;
    // A session that cannot start is reported as a warning, and start-up continues.
    if (!m_documents->recovery().startSession(RecoveryFolder::defaultPath(), &refusal))
        UserDialogs::message(DocumentRecovery::failureMessage(refusal), UserDialogs::Icon::Warning);

    if (!StartupHooks::CheckInstallLocation())
        return false;

    m_mainFrame = std::make_unique<CMainFrame>(
        FrameState{m_state, m_state, m_state, m_state, m_state.deleteProfileOnExit}, *m_documents,
        *m_router);

    // A file named on the command line is opened only when "empty" is set; without one,
    // "empty" starts with a new untitled document.
    if (ProfileKeys::empty.isSet()) {
        if (commandLine.files.isEmpty())
            m_documents->OnFileNew();
        else
            for (const QString& file : commandLine.files)
                m_documents->OpenDocumentFile(file);
    }
    // These are opened whatever the "empty" setting says. With --open the plain file list is
    // empty, so if "empty" is set too, an untitled document is created before the requested files
    // open.
    for (const QString& file : commandLine.openRequests)
        m_documents->OpenDocumentFile(file);

    m_mainFrame->show();
    const std::optional<RecoverySession> session = RecoveryOffer::run(*m_documents);

    // Index i pairs a key with an entry of categoryColorIndex, so the order must match that array,
    // and the array may not have more entries than there are keys here.
    const IntSetting colourKeys[] = {ProfileKeys::CFComment, ProfileKeys::CFDirectives,
                                     ProfileKeys::CFInstructions, ProfileKeys::CFRegisters,
                                     ProfileKeys::CFSymbols};
    // Only the low byte of the setting is kept: a stored 300 (0x12C) becomes 44 (0x2C).
    for (size_t i = 0; i < m_state.categoryColorIndex.size(); ++i)
        m_state.categoryColorIndex[i] = static_cast<std::uint8_t>(colourKeys[i].read() & 0xFF);
    m_state.formattingEnabled = ProfileKeys::useformatting.isSet();
    readAssemblerKind();

    // A workspace named on the command line is opened in place of the last one. Its files
    // open once the window has painted.
    m_workspaceLoader = std::make_unique<WorkspaceLoader>(m_state, *m_documents, *m_mainFrame);
    // After a hot exit the workspace is the one left open, unsaved changes and all; its files
    // are among the windows restored.
    const bool restored = session && commandLine.workspace.isEmpty();
    if (restored && !session->workspaceFile.isEmpty()) {
        const QString record =
            QDir(m_documents->recovery().folder()->path()).filePath(session->workspaceFile);
        if (WorkspaceFile::LoadWorkspaceFile(m_state, record)) {
            // Set after the load, so that the state names the session's own workspace and its
            // modified flag instead of the record in the recovery folder.
            m_state.workspacePath = session->workspacePath;
            m_state.workspaceModified = session->workspaceModified;
        }
        // The record is removed even when it could not be loaded, so it is tried only once.
        QFile::remove(record);
    }
    // The command line wins. Otherwise the last workspace is used if its setting is on and no
    // session was restored; a restored session without a workspace therefore opens none.
    const QString workspace = !commandLine.workspace.isEmpty() ? commandLine.workspace
                              : !restored && ProfileKeys::loadws.isSet()
                                  ? ProfileKeys::lastws.read()
                                  : QString();
    if (!workspace.isEmpty()) {
        if (WorkspaceFile::LoadWorkspaceFile(m_state, workspace)) {
            m_workspaceLoader->start();
            // Written only after a successful load, so a bad path does not replace the last
            // workspace. A path that came from the setting needs no writing back.
            if (!commandLine.workspace.isEmpty())
                ProfileKeys::lastws.write(workspace);
        }
    }

    // Runs after both ways of loading a workspace, so the index starts from the final state.
    m_symbolFeeder->refresh();
    connect(m_singleInstance.get(), &SingleInstance::activationRequested, this,
            &CKeltoApp::activateFromOtherStart);
    connect(m_singleInstance.get(), &SingleInstance::workspaceRequested, this,
            &CKeltoApp::openWorkspaceFromOtherStart);
    // Called once both signals are connected and the window and documents are ready, so a request
    // from another start finds its receiver.
    m_singleInstance->serve();

    if (ProfileKeys::tips.isSet())
        CTipDlg::showTips();

    // From here on ExitInstance may remove the profile; set before started() is emitted.
    m_started = true;
    m_router->scheduleRefresh();
    emit started();
    return true;
}

// A stored value other than kAssemblerNasm selects the Kelto dialect.
void CKeltoApp::readAssemblerKind() {
    m_state.dialect = ProfileKeys::akind.read() == ProfileKeys::kAssemblerNasm
                          ? KeywordTable::Dialect::Nasm
                          : KeywordTable::Dialect::Kelto;
}

void CKeltoApp::activateFromOtherStart(const QStringList& files) {
    if (!m_mainFrame)
        return;
    // Only a minimized window is restored this way, since showNormal() would also undo a maximized
    // one.
    if (m_mainFrame->isMinimized())
        m_mainFrame->showNormal();
    m_mainFrame->show();
    m_mainFrame->raise();
    m_mainFrame->activateWindow();
    // An empty list just brings the window forward.
    for (const QString& file : files)
        m_documents->OpenDocumentFile(file);
}

void CKeltoApp::openWorkspaceFromOtherStart(const QString& workspace) {
    if (m_mainFrame)
        WorkspaceFile::OpenWorkspace(m_state, *m_documents, workspace);
    m_symbolFeeder->refresh();
}

// The single-instance object goes first, so that a new start is not handed to a copy that is
// ending. The profile is removed only after a complete start-up: a copy that passed its request
// on, or whose install dialog was cancelled, leaves the settings alone.
int CKeltoApp::ExitInstance() {
    m_singleInstance.reset();
    if (m_started && m_state.deleteProfileOnExit)
        Profile::RemoveProfile();
    return 0;
}

// Describes the failure as a command, with the command's id as wParam. The window handle is 0
// while there is no main window.
void CKeltoApp::ProcessWndProcException(std::exception_ptr exception, int command) {
    ErrorReport::Context context;
    context.window = m_mainFrame ? static_cast<quint64>(m_mainFrame->winId()) : 0;
    context.message = ErrorReport::kCommandMessage;
    context.wParam = static_cast<quint32>(command);
    m_errorReport->report(exception, context);
}
