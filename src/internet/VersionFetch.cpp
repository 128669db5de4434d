/*
 * Runs one fetch at a time, driven by the signals of the network reply and one timer. start()
 * checks the address and calls request(); arriving data gathers in m_file, and replyFinished()
 * follows a redirect through request() again, fails, or hands the file over. Both outcomes go
 * through abort() before their signal, so the object is idle when a receiver hears of it.
 */
#include "internet/VersionFetch.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Shared by all fetches; a change counts for those started later.
std::chrono::milliseconds fetchTimeout = VersionFetch::kDefaultTimeout;

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

} // namespace

VersionFetch::VersionFetch(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The limit is told in seconds with fractions: 15000 ms reads "15", 1500 ms reads "1.5".
        fail(QString("The versions file did not arrive within %1 seconds.")
                 .arg(std::chrono::duration<double>(fetchTimeout).count()));
    });
}

VersionFetch::~VersionFetch() {
    dropReply();
}

std::chrono::milliseconds VersionFetch::timeout() {
    return fetchTimeout;
}

void VersionFetch::setTimeout(std::chrono::milliseconds timeout) {
    fetchTimeout = timeout;
}

void VersionFetch::start(const QUrl& url) {
    abort();
    m_redirects = 0;
    // Started here and not in request(), so one limit covers the whole chain of redirects.
    m_timer.start(fetchTimeout);
    if (!isWebAddress(url)) {
        fail(QString("Only http and https addresses are read: \"%1\".").arg(url.toString()));
        return;
    }
    request(url);
}

void VersionFetch::abort() {
    m_timer.stop();
    dropReply();
}

void VersionFetch::request(const QUrl& url) {
    // Drops the body of a redirect answer, which would otherwise stand before the file.
    m_file.clear();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &VersionFetch::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &VersionFetch::replyFinished);
}

void VersionFetch::readAvailable() {
    if (!m_reply)
        return;
    // Checked before reading, so m_file never grows past the limit: 65536 bytes pass, 65537 fail.
    if (m_file.size() + m_reply->bytesAvailable() > kMaxBytes) {
        fail(QString("The versions file is larger than %1 KB.").arg(kMaxBytes / 1024));
        return;
    }
    m_file += m_reply->readAll();
}

void VersionFetch::replyFinished() {
    if (!m_reply)
        return;
    // Takes what is left; this may fail on the size and clear m_reply, hence the second check.
    readAvailable();
    if (!m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer came, so the network's own text is the reason.
    if (!status.isValid()) {
        fail(m_reply->errorString());
        return;
    }
    if (isRedirect(status.toInt())) {
        // The raw header, since a relative address does not survive the parsed one.
        const QUrl location(QString::fromLatin1(m_reply->rawHeader("Location")));
        // A relative "new.txt" answered for "/a/old.txt" becomes "/a/new.txt" on the same host.
        const QUrl target = m_reply->url().resolved(location);
        if (!isWebAddress(target)) {
            fail(
                QString("A redirect to \"%1\" was refused: only http and https addresses are read.")
                    .arg(target.toString()));
            return;
        }
        // A secure fetch stays secure.
        if (m_reply->url().scheme().toLower() == "https" && target.scheme().toLower() != "https") {
            fail(QString("A redirect from https to \"%1\" was refused.").arg(target.toString()));
            return;
        }
        // Counts 1, 2 and 3 are followed; the fourth redirect fails.
        if (++m_redirects > kMaxRedirects) {
            fail(QString("More than %1 redirects.").arg(kMaxRedirects));
            return;
        }
        dropReply();
        request(target);
        return;
    }
    // An error page is the server's text, not the versions file; taking it as the file would
    // look like a check that found nothing.
    if (!isSuccess(status.toInt())) {
        fail(QString("The versions file could not be read: HTTP %1 %2")
                 .arg(status.toInt())
                 .arg(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    // A receiver may call start(), which clears m_file, so a copy is sent.
    const QByteArray file = m_file;
    abort();
    emit finished(file);
}

void VersionFetch::fail(const QString& errorText) {
    abort();
    emit failed(errorText);
}

void VersionFetch::dropReply() {
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // QNetworkReply::abort() emits finished() at once, so the reply is disconnected first. It is
    // deleted later because this may run inside one of its own signals.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}
