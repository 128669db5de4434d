#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <stdexcept>

// The error of a fetch that failed, carrying the network's own text.
class CInternetException : public std::runtime_error {
public:
    explicit CInternetException(const QString& text)
        : std::runtime_error(text.toLocal8Bit().toStdString()) {}
};

// Reads the versions file from the web without blocking the event loop. Only http and https
// addresses are fetched; a few redirects are followed, never to another kind of address; the
// whole fetch has a time limit and the file a size limit. A response from the server is read
// as the file whatever its status, as a page for a missing file is.
class VersionFetch : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 64 * 1024;
    static constexpr int kMaxRedirects = 3;
    static constexpr std::chrono::milliseconds kDefaultTimeout{15000};

    explicit VersionFetch(QObject* parent = nullptr);
    ~VersionFetch() override;

    // Starts a fetch; one still running is abandoned first.
    void start(const QUrl& url);
    // Abandons a running fetch without a signal.
    void abort();
    bool isRunning() const { return m_reply != nullptr; }

    // The time limit of every fetch (tests shorten it).
    static std::chrono::milliseconds timeout();
    static void setTimeout(std::chrono::milliseconds timeout);

signals:
    void finished(const QByteArray& file);
    void failed(const QString& errorText);

private:
    void request(const QUrl& url);
    void readAvailable();
    void replyFinished();
    void fail(const QString& errorText);
    void dropReply();

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_file;
    QTimer m_timer;
    int m_redirects = 0;
};
