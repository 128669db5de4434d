#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ProcessStatus {

// A value of a process's /proc status in kilobytes ("VmRSS", "VmHWM"), or -1; pid 0 is this
// process. The tests and the benchmarks read memory through this one function.
inline long kilobytes(const char* key, qint64 pid = 0) {
    QFile status(pid == 0 ? QStringLiteral("/proc/self/status")
                          : QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace ProcessStatus
