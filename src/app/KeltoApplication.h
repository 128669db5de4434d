#pragma once

#include <QApplication>

class ErrorReport;

// The toolkit's application with two additions: an exception that escapes the handling of an
// event (a mouse or key handler, a window's close, a slot called from one) reaches the
// unhandled-error report instead of ending the program; and its style keeps the title-bar icons
// it makes (SharedStandardIcons).
class KeltoApplication : public QApplication {
    Q_OBJECT
public:
    KeltoApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The report of the application object in charge; without one the exception goes on.
    void setErrorReport(ErrorReport* report) { m_errorReport = report; }
    ErrorReport* errorReport() const { return m_errorReport; }

private:
    ErrorReport* m_errorReport = nullptr;
};
