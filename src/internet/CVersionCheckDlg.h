#pragma once

#include <QDialog>

#include "commands/CommandRouter.h"
#include "internet/VersionFetch.h"

class CAnimateCtrl;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// "Version Check": fetches the versions file when asked and shows the latest version, date
// and comments of the environment and of the assembler. "&Get Info" carries the dialog's
// cancel identity, so Esc, Enter and the close box fetch too; only "Close" closes.
class CVersionCheckDlg : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "168";
        static constexpr const char* EnvironmentVersion = "1060";
        static constexpr const char* EnvironmentDate = "1063";
        static constexpr const char* EnvironmentComments = "1061";
        static constexpr const char* AssemblerVersion = "1062";
        static constexpr const char* AssemblerDate = "1064";
        static constexpr const char* AssemblerComments = "1065";
        static constexpr const char* Animation = "1072";
        static constexpr const char* GetInfo = "2";
        static constexpr const char* Close = "1";
        static constexpr const char* HangUp = "1058";
    };

    // A failed fetch goes to report, as an exception of the command kGetInfoId.
    explicit CVersionCheckDlg(CommandRouter::ExceptionHandler report, QWidget* parent = nullptr);

    // The id of "&Get Info", reported as the command of a failed fetch.
    static constexpr int kGetInfoId = 2;

    void GetInfo();
    CAnimateCtrl* animation() const { return m_animation; }
    bool isFetching() const { return m_fetch.isRunning(); }

    void reject() override;

signals:
    // A fetch ended, with or without success (after any error report has closed).
    void fetchEnded();

private:
    struct Fields {
        QLineEdit* version;
        QLineEdit* date;
        QPlainTextEdit* comments;
    };

    void showFile(const QByteArray& file);
    void fetchFailed(const QString& errorText);
    void endFetch();
    static void fill(const Fields& fields, const QString& version, const QString& date,
                     const QString& comments);

    CommandRouter::ExceptionHandler m_report;
    CAnimateCtrl* m_animation;
    Fields m_environment;
    Fields m_assembler;
    QCheckBox* m_hangup;
    VersionFetch m_fetch;
    bool m_hangupWhenDone = false;
};

// Check Version: asks for consent, then shows the Version Check dialog.
namespace VersionCheck {
inline constexpr const char* kConsentQuestion =
    "This task connects to the internet and retreives data\r\n"
    "   from a specified file on the Quintara website.\r\n"
    "Nothing is sent or stored to the site.\r\n"
    "This task only reads a specified file.\r\n"
    "Nothing more, nothing less.\r\n"
    "\r\n"
    "Is it okay for VKELTO to connect and read this file?";

void run(const CommandRouter::ExceptionHandler& report);
} // namespace VersionCheck
