#include "core/GlobalDnsConfig.h"
#include "tests/support/ScriptedAuthority.h"

#include <QTest>

using namespace nimbrel;
using test::ScriptedAuthority;

namespace {

// A global DNS that records what it is asked to write and answers as scripted.
class RecordingGlobalDns final : public GlobalDns
{
public:
    // One entry for each call, so clearing shows up as an empty list within the list, which
    // differs from no call at all.
    QList<QStringList> written;
    // Default-constructed, this holds success; a test assigns an error to make the backend refuse.
    std::expected<void, DNSApplyError> answer;

    State state() override { return GlobalDnsState{}; }
    bool reachesResolver() override { return true; }
    std::expected<void, DNSApplyError> write(const QStringList &servers, AuthorizationRef) override
    {
        written.append(servers);
        return answer;
    }
};

struct Fixture
{
    // The order of the members matters: the holder is built on the authority and the config on the
    // backend and the holder. Destruction runs in reverse, so the authority is still there when
    // the holder frees its reference.
    ScriptedAuthority authority;
    AuthorizationHolder holder{authority};
    RecordingGlobalDns backend;
    GlobalDnsConfig config{backend, holder};
};

} // namespace

// Setting and clearing the global DNS: checked first, then asked for with its own right, then written.
class TestGlobalDnsConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesUnderTheGlobalDnsRight_data();
    void writesUnderTheGlobalDnsRight();
    void aNonAddressWritesNothingAndAsksNothing();
    void eachRefusalBecomesItsApplyError_data();
    void eachRefusalBecomesItsApplyError();
    void aRefusalOfTheServiceIsPassedOn();
};

void TestGlobalDnsConfig::writesUnderTheGlobalDnsRight_data()
{
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("servers") << QStringList{"1.1.1.1", "2606:4700:4700::1111"}
                             << QStringList{"1.1.1.1", "2606:4700:4700::1111"};
    QTest::newRow("a server listed twice goes once") << QStringList{"1.1.1.1", "1.1.1.1"} << QStringList{"1.1.1.1"};
    // An empty list is still written, and it still needs the right.
    QTest::newRow("none clears") << QStringList{} << QStringList{};
}

void TestGlobalDnsConfig::writesUnderTheGlobalDnsRight()
{
    QFETCH(QStringList, servers);
    QFETCH(QStringList, written);
    Fixture f;
    QVERIFY(f.config.apply(servers));
    QCOMPARE(f.backend.written, QList<QStringList>{written});
    // Counted before clear() is called, so the one request belongs to apply() alone.
    QCOMPARE(f.authority.requests().size(), 1);
    QCOMPARE(f.authority.requests().first().right, QByteArray(AuthorizationHolder::globalDnsRight));
    QVERIFY(f.config.clear());
    QCOMPARE(f.backend.written.last(), QStringList());
}

void TestGlobalDnsConfig::aNonAddressWritesNothingAndAsksNothing()
{
    Fixture f;
    QCOMPARE(f.config.apply({"1.1.1.1", "dns.google"}).error(), DNSApplyError::invalidServer("dns.google"));
    QVERIFY(f.backend.written.isEmpty());
    QCOMPARE(f.authority.requestCount(), 0);
}

void TestGlobalDnsConfig::eachRefusalBecomesItsApplyError_data()
{
    QTest::addColumn<qint32>("status");
    QTest::addColumn<DNSApplyError::Kind>("kind");

    QTest::newRow("cancelled") << Authority::statusCanceled << DNSApplyError::Kind::cancelled;
    QTest::newRow("no agent") << Authority::statusInteractionNotAllowed << DNSApplyError::Kind::noAuthenticationAgent;
    QTest::newRow("denied") << Authority::statusDenied << DNSApplyError::Kind::notAuthorized;
    QTest::newRow("not given") << Authority::statusNotGiven << DNSApplyError::Kind::authorizationNotGiven;
}

void TestGlobalDnsConfig::eachRefusalBecomesItsApplyError()
{
    QFETCH(qint32, status);
    QFETCH(DNSApplyError::Kind, kind);
    Fixture f;
    // The default answer is used as no single answers are scripted, so the request is refused with
    // the row's status.
    f.authority.defaultAnswer = status;
    QCOMPARE(f.config.clear().error().kind, kind);
    QVERIFY(f.backend.written.isEmpty());
}

void TestGlobalDnsConfig::aRefusalOfTheServiceIsPassedOn()
{
    Fixture f;
    // Authorization succeeds here and the backend itself refuses; its error must reach the caller
    // with its kind unchanged.
    f.backend.answer = std::unexpected(DNSApplyError::setByConfiguration({}));
    QCOMPARE(f.config.clear().error().kind, DNSApplyError::Kind::setByConfiguration);
}

QTEST_GUILESS_MAIN(TestGlobalDnsConfig)
#include "tst_GlobalDnsConfig.moc"
