#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>

class QStatusBar;
class QWidget;

// "Select an object on which to get Help": after Shift+F1 the next click names the window,
// toolbar button or control whose topic of the manual opens; Esc leaves the mode.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): only the mode ends itself.
class ContextHelpMode : public QObject {
    Q_OBJECT
public:
    // The prompt shows in the main window's status bar, and the manual opens on its screen.
    static void start(QMainWindow* mainWindow);
    static bool isActive();

    // The topic of the manual that fits a widget (or the command of its button).
    static QString topicFor(QWidget* widget);
    static QString topicForCommand(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ContextHelpMode(QMainWindow* mainWindow);
    QStatusBar* statusBar() const;
    ~ContextHelpMode() override;
    void finish();

    QPointer<QMainWindow> m_mainWindow;
};
