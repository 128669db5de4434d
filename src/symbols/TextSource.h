#pragma once

#include <QByteArray>
#include <QtGlobal>

// A text that lives elsewhere, such as an open document's, which the index reads a slice at a
// time rather than as one copy of the whole: a large document would otherwise be held twice
// each time it is read. Asked only on the index's own thread.
class TextSource {
public:
    virtual ~TextSource() = default;

    // Changes with every change of the text, so that a read that spans one is noticed.
    virtual quint64 version() const = 0;
    virtual qsizetype size() const = 0;
    // The bytes from the position on, at most length of them.
    virtual QByteArray slice(qsizetype from, qsizetype length) const = 0;
};
