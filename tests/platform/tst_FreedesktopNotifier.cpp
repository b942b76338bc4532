/*
 * Sends notices through the notifier to a small notification service living in the same process,
 * with the session bus between them. A case starts the service, calls notify and lets the event
 * loop run until the recorded call can be compared, because nothing has arrived yet when notify
 * returns. The service numbers its replies from 41 upwards, so a case can tell which notice a
 * later one replaces and can aim button presses at it. The capabilities the service reports decide
 * whether the body is escaped, and whether a button is sent along or handed back to the caller.
 */
#include "platform/linux/FreedesktopNotifier.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>

using namespace nimbrel;

namespace {

// A notification service for tests (org.freedesktop.Notifications) on a connection of its own: it records each
// Notify call and answers with the capabilities it is given.
class TestNotificationServer final : public QDBusVirtualObject
{
public:
    // Member order matters, because handleMessage fills this by position. It is not the order of
    // the Notify arguments, where the actions come before the hints and the timeout.
    struct Received
    {
        QString application;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout = 0;
        QStringList actions;
    };

    // Looked up when GetCapabilities is answered, so a case has to add to it before the notifier
    // asks. With "body" alone the service claims neither markup nor buttons.
    QStringList capabilities{QStringLiteral("body")};
    QList<Received> received;

    // Qt returns the open connection if one with this name exists already, so the two cases that
    // use "first" share one connection.
    explicit TestNotificationServer(QString name)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
    {}
    // Needed because the named bus connection outlives this object: without it the service name
    // would stay taken and the next case's service could not register.
    ~TestNotificationServer() override { stop(); }

    bool start()
    {
        // The object goes up before the name, so that a client which sees the service appear finds
        // something at the path. The result is false if either step fails, for instance when
        // another service holds the name.
        return m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this) &&
               m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    void stop()
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }

    QString introspect(const QString &) const override { return {}; }

    // Returning false tells Qt that the call was not handled. Replies are sent by hand here, so a
    // branch that returns true must have sent one.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.Notifications"))
            return false;
        if (message.member() == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(capabilities));
            return true;
        }
        if (message.member() != QLatin1String("Notify"))
            return false;
        const QVariantList a = message.arguments();
        // value() gives an invalid variant past the end of the list, so a call with too few
        // arguments is recorded with empty fields. The hints arrive as a D-Bus dictionary, which
        // qdbus_cast turns into a map.
        received.append({a.value(0).toString(), a.value(1).toUInt(), a.value(2).toString(), a.value(3).toString(),
                         a.value(4).toString(), qdbus_cast<QVariantMap>(a.value(6)), a.value(7).toInt(),
                         a.value(5).toStringList()});
        // The size is read after the append: the first notice gets 40 + 1 = 41, the second 42.
        connection.send(message.createReply(QVariant::fromValue(uint(40 + received.size()))));
        return true;
    }

    // What the service sends when the user presses a button, or the notice goes.
    void press(uint id, const QString &key)
    {
        // Neither id nor key is compared with what was received, so a case can also send presses
        // that belong to no notice.
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << key;
        m_bus.send(signal);
    }
    void close(uint id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("NotificationClosed"));
        // The cast matters: the D-Bus type of an argument follows from its C++ type, and a plain 2
        // would go out as a signed integer.
        signal << id << uint(2);
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
};

} // namespace

// Desktop notifications against a notification service of the test's own on a private session bus.
class TestFreedesktopNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showsANoticeAndReplacesIt();
    void quickNoticesReplaceOneAnother();
    void bodyIsPlainText_data();
    void bodyIsPlainText();
    void withoutAServiceNothingBreaks();
    void buttonWhereTheServiceShowsThem();
    void noButtonsMeansOfferedElsewhere();
};

void TestFreedesktopNotifier::initTestCase()
{
    // A failure here keeps the cases from running, so a missing bus gives one clear message
    // instead of a timeout in case after case.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
}

void TestFreedesktopNotifier::showsANoticeAndReplacesIt()
{
    TestNotificationServer server("first");
    QVERIFY(server.start());
    FreedesktopNotifier notifier;
    notifier.notify("Office LAN now uses Cloudflare", "1.1.1.1 and 1.0.0.1 answered in 12 ms. In use by the system.");
    QTRY_COMPARE(server.received.size(), 1);
    // Good only until the next notice comes in, since appending to the list may move its elements.
    const TestNotificationServer::Received &first = server.received.first();
    QCOMPARE(first.application, "Nimbrel");
    QCOMPARE(first.replaces, 0u);
    QCOMPARE(first.icon, "org.nimbrel.Nimbrel");
    QCOMPARE(first.summary, "Office LAN now uses Cloudflare");
    QCOMPARE(first.body, "1.1.1.1 and 1.0.0.1 answered in 12 ms. In use by the system.");
    QCOMPARE(first.hints.value("desktop-entry").toString(), "org.nimbrel.Nimbrel");
    // -1 leaves it to the service how long the notice stays.
    QCOMPARE(first.timeout, -1);

    // The next notice takes the place of the one before.
    notifier.notify("Office LAN now uses Automatic (DHCP)", {});
    QTRY_COMPARE(server.received.size(), 2);
    // 41 is the id the service gave the first notice.
    QCOMPARE(server.received.last().replaces, 41u);
}

void TestFreedesktopNotifier::quickNoticesReplaceOneAnother()
{
    TestNotificationServer server("first");
    QVERIFY(server.start());
    FreedesktopNotifier notifier;
    notifier.notify("Office LAN now uses Cloudflare", {});
    QTRY_COMPARE(server.received.size(), 1);
    // Gives the reply with id 41 time to reach the notifier, so that the next notice can go out at
    // once.
    QTest::qWait(100);
    // Sent one after the other at once: each waits for the id of the one before, which it replaces, and of those
    // waiting only the latest goes.
    notifier.notify("Office LAN now uses Quad9", {});
    notifier.notify("Office LAN now uses Router", {});
    notifier.notify("Office LAN now uses Automatic (DHCP)", {});
    // Quad9 goes out replacing 41. Router is still waiting for the reply to it when the last
    // notice takes its place, so four notices make three calls.
    QTRY_COMPARE(server.received.size(), 3);
    // Leaves time for a fourth call, which would then show up in the lists below.
    QTest::qWait(200);
    QStringList summaries;
    QList<uint> replaced;
    for (const TestNotificationServer::Received &notice : server.received) {
        summaries.append(notice.summary);
        replaced.append(notice.replaces);
    }
    QCOMPARE(summaries, (QStringList{"Office LAN now uses Cloudflare", "Office LAN now uses Quad9",
                                     "Office LAN now uses Automatic (DHCP)"}));
    // This service hands out a new id for each notice.
    QCOMPARE(replaced, (QList<uint>{0, 41, 42}));
}

void TestFreedesktopNotifier::bodyIsPlainText_data()
{
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("body");

    QTest::newRow("a service that reads markup gets it escaped")
        << true << "Whether the system uses them is unknown: &lt;b&gt;R&amp;D&lt;/b&gt;";
    QTest::newRow("a service that shows text as it is gets it so")
        << false << "Whether the system uses them is unknown: <b>R&D</b>";
}

void TestFreedesktopNotifier::bodyIsPlainText()
{
    QFETCH(bool, markup);
    QFETCH(QString, body);
    TestNotificationServer server(markup ? "markup" : "plain");
    if (markup)
        server.capabilities.append("body-markup");
    QVERIFY(server.start());
    FreedesktopNotifier notifier;
    notifier.notify("AT&T <LAN> now uses R&D", "Whether the system uses them is unknown: <b>R&D</b>");
    QTRY_COMPARE(server.received.size(), 1);
    // The summary is expected unescaped in both rows; only the body depends on the capability.
    QCOMPARE(server.received.first().summary, "AT&T <LAN> now uses R&D");
    QCOMPARE(server.received.first().body, body);
}

void TestFreedesktopNotifier::withoutAServiceNothingBreaks()
{
    FreedesktopNotifier notifier;
    notifier.notify("Office LAN now uses Cloudflare", "");
    // Lets the attempt without a service run its course, so that the first notice is not merely
    // still on its way when the service starts.
    QTest::qWait(300);

    // A service that starts later gets the next notice.
    TestNotificationServer server("late");
    QVERIFY(server.start());
    notifier.notify("Office LAN now uses Router", "");
    QTRY_COMPARE(server.received.size(), 1);
    // The notice sent while there was no service is not delivered late.
    QCOMPARE(server.received.first().summary, "Office LAN now uses Router");
}

void TestFreedesktopNotifier::buttonWhereTheServiceShowsThem()
{
    TestNotificationServer server("actions");
    server.capabilities.append("actions");
    QVERIFY(server.start());
    FreedesktopNotifier notifier;
    int pressed = 0;
    int offeredElsewhere = 0;
    notifier.notify(
        "Wi-Fi now uses Router", "Not in use.", "Use Only These Servers", [&pressed] { ++pressed; },
        [&offeredElsewhere] { ++offeredElsewhere; });
    QTRY_COMPARE(server.received.size(), 1);
    // A copy, because the list of received notices grows later while these actions are still used.
    // The key comes first, the label second.
    const QStringList actions = server.received.first().actions;
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(1), "Use Only These Servers");

    // Another notice's id, or another key, is not this button.
    server.press(7, actions.at(0));
    server.press(41, "default");
    // That nothing happens can only be seen by giving the signals time to arrive.
    QTest::qWait(100);
    QCOMPARE(pressed, 0);
    server.press(41, actions.at(0));
    QTRY_COMPARE(pressed, 1);
    // The button works once: a second press with the same id and key leaves the count at 1.
    server.press(41, actions.at(0));
    QTest::qWait(100);
    QCOMPARE(pressed, 1);

    // A notice closed, or replaced by one without a button, takes its button along.
    notifier.notify(
        "Wi-Fi now uses Router", "Not in use.", "Use Only These Servers", [&pressed] { ++pressed; },
        [&offeredElsewhere] { ++offeredElsewhere; });
    QTRY_COMPARE(server.received.size(), 2);
    server.close(41);
    server.press(41, actions.at(0));
    QTest::qWait(100);
    QCOMPARE(pressed, 1);
    notifier.notify(
        "Wi-Fi now uses Router", "Not in use.", "Use Only These Servers", [&pressed] { ++pressed; },
        [&offeredElsewhere] { ++offeredElsewhere; });
    QTRY_COMPARE(server.received.size(), 3);
    notifier.notify("Wi-Fi now uses Cloudflare", {});
    QTRY_COMPARE(server.received.size(), 4);
    QVERIFY(server.received.last().actions.isEmpty());
    server.press(41, actions.at(0));
    QTest::qWait(100);
    QCOMPARE(pressed, 1);
    QCOMPARE(offeredElsewhere, 0);
}

void TestFreedesktopNotifier::noButtonsMeansOfferedElsewhere()
{
    bool offeredElsewhere = false;
    {
        // No service at all.
        FreedesktopNotifier notifier;
        notifier.notify(
            "Wi-Fi now uses Router", "", "Use Only These Servers", [] {},
            [&offeredElsewhere] { offeredElsewhere = true; });
        // Waits inside the block, while the notifier is still alive to report back.
        QTRY_VERIFY(offeredElsewhere);
    }
    TestNotificationServer server("no actions");
    QVERIFY(server.start());
    FreedesktopNotifier notifier;
    // Reset, or the wait below would pass on the result of the block above.
    offeredElsewhere = false;
    notifier.notify(
        "Wi-Fi now uses Router", "", "Use Only These Servers", [] {}, [&offeredElsewhere] { offeredElsewhere = true; });
    QTRY_VERIFY(offeredElsewhere);
    // Nothing was shown in its place: the caller offers it.
    QVERIFY(server.received.isEmpty());
    // A notice without a button needs no "actions" capability. The count of one also shows that
    // the notice with the button was not sent after all.
    notifier.notify("Wi-Fi now uses Router", "");
    QTRY_COMPARE(server.received.size(), 1);
}

QTEST_GUILESS_MAIN(TestFreedesktopNotifier)
#include "tst_FreedesktopNotifier.moc"
