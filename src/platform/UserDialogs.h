#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QDialog;
class QPrinter;

// Every message box, standard file or folder dialog and modal dialog of the program goes
// through this interface, so that tests can answer them and read what was asked.
class UserDialogs {
public:
    enum class Icon { None, Information, Warning, Question, Critical };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore };
    enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

    struct Message {
        QString caption; // the application title unless a caption is given
        QString text;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
    };

    struct FileChoice {
        enum class Kind { OpenOne, OpenMany, Save, Folder };
        Kind kind = Kind::OpenOne;
        QString caption;
        QString directory;
        QString fileName;
        // Filter in the pipe form "workspace (.klw)|*.klw|All Files (*.*)|*.*||".
        QString filter;
        // Added, without the dot, to a name typed without one into a save dialog; an open
        // dialog takes the name as typed.
        QString defaultSuffix;
    };

    virtual ~UserDialogs() = default;

    virtual Answer ask(const Message& message) = 0;
    // The chosen paths; empty when the user cancelled.
    virtual QStringList choose(const FileChoice& choice) = 0;
    // Runs a modal dialog and returns its result (QDialog::Accepted or Rejected).
    virtual int run(QDialog& dialog) = 0;
    // The printer's own dialogs; false when cancelled.
    virtual bool setUpPrinter(QPrinter& printer, bool printDialog) = 0;
    // Shows the print preview; paint draws the pages on the printer it is given.
    virtual void previewPrint(QPrinter& printer, const std::function<void(QPrinter*)>& paint) = 0;

    static UserDialogs& current();
    // Replaces the dialogs in use (tests install their own); nullptr restores the real ones.
    static void install(UserDialogs* dialogs);

    // Shortcuts for the common cases.
    static Answer message(const QString& text, Icon icon = Icon::None,
                          Buttons buttons = Buttons::Ok, const QString& caption = {});
    static void inform(const QString& text) { message(text); }

    // "A|*.a|B|*.b||" as the file dialogs of the toolkit want it: "A (*.a);;B (*.b)".
    static QString toNameFilters(const QString& pipeFilter);

    static constexpr const char* kApplicationTitle = "vkelto";
};

// The real dialogs of the toolkit.
class StandardDialogs final : public UserDialogs {
public:
    Answer ask(const Message& message) override;
    QStringList choose(const FileChoice& choice) override;
    int run(QDialog& dialog) override;
    bool setUpPrinter(QPrinter& printer, bool printDialog) override;
    void previewPrint(QPrinter& printer, const std::function<void(QPrinter*)>& paint) override;
};
