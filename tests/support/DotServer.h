#pragma once

#include "tests/support/ResponderProcess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <expected>
#include <memory>

namespace nimbrel::test {

// A DNS-over-TLS server for tests: Debian's unbound (package unbound) as a foreground process of this network
// namespace, with a certificate for `tlsName` and `address` from a test certificate authority made with openssl
// (package openssl) in a temporary folder. It speaks TLS on address port 853 and, when asked, plain DNS on port 53.
// It answers `answered.nimbrel.test` with 10.87.9.9 and nothing else (every other name: no such name); it has no
// upstream servers, so nothing it is asked ever leaves it. Started as root; it stops when this object goes.
class DotServer
{
public:
    static constexpr char answeredName[] = "answered.nimbrel.test";
    static constexpr char answeredAddress[] = "10.87.9.9";

    enum class Plain {
        no,  // TLS on port 853 only
        yes, // also plain DNS on port 53
    };

    // Makes the certificates, starts unbound and waits (bounded) until it listens; the error holds what failed.
    static std::expected<std::unique_ptr<DotServer>, QString> start(const QString &address, const QString &tlsName,
                                                                    Plain plain = Plain::no);

    // The test certificate authority (PEM) that signed the server's certificate.
    QString caFile() const;
    // The names it has been asked so far, in order, without the final dot ("answered.nimbrel.test").
    QStringList askedNames();
    // Its log so far, as lines.
    QStringList log();

private:
    DotServer() = default;

    QTemporaryDir m_folder;
    ResponderProcess m_process;
};

} // namespace nimbrel::test
