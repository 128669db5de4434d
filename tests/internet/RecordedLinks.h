#pragma once

#include <QList>
#include <QUrl>

#include "internet/WebLinks.h"

// While it lives, the targets handed to the desktop are recorded instead of opened.
class RecordedLinks {
public:
    RecordedLinks() {
        WebLinks::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~RecordedLinks() { WebLinks::setOpener({}); }
    RecordedLinks(const RecordedLinks&) = delete;
    RecordedLinks& operator=(const RecordedLinks&) = delete;

    QList<QUrl> opened;
};
