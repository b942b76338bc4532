#pragma once

#include "core/DesktopNotifier.h"

#include <QObject>
#include <optional>

namespace nimbrel {

// Desktop notifications through the freedesktop.org notification service (org.freedesktop.Notifications) on the
// session bus. Every call is asynchronous with a bounded wait, so a missing or hung service only means that
// nothing is shown. A new notice replaces the one this object showed before, instead of piling up. Texts are
// plain: where the service reads markup in the body, the body is escaped. A button is offered where the service
// lists the capability "actions".
class FreedesktopNotifier final : public QObject, public DesktopNotifier
{
    Q_OBJECT

public:
    static constexpr int timeoutMs = 5000;

    // The session bus is first reached at the first notice.
    explicit FreedesktopNotifier(QObject *parent = nullptr);

    void notify(const QString &summary, const QString &body) override;
    void notify(const QString &summary, const QString &body, const QString &button, std::function<void()> invoked,
                std::function<void()> cannotOffer) override;

private Q_SLOTS:
    // The service's signals, which Qt D-Bus delivers only to slots named by their signature.
    void actionInvoked(uint id, const QString &key);
    void notificationClosed(uint id, uint reason);

private:
    struct Notice
    {
        QString summary;
        QString body;
        QString button; // empty: none
        std::function<void()> invoked;
        std::function<void()> cannotOffer;
    };
    struct Capabilities
    {
        bool bodyMarkup = false;
        bool actions = false;
    };

    void show(Notice notice);
    void send(Notice notice);
    void listenForButtons();

    std::optional<Capabilities> m_capabilities; // known once the service told them
    bool m_askingCapabilities = false;
    std::optional<Notice> m_waiting; // the latest notice while the capabilities are asked
    uint m_shownID = 0;
    bool m_sending = false;          // a notice is on its way and its id not back yet
    std::optional<Notice> m_next;    // the latest notice sent meanwhile
    std::function<void()> m_invoked; // the button of the notice shown last, if it has one
    bool m_listening = false;
};

} // namespace nimbrel
