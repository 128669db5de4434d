#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QListWidget;
class QTextBrowser;

// The program's manual: a table of contents beside the text. One window serves every request
// and comes to the front at the topic asked for.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Topics of the manual, by anchor.
    static constexpr const char* kContents = "getting-started";
    static constexpr const char* kEditorTopic = "editor";
    static constexpr const char* kWorkspaceTopic = "workspaces";
    static constexpr const char* kBuildTopic = "build";

    // Shows the manual at a topic, creating the window on first use on the screen of the main
    // window (when there is one).
    static HelpWindow* showTopic(const QString& anchor, const QWidget* mainWindow);
    // The window while it is open.
    static HelpWindow* current();

    // The manual's text with its generated sections filled in.
    static QString manualHtml();
    // The topic that fits the window that has the focus.
    static QString topicForFocus();

    QListWidget* contents() const { return m_contents; }
    QTextBrowser* browser() const { return m_browser; }
    QString currentTopic() const { return m_topic; }

private:
    HelpWindow();
    void goTo(const QString& anchor);

    QListWidget* m_contents;
    QTextBrowser* m_browser;
    QString m_topic;
};
