#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

namespace nimbrel::test {

// Everything under a folder: relative path -> the file's bytes, "<folder>", "<link to ...>" or "<special>" (a FIFO,
// socket or device, which is never opened: a FIFO would wait for a writer). Links are not followed.
using FolderSnapshot = QMap<QString, QByteArray>;

inline FolderSnapshot snapshotOf(const QString &folder)
{
    FolderSnapshot entries;
    const QDir root(folder);
    QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = root.relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            entries.insert(relative, "<link to " + info.symLinkTarget().toUtf8() + ">");
        } else if (info.isDir()) {
            entries.insert(relative, "<folder>");
        } else if (!info.isFile()) {
            entries.insert(relative, "<special>");
        } else {
            QFile file(info.filePath());
            entries.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
        }
    }
    return entries;
}

} // namespace nimbrel::test
