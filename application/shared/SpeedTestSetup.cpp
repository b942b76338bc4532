/*
 * Builds the speed test's options from the defaults and the stored domain, which counts only once
 * SpeedTestRules::checkedDomain accepts it.
 */
#include "application/shared/SpeedTestSetup.h"

#include "core/StoredOptions.h"

namespace nimbrel::SpeedTestSetup {

SpeedTestOptions options(const QSettings &storedOptions)
{
    SpeedTestOptions options;
    // options.domain stays the default until the check passes, so it can serve both a missing key
    // and the warning's "instead".
    const QString domain = storedOptions.value(StoredOptions::speedTestDomain.key, options.domain).toString();
    if (const std::optional<QString> checked = SpeedTestRules::checkedDomain(domain))
        options.domain = *checked;
    else
        qWarning("The speed test's domain \"%s\" (%s in %s) is no host name; it asks under %s instead.",
                 qUtf8Printable(domain), qUtf8Printable(QString(StoredOptions::speedTestDomain.key)),
                 qUtf8Printable(storedOptions.fileName()), qUtf8Printable(options.domain));
    return options;
}

} // namespace nimbrel::SpeedTestSetup
