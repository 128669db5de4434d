/*
 * Builds the link targets from the profile at each call and passes those with an accepted scheme
 * to the replacement opener, if one is set, or else to the desktop.
 */
#include "internet/WebLinks.h"

#include <QDesktopServices>

#include "platform/ProfileKeys.h"

namespace {

WebLinks::Opener& opener() {
    static WebLinks::Opener current;
    return current;
}

bool isOpenable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // No host is asked for, since a mailto address has none.
    return url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto");
}

} // namespace

QString WebLinks::productPage() {
    return ProfileKeys::MakerSiteBase.read() + kProductPagePath;
}

QString WebLinks::homePage() {
    return ProfileKeys::MakerSiteBase.read() + kHomePagePath;
}

QString WebLinks::newsletterTarget() {
    return "mailto:" + ProfileKeys::NewsletterAddress.read();
}

void WebLinks::open(const QString& target) {
    const QUrl url(target);
    // A refused target is dropped silently.
    if (!isOpenable(url))
        return;
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
}

void WebLinks::setOpener(Opener replacement) {
    opener() = std::move(replacement);
}
