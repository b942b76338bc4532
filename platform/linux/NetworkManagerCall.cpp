#include "platform/linux/NetworkManagerCall.h"

namespace nimbrel::NetworkManagerCall {

bool isGone(const GErrorPtr &error)
{
    const GError *failure = error.get();
    return failure && (g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
                       g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
                       g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE));
}

QString failureText(const GErrorPtr &error)
{
    return error.message();
}

} // namespace nimbrel::NetworkManagerCall
