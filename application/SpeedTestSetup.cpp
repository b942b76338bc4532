#include "application/SpeedTestSetup.h"

namespace nimbrel::SpeedTestSetup {

SpeedTestOptions options(const QSettings &settings)
{
    SpeedTestOptions options;
    const QString domain = settings.value(QLatin1String(domainKey), options.domain).toString();
    if (const std::optional<QString> checked = SpeedTestRules::checkedDomain(domain))
        options.domain = *checked;
    else
        qWarning("The speed test's domain \"%s\" (%s in %s) is no host name; it asks under %s instead.",
                 qUtf8Printable(domain), domainKey, qUtf8Printable(settings.fileName()),
                 qUtf8Printable(options.domain));
    return options;
}

} // namespace nimbrel::SpeedTestSetup
