#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <chrono>
#include <optional>

namespace nimbrel {

// Whether a panel on the session bus shows StatusNotifierItems: org.kde.StatusNotifierWatcher is there and says
// that a host is registered. Every question is asynchronous and bounded by a timeout, so a watcher that hangs
// never holds up the event loop; no answer in time counts as no host. The watcher appearing, going, and announcing
// or losing a host each ask again.
class StatusNotifierWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeout{500};

    explicit StatusNotifierWatch(QDBusConnection bus, std::chrono::milliseconds timeout = defaultTimeout,
                                 QObject *parent = nullptr);

    // Starts watching and asks for the first time. Without a session bus the answer is no host, at once.
    void start();

    // Empty until the first answer.
    std::optional<bool> hostRegistered() const { return m_hostRegistered; }

    // Asks now and waits for the answer, within the timeout: the question Qt asks, also waiting, when it makes
    // its first tray icon. False without an answer.
    bool askNow() const;

Q_SIGNALS:
    // The first answer, and every later one that differs.
    void hostRegisteredChanged(bool registered);

private Q_SLOTS:
    // Connected by name: QDBusConnection connects D-Bus signals to slots given as strings only.
    void ask();

private:
    static QDBusMessage hostQuestion();
    void settle(bool registered);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
    QDBusServiceWatcher m_watcher;
    // Only the latest question's answer counts: an earlier one may arrive after it.
    quint64 m_question = 0;
    std::optional<bool> m_hostRegistered;
};

} // namespace nimbrel
