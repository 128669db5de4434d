#pragma once

#include <exception>
#include <functional>
#include <vector>

#include <QObject>

class CommandTarget;
struct CommandEntry;

// Sends each command to the first target on the route that maps it, and tells which
// commands are enabled and checked. A command no target maps is disabled.
class CommandRouter : public QObject {
    Q_OBJECT
public:
    using Route = std::function<std::vector<CommandTarget*>()>;
    // Receives an exception that escaped a handler, with the command that raised it.
    using ExceptionHandler = std::function<void(std::exception_ptr, int command)>;

    explicit CommandRouter(Route route, QObject* parent = nullptr);

    void setExceptionHandler(ExceptionHandler handler) { m_onException = std::move(handler); }
    const ExceptionHandler& exceptionHandler() const { return m_onException; }

    struct State {
        bool handled = false;
        bool enabled = false;
        bool checked = false;
    };

    // Runs the command's handler when the command is enabled; returns whether it ran.
    bool execute(int id);
    State state(int id);

    // Evaluates many commands in one pass over the route.
    class Pass {
    public:
        explicit Pass(CommandRouter& router);
        State state(int id) const;

    private:
        std::vector<CommandTarget*> m_route;
    };

    // Asks for one refresh of the idle-time state (toolbar buttons, status panes) after the
    // current events settle. Many requests before then make one refresh.
    void scheduleRefresh();

signals:
    void refreshRequested();
    void commandExecuted(int id);

private:
    static const CommandEntry* entryOf(const std::vector<CommandTarget*>& route, int id);
    static State stateOf(const CommandEntry* entry);

    Route m_route;
    ExceptionHandler m_onException;
    bool m_refreshPending = false;
};
