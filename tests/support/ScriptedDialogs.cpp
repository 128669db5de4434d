/*
 * Plays back queued answers in place of the program's dialogs and keeps what was asked. Messages,
 * file choices and modal dialogs are logged before their queue is looked at, so a request without
 * an answer still shows in the records. Each kind of request has a queue of its own, so the order
 * between kinds is not checked.
 */
#include "ScriptedDialogs.h"

#include <QDialog>

// The previous handler is fetched before install replaces it, so nested objects hand back in
// reverse order.
ScriptedDialogs::ScriptedDialogs() : m_previous(&UserDialogs::current()) {
    UserDialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    UserDialogs::install(m_previous);
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList texts;
    for (const Message& message : messages)
        texts << message.text;
    return texts;
}

bool ScriptedDialogs::allAnswersUsed() const {
    return m_answers.empty() && m_choices.empty() && m_dialogs.empty() && m_printAnswers.empty();
}

UserDialogs::Answer ScriptedDialogs::ask(const Message& message) {
    messages << message;
    if (m_answers.empty()) {
        // A message with just an Ok button has one possible answer, yet it still uses up a queued
        // one if there is any.
        if (message.buttons == Buttons::Ok)
            return Answer::Ok;
        unexpected << message.text;
        return Answer::Cancel;
    }
    const Answer next = m_answers.front();
    m_answers.pop_front();
    return next;
}

QStringList ScriptedDialogs::choose(const FileChoice& choice) {
    fileChoices << choice;
    if (m_choices.empty()) {
        unexpected << "file dialog: " + choice.filter;
        return {};
    }
    QStringList next = m_choices.front();
    m_choices.pop_front();
    return next;
}

int ScriptedDialogs::run(QDialog& dialog) {
    dialogsShown << dialog.objectName();
    if (m_dialogs.empty()) {
        unexpected << "dialog: " + dialog.objectName();
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a dialog opened from inside the handler gets the next
    // one.
    auto handler = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    return handler(dialog);
}

bool ScriptedDialogs::setUpPrinter(QPrinter& printer, bool printDialog) {
    (void)printer;
    (void)printDialog;
    if (m_printAnswers.empty()) {
        unexpected << "printer dialog";
        return false;
    }
    const bool next = m_printAnswers.front();
    m_printAnswers.pop_front();
    return next;
}

void ScriptedDialogs::previewPrint(QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
    ++previews;
    paint(&printer);
}
