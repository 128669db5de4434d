#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/InstanceRequest.h"

class QLocalServer;
class QLocalSocket;

// One running copy per user, display and profile: a later start hands its request to the
// running copy and ends. The channel is a local socket in a folder only the user can reach,
// and the name is claimed under a lock beside it, so that of many copies started at once
// exactly one becomes the running copy and every other one reaches it.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Listening,  // this copy is the running copy now
        Delivered,  // a running copy took the request: this one ends
        Unanswered, // a running copy was there but did not take the request
        NoChannel   // no private channel could be had: this copy runs on its own
    };

    // How long a later start waits for the running copy to take its request.
    static constexpr int kAnswerTimeoutMs = 10000;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The channel's full name in the private runtime folder, from the display and the
    // profile location; empty, with the reason in refusal, when there is no private folder.
    static QString serverName(QString* refusal = nullptr);

    // Hands the request to the running copy, or becomes the running copy when there is none.
    // Relative paths are sent as full paths, since the running copy has a current folder of
    // its own. What goes wrong is said on standard error.
    Claim claim(const QStringList& filesToOpen, const QString& workspaceToOpen = {});
    // From now on requests are taken; those that came while this copy was starting first.
    void serve();

signals:
    // A later start asked to be brought to the front, opening these files (may be empty).
    void activationRequested(const QStringList& filesToOpen);
    // A later start named a workspace to open; sent just before activationRequested.
    void workspaceRequested(const QString& workspaceToOpen);

private:
    bool listen(const QString& name);
    void takeConnections();
    struct PendingRequest;
    void readFrom(QLocalSocket& socket, PendingRequest& pending);

    QString m_name;
    QLocalServer* m_server = nullptr;
};
