#pragma once

#include "core/SpeedTestResult.h"

#include <QLocale>
#include <QString>

// What the user reads about a DNS speed test, as pure functions: the DNS Servers tab and `nimbrel test` say the same.
namespace nimbrel::SpeedTexts {

// A response time: "0.4 ms" (one decimal below 10 ms), "12 ms".
QString duration(std::chrono::microseconds time);

// A preset's figure: the median of its best server, with its TLS set-up for a preset asked over DNS over TLS
// ("12 ms (TLS set-up 30 ms)"); "no answer" once none of its servers answered; "testing…" while none has answered
// and queries are still on their way.
QString figure(const PresetSpeed &preset);

// "1 of 5 lost" when the best server lost queries; empty when it lost none or there is none.
QString lostNote(const PresetSpeed &preset);

// One line per server: "1.1.1.1: 12 ms, 5 of 5 answered", "192.0.2.9: no answer, 5 lost", over TLS
// "1.1.1.1#one.one.one.one: 12 ms (TLS set-up 30 ms), 5 of 5 answered" or why its connection failed.
QString serverLines(const PresetSpeed &preset);

// "Measured <date and time>: 5 queries to each server, for names under example.com."
QString measured(const SpeedTestResult &result, const QLocale &locale);

} // namespace nimbrel::SpeedTexts
