#pragma once

#include "tests/support/ResponderProcess.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <expected>
#include <memory>

namespace nimbrel::test {

// A DNS server for tests that answers late: tests/support/delayed-dns-responder.py (Debian's python3-dnslib),
// listening on port 53 of addresses of this network namespace, each with its own delay. It answers every A question
// with 10.87.9.9 and sends nothing anywhere else. Started as root; it stops when this object goes.
class DelayedDnsResponder
{
public:
    struct Listener
    {
        QString address;
        // Milliseconds before each answer, taken in turn by the queries to this address (cycling).
        QList<int> delays;
    };

    // Starts it and waits until it listens on every address; the error holds its output.
    static std::expected<std::unique_ptr<DelayedDnsResponder>, QString> start(const QList<Listener> &listeners);

    // The questions it has received so far, one line each ("query k3j9x0q2m1z8c7v6.nimbrel.test to 10.87.2.10").
    QStringList queries();

private:
    DelayedDnsResponder() = default;

    ResponderProcess m_process;
};

} // namespace nimbrel::test
