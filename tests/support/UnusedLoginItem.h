#pragma once

#include "core/LoginItem.h"

namespace nimbrel::test {

// A login item for tests that do not look at launch at login: every change succeeds and nothing is written.
class UnusedLoginItem final : public LoginItem
{
public:
    std::expected<void, QString> registerItem() override { return {}; }
    std::expected<void, QString> unregisterItem() override { return {}; }
};

} // namespace nimbrel::test
