#pragma once

#include <QDialog>
#include <QPushButton>
#include <memory>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"

// The program started for one test function on a fresh profile, with scripted dialogs, and
// source windows made on request.
class RunningApp {
public:
    RunningApp() {
        TestSupport::clearProfile();
        dialogs = std::make_unique<ScriptedDialogs>();
        m_program = std::make_unique<TestSupport::StartedApp>();
        app = &m_program->app();
        started = m_program->started();
    }

    ~RunningApp() {
        m_program.reset();
        dialogs.reset();
    }

    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    // A new source window holding the bytes, with the caret at the start.
    CKeltoView* newView(const QByteArray& bytes) {
        CKeltoView* view = app->documents().OnFileNew()->view();
        view->setContent(bytes);
        view->SetSel(0, 0);
        return view;
    }

    std::unique_ptr<ScriptedDialogs> dialogs;
    CKeltoApp* app = nullptr;
    bool started = false;

private:
    std::unique_ptr<TestSupport::StartedApp> m_program;
};

// A control of a dialog by its object name; a missing one ends the test program.
template <typename T> T* control(QDialog& dialog, const char* id) {
    T* found = dialog.findChild<T*>(id);
    if (!found)
        qFatal("no control %s", id);
    return found;
}

// Clicks a button of the dialog and returns the dialog's result.
inline int press(QDialog& dialog, const char* button) {
    control<QPushButton>(dialog, button)->click();
    return dialog.result();
}
