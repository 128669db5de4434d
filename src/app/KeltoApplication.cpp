/*
 * Runs event delivery inside a catch-all that hands an escaping exception to the error report,
 * along with the receiver's window and the event type.
 */
#include "app/KeltoApplication.h"

#include <QWidget>

#include "app/ErrorReport.h"
#include "app/SharedStandardIcons.h"

KeltoApplication::KeltoApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Looks up and replaces the current style, so it has to follow the base class's construction.
    SharedStandardIcons::install();
}

bool KeltoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!m_errorReport)
            throw;
        // The nearest values of a window message: the receiving window and the event type.
        ErrorReport::Context context;
        if (auto* widget = qobject_cast<QWidget*>(receiver); widget && widget->window())
            context.window = static_cast<quint64>(widget->window()->winId());
        context.message = static_cast<quint32>(event->type());
        m_errorReport->report(std::current_exception(), context);
        // The event counts as handled, and the event loop goes on.
        return true;
    }
}
