#pragma once

#include <QObject>
#include <QStringList>
#include <exception>
#include <memory>

#include "app/AppState.h"
#include "app/CommandLine.h"
#include "commands/CommandMap.h"
#include "commands/CommandRouter.h"

class CMainFrame;
class DocumentManager;
class ErrorReport;
class SingleInstance;
class SymbolFeeder;
class SymbolIndex;
class WorkspaceLoader;

// The application object: start-up and shutdown, the program-wide state, and the commands
// that belong to the application rather than to a window.
class CKeltoApp : public QObject, public CommandTarget {
    Q_OBJECT
public:
    explicit CKeltoApp(QObject* parent = nullptr);
    ~CKeltoApp() override;

    // What the command line asks for.
    using CommandLine = ::CommandLine;
    // The arguments (without the program's name) as a start request; nothing is asked of a
    // command line the parser refuses.
    static CommandLine parseCommandLine(const QStringList& arguments);

    // Runs start-up; false means the program ends at once.
    bool InitInstance(const CommandLine& commandLine);
    // Shutdown after the main window closed; returns the exit code.
    int ExitInstance();

    void ProcessWndProcException(std::exception_ptr exception, int command);

    AppState& state() { return m_state; }
    DocumentManager& documents() { return *m_documents; }
    CommandRouter& router() { return *m_router; }
    ErrorReport& errorReport() { return *m_errorReport; }
    CMainFrame* mainFrame() const { return m_mainFrame.get(); }
    // Opens the start-up workspace's files after the window has painted.
    WorkspaceLoader* workspaceLoader() const { return m_workspaceLoader.get(); }
    // The symbols of the open documents, the workspace and their includes.
    SymbolIndex& symbols() { return *m_symbols; }
    SymbolFeeder& symbolFeeder() { return *m_symbolFeeder; }

    const CommandMap& commandMap() const override { return m_commands; }
    CommandMap& commands() { return m_commands; }

signals:
    void started();

private:
    std::vector<CommandTarget*> route() const;
    CommandRouter::ExceptionHandler exceptionReport();
    void registerViewCommands();
    void registerCommands();
    void readAssemblerKind();
    void activateFromOtherStart(const QStringList& files);
    void openWorkspaceFromOtherStart(const QString& workspace);

    AppState m_state;
    CommandMap m_commands;
    std::unique_ptr<SymbolIndex> m_symbols;
    std::unique_ptr<DocumentManager> m_documents;
    std::unique_ptr<CommandRouter> m_router;
    std::unique_ptr<ErrorReport> m_errorReport;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<WorkspaceLoader> m_workspaceLoader;
    std::unique_ptr<SingleInstance> m_singleInstance;
    std::unique_ptr<SymbolFeeder> m_symbolFeeder;
    bool m_started = false;
};
