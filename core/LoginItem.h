#pragma once

#include <QString>
#include <expected>

namespace nimbrel {

// Starts the application when the user logs in. Both operations are idempotent; a failure carries a
// description the user can read.
class LoginItem
{
public:
    virtual ~LoginItem() = default;

    virtual std::expected<void, QString> registerItem() = 0;
    // An item that is not registered counts as removed.
    virtual std::expected<void, QString> unregisterItem() = 0;
};

} // namespace nimbrel
