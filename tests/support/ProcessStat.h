#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace nimbrel::test {

// What /proc/<pid>/stat says of a process; all zero when there is no such process.
struct ProcessStat
{
    char state = 0;        // 'R', 'S', 'Z', ...
    qint64 parent = 0;     // the parent's process id
    quint64 startTime = 0; // clock ticks after boot

    static ProcessStat of(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return {};
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, the last ')' ends it.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return {fields.value(0).isEmpty() ? char(0) : fields.value(0).at(0), fields.value(1).toLongLong(),
                fields.value(19).toULongLong()};
    }
};

} // namespace nimbrel::test
