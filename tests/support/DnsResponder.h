#pragma once

#include "tests/support/ResponderProcess.h"

#include <QString>
#include <QStringList>
#include <expected>
#include <memory>

namespace nimbrel::test {

// A real DNS server for tests: dnsmasq (package dnsmasq-base), listening on the given addresses of this network
// namespace, port 53. It answers `answered.nimbrel.test` with 10.87.9.9, says "no such name" (NXDOMAIN) for every
// other name under `test`, and refuses every other name: it has no upstream servers, so nothing it is asked ever
// leaves it. It follows its addresses as they come and go (a profile brought up again, say). Started as root; it
// stops when this object goes.
class DnsResponder
{
public:
    static constexpr char answeredName[] = "answered.nimbrel.test";
    static constexpr char missingName[] = "missing.nimbrel.test";
    static constexpr char refusedName[] = "example.com";

    // Starts it and waits until it listens; the error holds its output.
    static std::expected<std::unique_ptr<DnsResponder>, QString> start(const QStringList &addresses);

    // The questions it has logged so far, one line each ("query[A] answered.nimbrel.test from 10.87.1.10").
    QStringList queries();
    // How many of them asked for answeredName, the name the tests look up.
    qsizetype lookups();

private:
    DnsResponder() = default;

    ResponderProcess m_process;
};

// Fails unless this process runs inside the NetworkManager sandbox's network namespace (NIMBREL_SANDBOX_NETNS),
// where nothing can be sent off this computer: tests that send DNS queries check it first.
std::expected<void, QString> insideSandboxNetwork();

} // namespace nimbrel::test
