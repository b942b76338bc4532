/*
 * Checks how StatusNotifierWatch finds out over D-Bus whether a tray host is registered. init()
 * gives each test a fresh StatusNotifierHost as the panel, which the test starts, changes or
 * leaves stopped while a watch runs on the session bus. The watch's answer is an optional: empty
 * until the first reply, then true or false, with hostRegisteredChanged carrying each new value.
 * Since replies arrive through the event loop, the tests wait for signals or poll.
 */
#include "StatusNotifierHost.h"
#include "application/tray/StatusNotifierWatch.h"

#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace nimbrel;
using namespace nimbrel::test;
using namespace std::chrono_literals;

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// A watcher that hangs: it takes every call and never answers.
class SilentWatcher final : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    // Returning true tells Qt that the message was dealt with, so it sends no reply. With false,
    // Qt would answer with an error at once and the caller would never reach its timeout.
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};

} // namespace

// The panel plays on a connection of its own, as a panel is another process; the watch asks over the session bus.
class TestStatusNotifierWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void answersWhetherAHostIsThere_data();
    void answersWhetherAHostIsThere();
    void followsThePanelComingAndGoing();
    void noticesAHostRegisteringLater();
    void aWatcherThatHangsCountsAsNoHost();

private:
    // QDBusConnection has no default constructor; this unconnected one holds the place until
    // init() assigns the real connection.
    QDBusConnection m_panelBus{QString()};
    std::unique_ptr<StatusNotifierHost> m_panel;
};

void TestStatusNotifierWatch::init()
{
    m_panelBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"));
    QVERIFY2(m_panelBus.isConnected(), "run under dbus-run-session");
    m_panel = std::make_unique<StatusNotifierHost>(m_panelBus);
}

void TestStatusNotifierWatch::cleanup()
{
    m_panel->stop();
    m_panel.reset();
    // Goes last, as the panel uses this connection until it is stopped. Dropping the name makes
    // the next init() open a new connection instead of getting this one back.
    QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
}

void TestStatusNotifierWatch::answersWhetherAHostIsThere_data()
{
    QTest::addColumn<bool>("watcher");
    QTest::addColumn<bool>("host");
    QTest::newRow("no watcher") << false << false;
    QTest::newRow("a watcher still without a host") << true << false;
    QTest::newRow("a watcher with a host") << true << true;
}

void TestStatusNotifierWatch::answersWhetherAHostIsThere()
{
    QFETCH(bool, watcher);
    QFETCH(bool, host);
    m_panel->setHostRegistered(host);
    if (watcher)
        QVERIFY(m_panel->start());

    StatusNotifierWatch watch(QDBusConnection::sessionBus());
    QSignalSpy changed(&watch, &StatusNotifierWatch::hostRegisteredChanged);
    watch.start();
    QVERIFY(!watch.hostRegistered().has_value()); // the answer comes from the event loop
    QVERIFY(changed.wait(5000));
    QCOMPARE(watch.hostRegistered(), std::optional(host));
    // A QSignalSpy is a list of argument lists. Comparing it as a whole checks both the value and
    // that the signal came just once.
    QCOMPARE(static_cast<const QList<QVariantList> &>(changed), (QList<QVariantList>{{host}}));
}

void TestStatusNotifierWatch::followsThePanelComingAndGoing()
{
    StatusNotifierWatch watch(QDBusConnection::sessionBus());
    QSignalSpy changed(&watch, &StatusNotifierWatch::hostRegisteredChanged);
    watch.start();
    // Waits for the first answer before the panel starts; otherwise the watch might see the panel
    // straight away and the leading false in the final list would be missing.
    QTRY_COMPARE(watch.hostRegistered(), std::optional(false));

    QVERIFY(m_panel->start());
    QTRY_COMPARE(watch.hostRegistered(), std::optional(true));
    m_panel->stop();
    QTRY_COMPARE(watch.hostRegistered(), std::optional(false));
    QCOMPARE(static_cast<const QList<QVariantList> &>(changed), (QList<QVariantList>{{false}, {true}, {false}}));
}

void TestStatusNotifierWatch::noticesAHostRegisteringLater()
{
    // A panel starting up: its watcher runs before the host that draws the items has registered.
    m_panel->setHostRegistered(false);
    QVERIFY(m_panel->start());
    StatusNotifierWatch watch(QDBusConnection::sessionBus());
    watch.start();
    QTRY_COMPARE(watch.hostRegistered(), std::optional(false));

    // The watcher's service is not started again here, so watching its name alone would not reveal
    // the host.
    m_panel->setHostRegistered(true);
    QTRY_COMPARE(watch.hostRegistered(), std::optional(true));
}

void TestStatusNotifierWatch::aWatcherThatHangsCountsAsNoHost()
{
    SilentWatcher silent;
    QVERIFY(m_panelBus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &silent));
    QVERIFY(m_panelBus.registerService(watcherService));
    // Declared after silent and so run before it is destroyed: the bus connection never keeps a
    // pointer to a dead object, even when a check ends the test early.
    const auto release = qScopeGuard([this] {
        m_panelBus.unregisterService(watcherService);
        m_panelBus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    });

    // The event loop goes on meanwhile, and the answer comes once the timeout has passed.
    StatusNotifierWatch watch(QDBusConnection::sessionBus(), 300ms);
    QSignalSpy changed(&watch, &StatusNotifierWatch::hostRegisteredChanged);
    QElapsedTimer elapsed;
    elapsed.start();
    watch.start();
    // A blocking call would hold start() for the full 300 ms; staying under 100 shows that it only
    // sends the question.
    QVERIFY(elapsed.elapsed() < 100);
    QVERIFY(changed.wait(5000));
    // An answer much sooner would be an error reply, not the timeout. The bound is 250 rather than
    // 300 because Qt's timers may fire slightly early.
    QVERIFY2(elapsed.elapsed() >= 250, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(watch.hostRegistered(), std::optional(false));
}

// D-Bus needs an event loop but no widgets, so this runs without a display.
QTEST_GUILESS_MAIN(TestStatusNotifierWatch)
#include "tst_StatusNotifierWatch.moc"
