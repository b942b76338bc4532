#pragma once

#include "core/DNSPreset.h"
#include "core/PresetTransfer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace nimbrel::test {

// A system configuration folder of the test's own, as an administrator fills it: $XDG_CONFIG_DIRS names it (and
// nothing else) while the object lives, and names again what it named before afterwards.
class ManagedFolder
{
public:
    // The preset an administrator provides in these tests.
    static DNSPreset office()
    {
        return DNSPreset{
            QUuid::fromString(QStringLiteral("0a000000-0000-4000-8000-000000000001")), "Office", {"10.0.0.53"}};
    }

    // Nimbrel/presets.json with office(), and Nimbrel/policy.json with `policy` unless it is empty.
    explicit ManagedFolder(const QByteArray &policy = {})
        : m_before(qgetenv("XDG_CONFIG_DIRS")), m_wasSet(qEnvironmentVariableIsSet("XDG_CONFIG_DIRS"))
    {
        QDir().mkpath(path("Nimbrel"));
        put("presets.json", PresetTransfer::document({office()}));
        if (!policy.isEmpty())
            put("policy.json", policy);
        qputenv("XDG_CONFIG_DIRS", m_folder.path().toUtf8());
    }
    ~ManagedFolder()
    {
        if (m_wasSet)
            qputenv("XDG_CONFIG_DIRS", m_before);
        else
            qunsetenv("XDG_CONFIG_DIRS");
    }
    ManagedFolder(const ManagedFolder &) = delete;
    ManagedFolder &operator=(const ManagedFolder &) = delete;

    QString path(const QString &name) const { return m_folder.filePath(name); }
    // Writes Nimbrel/<name>; stops the test program when it cannot.
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path("Nimbrel/" + name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_before;
    bool m_wasSet;
};

} // namespace nimbrel::test
