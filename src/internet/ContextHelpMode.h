#pragma once

#include <QObject>
#include <QString>

class QWidget;

// "Select an object on which to get Help": after Shift+F1 the next click names the window,
// toolbar button or control whose topic of the manual opens; Esc leaves the mode.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): only the mode ends itself.
class ContextHelpMode : public QObject {
    Q_OBJECT
public:
    static void start();
    static bool isActive();

    // The topic of the manual that fits a widget (or the command of its button).
    static QString topicFor(QWidget* widget);
    static QString topicForCommand(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ContextHelpMode();
    ~ContextHelpMode() override;
    void finish();
};
