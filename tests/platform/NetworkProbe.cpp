// A client of the gateway for tests that must run it as another user: polkit authorizes root for everything,
// so its answers for a normal user can only be seen from a process of that user.
//
//   nimbrel-network-probe authorize           asks for the right; prints "authorized", "cancelled", "noAgent" or
//                                             "failed <status>"
//   nimbrel-network-probe apply <uuid> <server>...
//                                             writes through polkit and NetworkManager; prints "ok" or
//                                             "<unrecognizedService|configurationFailed|invalidServer|cancelled|
//                                             noAuthenticationAgent|notAuthorized|...> <detail>"
//
// Before it asks anything it prints "pid <pid>" and waits for a line on its standard input, so that a test can
// first register an authentication agent for this very process.
#include "core/AuthorizationHolder.h"
#include "core/NetworkConfig.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/PolkitAuthorityBackend.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

using namespace nimbrel;

namespace {

QString kindName(DNSApplyError::Kind kind)
{
    switch (kind) {
    case DNSApplyError::Kind::unrecognizedService:
        return QStringLiteral("unrecognizedService");
    case DNSApplyError::Kind::configurationFailed:
        return QStringLiteral("configurationFailed");
    case DNSApplyError::Kind::invalidServer:
        return QStringLiteral("invalidServer");
    case DNSApplyError::Kind::cancelled:
        return QStringLiteral("cancelled");
    case DNSApplyError::Kind::noAuthenticationAgent:
        return QStringLiteral("noAuthenticationAgent");
    case DNSApplyError::Kind::setByConfiguration:
        return QStringLiteral("setByConfiguration");
    case DNSApplyError::Kind::encryptionUnavailable:
        return QStringLiteral("encryptionUnavailable");
    case DNSApplyError::Kind::notAuthorized:
        return QStringLiteral("notAuthorized");
    case DNSApplyError::Kind::authorizationNotGiven:
        return QStringLiteral("authorizationNotGiven");
    case DNSApplyError::Kind::authorizationUnavailable:
        return QStringLiteral("authorizationUnavailable");
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    QTextStream out(stdout);
    if (arguments.isEmpty() || (arguments.first() == "apply" && arguments.size() < 2)) {
        QTextStream(stderr) << "usage: nimbrel-network-probe authorize | apply <uuid> <server>...\n";
        return 2;
    }

    out << "pid " << getpid() << Qt::endl;
    QTextStream(stdin).readLine();

    PolkitAuthorityBackend authority;
    AuthorizationHolder holder(authority);
    if (arguments.first() == "authorize") {
        const AuthorizationOutcome outcome = holder.authorize();
        switch (outcome.kind) {
        case AuthorizationOutcome::Kind::authorized:
            out << "authorized" << Qt::endl;
            break;
        case AuthorizationOutcome::Kind::cancelled:
            out << "cancelled" << Qt::endl;
            break;
        case AuthorizationOutcome::Kind::failed:
            out << "failed " << outcome.status << Qt::endl;
            break;
        case AuthorizationOutcome::Kind::noAgent:
            out << "noAgent" << Qt::endl;
            break;
        case AuthorizationOutcome::Kind::notGiven:
            out << "notGiven" << Qt::endl;
            break;
        }
        return 0;
    }

    NetworkManagerStore store;
    NetworkConfig config(store, holder);
    const std::expected<DNSApplyNotice, DNSApplyError> result =
        config.apply(arguments.mid(2), ServiceID(arguments.at(1)));
    if (result)
        out << "ok" << Qt::endl;
    else
        out << kindName(result.error().kind) << ' ' << result.error().detail << Qt::endl;
    return 0;
}
