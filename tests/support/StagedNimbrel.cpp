#include "tests/support/StagedNimbrel.h"

namespace nimbrel::test {

std::expected<StagedNimbrel, QString> StagedNimbrel::prepare(const UnprivilegedUser &user, const QString &binary,
                                                             const QString &tray, const QString &root)
{
    const auto stagedBinary = user.stage(binary, root);
    if (!stagedBinary)
        return std::unexpected(stagedBinary.error());
    if (const auto stagedTray = user.stage(tray, root); !stagedTray)
        return std::unexpected(stagedTray.error());
    for (const QString folder : {"home/config/Nimbrel", "home/runtime"}) {
        if (const auto made = user.ownedFolder(folder); !made)
            return std::unexpected(made.error());
    }
    return StagedNimbrel{*stagedBinary, user.folder() + QStringLiteral("/home")};
}

QProcessEnvironment StagedNimbrel::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("XAUTHORITY"));
    return environment;
}

} // namespace nimbrel::test
