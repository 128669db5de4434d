#pragma once

#include <QString>
#include <exception>
#include <functional>

#include "platform/ErrorContext.h"

struct AppState;

// The report of an exception that escaped a command: a fixed text with a diagnostic code,
// and the choice to end the program, hand the error on, or go on.
class ErrorReport {
public:
    // Where the error happened; "msg" is kCommandMessage for a command.
    using Context = ErrorContext;

    explicit ErrorReport(AppState& state) : m_state(state) {}

    static QString typeName(std::exception_ptr exception);
    QString text(std::exception_ptr exception, const Context& context) const;

    // Shows the report and acts on the answer. saveModified offers to save every modified
    // document; terminate ends the program (Abort).
    void report(std::exception_ptr exception, const Context& context);

    void setSaveModified(std::function<void()> saveModified) {
        m_saveModified = std::move(saveModified);
    }
    void setTerminate(std::function<void()> terminate) { m_terminate = std::move(terminate); }

    // QEvent::User: the event type given to commands, which reach handlers without an event.
    static constexpr quint32 kCommandMessage = 1000;

private:
    AppState& m_state;
    std::function<void()> m_saveModified;
    std::function<void()> m_terminate;
};
