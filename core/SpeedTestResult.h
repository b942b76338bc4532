#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QUuid>
#include <chrono>
#include <optional>

namespace nimbrel {

// How fast one server answered the queries of a speed test that have ended so far. A query that got no answer
// (silence until the timeout, a refusal, a failure) is lost; the median counts it as taking the whole timeout, so
// that a server which loses most of its queries never looks fast.
//
// A server of an encrypted preset is asked over DNS over TLS: its connection's set-up (TCP and the TLS handshake)
// is timed apart, and the median is of the queries over that connection alone.
struct ServerSpeed
{
    QString server{};
    qsizetype answered = 0;
    qsizetype lost = 0;
    std::optional<std::chrono::microseconds> median{};   // none while none of its queries has been answered
    std::optional<std::chrono::microseconds> tlsSetup{}; // once its TLS connection stands; none for plain DNS
    QString failure{}; // why none of its queries could be sent (its TLS connection failed); empty otherwise

    bool operator==(const ServerSpeed &) const = default;
};

// One preset's part of a speed test: a figure per server, in the preset's order, and which of them did best.
struct PresetSpeed
{
    QUuid id{};
    QString name{};
    QStringList servers{};           // as they were when tested
    QList<ServerSpeed> perServer{};  // one per entry of `servers`
    std::optional<qsizetype> best{}; // index into perServer; none when no server has answered
    qsizetype ended = 0;             // queries of this preset that have ended
    qsizetype total = 0;             // queries of this preset in all
    bool encrypted = false;          // asked over DNS over TLS

    bool complete() const { return ended == total; }
    // The median of its best server, the preset's figure; none when no server has answered.
    std::optional<std::chrono::microseconds> median() const { return best ? perServer.at(*best).median : std::nullopt; }
    // The TLS set-up of its best server; none for plain DNS and when no server has answered.
    std::optional<std::chrono::microseconds> tlsSetup() const
    {
        return best ? perServer.at(*best).tlsSetup : std::nullopt;
    }

    bool operator==(const PresetSpeed &) const = default;
};

// A whole speed test: the presets that have servers, in their order, and the fastest of them once it has ended.
struct SpeedTestResult
{
    QDateTime takenAt{}; // when the last query ended; invalid while the test runs
    QString domain{};    // the names asked were fresh labels under it
    qsizetype queriesPerServer = 0;
    std::chrono::milliseconds timeout{};
    QList<PresetSpeed> presets{};
    std::optional<qsizetype> fastest{}; // index into presets

    bool operator==(const SpeedTestResult &) const = default;
};

} // namespace nimbrel
