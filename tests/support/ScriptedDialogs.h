#pragma once

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

#include "platform/UserDialogs.h"

// Answers the program's dialogs from a script and records what was asked. Installed for the
// lifetime of the object. A question with no scripted answer is recorded as unexpected and
// answered with Cancel (or the dialog rejected), so a test can tell. Ending gives the dialogs
// back to whatever answered before.
class ScriptedDialogs : public UserDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Next answers, in order.
    void answer(Answer answer) { m_answers.push_back(answer); }
    void choosePaths(const QStringList& paths) { m_choices.push_back(paths); }
    void cancelChoice() { m_choices.push_back({}); }
    // Fills and presses a modal dialog; returns its result.
    void handleDialog(std::function<int(QDialog&)> handler) {
        m_dialogs.push_back(std::move(handler));
    }
    void acceptPrinting(bool accept) { m_printAnswers.push_back(accept); }

    QList<Message> messages;
    QList<FileChoice> fileChoices;
    QStringList dialogsShown; // object names of the modal dialogs run
    QStringList unexpected;
    int previews = 0;

    Message lastMessage() const { return messages.isEmpty() ? Message{} : messages.last(); }
    QStringList messageTexts() const;
    bool allAnswersUsed() const;

    Answer ask(const Message& message) override;
    QStringList choose(const FileChoice& choice) override;
    int run(QDialog& dialog) override;
    bool setUpPrinter(QPrinter& printer, bool printDialog) override;
    void previewPrint(QPrinter& printer, const std::function<void(QPrinter*)>& paint) override;

private:
    UserDialogs* m_previous;
    std::deque<Answer> m_answers;
    std::deque<QStringList> m_choices;
    std::deque<std::function<int(QDialog&)>> m_dialogs;
    std::deque<bool> m_printAnswers;
};
