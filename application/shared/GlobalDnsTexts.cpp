/*
 * Builds the sentences about NetworkManager's global DNS from a GlobalDnsState and the names a
 * caller passes in, and keeps nothing between calls. The refusal is put together from two parts:
 * why the switch is pointless, then either the configuration text or the way to turn the global
 * DNS off. The other functions give single lines or words.
 */
#include "application/shared/GlobalDnsTexts.h"

#include <QCoreApplication>

namespace nimbrel::GlobalDnsTexts {

namespace {

// Free functions have no tr() of their own, so the context is named here. The translations must
// hold these strings under the same context, or the English source text is shown.
QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::GlobalDnsTexts", text);
}

} // namespace

QString overrideLine(const GlobalDnsState &state)
{
    // Without servers the sentence drops the parentheses instead of showing "()".
    if (state.servers.isEmpty())
        return tr("NetworkManager's global DNS overrides every connection");
    return tr("NetworkManager's global DNS (%1) overrides every connection")
        .arg(state.servers.join(QStringLiteral(", ")));
}

QString configurationText()
{
    return tr("It is set in NetworkManager's configuration files, by a [global-dns] section in "
              "/etc/NetworkManager/NetworkManager.conf or in a file in /etc/NetworkManager/conf.d, and NetworkManager "
              "does not let it be changed from here. An administrator can remove that section and restart "
              "NetworkManager.");
}

QString refusalText(const GlobalDnsState &state, const QString &connection, const QString &choice,
                    const QString &turnOff)
{
    // One arg() call fills both places, so a connection name that itself contains "%2" is left as
    // it is.
    const QString why = tr("While it is set, NetworkManager ignores the DNS servers of every connection, so "
                           "switching %1 to %2 would change nothing.")
                            .arg(connection, choice);
    // When configuration files set it, turnOff goes unused, because that way out is not open to
    // the user.
    if (state.fromConfiguration)
        return why + u' ' + configurationText();
    return why + u' ' +
           tr("%1 turns the global DNS off (this needs an administrator password) and then makes the switch.")
               .arg(turnOff);
}

QString usePerConnectionButton()
{
    return tr("Use Per-Connection DNS");
}

QString allNetworksName()
{
    return tr("All Networks");
}

QString allNetworksTitle(const GlobalDnsState &state)
{
    // A global DNS that is set but lists no servers reads "no servers"; only an unset one reads
    // "per connection".
    const QString status = state.set
                               ? (state.servers.isEmpty() ? tr("no servers") : state.servers.join(QStringLiteral(", ")))
                               : tr("per connection");
    return allNetworksName() + QStringLiteral("  \u00b7  ") + status;
}

} // namespace nimbrel::GlobalDnsTexts
