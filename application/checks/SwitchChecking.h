#pragma once

#include "application/checks/CheckOptions.h"
#include "core/DNSQueryClient.h"
#include "core/DesktopNotifier.h"
#include "core/LinkResolver.h"
#include "core/SystemResolver.h"

namespace nimbrel {

// What the checks after a switch and the notification that follows use: the platform's DNS queries, its
// resolver (and, for encrypted presets, its resolver asked on one link) and notification service, and the options.
// All must outlive the menu controller they are given to.
struct SwitchChecking
{
    DNSQueryClient &queries;
    SystemResolver &resolver;
    DesktopNotifier &notifier;
    CheckOptions &options;
    LinkResolver *links = nullptr; // none: encrypted presets are checked by asking each server directly
};

} // namespace nimbrel
