#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One running copy per user, display and profile: a second start hands its request to the
// running copy and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The name of the channel, from the user, the display and the profile location.
    static QString serverName();

    // Sends the request to a running copy; true when one received it. Relative paths are
    // sent as full paths, since the running copy has a current folder of its own.
    static bool sendToRunning(const QStringList& filesToOpen, const QString& workspaceToOpen = {});
    // Starts listening for later starts; false when the channel cannot be opened.
    bool listen();

signals:
    // A later start asked to be brought to the front, opening these files (may be empty).
    void activationRequested(const QStringList& filesToOpen);
    // A later start named a workspace to open; sent just before activationRequested.
    void workspaceRequested(const QString& workspaceToOpen);

private:
    QLocalServer* m_server = nullptr;
};
