#pragma once

#include <QDateTime>
#include <QString>

namespace nimbrel {

// The last update check that did not complete, kept until one does.
struct UpdateCheckFailure
{
    QDateTime date; // UTC
    QString reason; // as the failure alert words it

    bool operator==(const UpdateCheckFailure &) const = default;
};

} // namespace nimbrel
