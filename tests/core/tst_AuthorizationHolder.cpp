/*
 * Checks how AuthorizationHolder turns an authority's raw statuses into outcomes and how it looks
 * after the one reference it works with. Each test scripts a ScriptedAuthority, hands it to a
 * holder, calls authorize() and then reads the authority's record of created, used and freed
 * references. The authority is declared before the holder, so it is still there when the holder is
 * destroyed and frees its reference.
 */
#include "core/AuthorizationHolder.h"
#include "tests/support/ScriptedAuthority.h"

#include <QTest>

using namespace nimbrel;
using nimbrel::test::ScriptedAuthority;

Q_DECLARE_METATYPE(nimbrel::AuthorizationOutcome::Kind)

class TestAuthorizationHolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachStatusBecomesItsOutcome_data();
    void eachStatusBecomesItsOutcome();
    void asksForTheNetworkRightWithInteraction();
    void everyRequestUsesTheOneReference();
    void holderWithoutReferenceNeverAsks();
};

void TestAuthorizationHolder::eachStatusBecomesItsOutcome_data()
{
    QTest::addColumn<qint32>("status");
    QTest::addColumn<AuthorizationOutcome::Kind>("kind");

    QTest::newRow("granted") << 0 << AuthorizationOutcome::Kind::authorized;
    // A dismissed prompt and a missing agent get kinds of their own; the other non-zero statuses
    // here all end as failed, the positive 7 included.
    QTest::newRow("prompt dismissed is its own case") << -60006 << AuthorizationOutcome::Kind::cancelled;
    QTest::newRow("denied") << -60005 << AuthorizationOutcome::Kind::failed;
    QTest::newRow("password needed, nobody to ask") << -60007 << AuthorizationOutcome::Kind::noAgent;
    QTest::newRow("internal error") << -60008 << AuthorizationOutcome::Kind::failed;
    QTest::newRow("an unknown positive status") << 7 << AuthorizationOutcome::Kind::failed;
}

void TestAuthorizationHolder::eachStatusBecomesItsOutcome()
{
    QFETCH(qint32, status);
    QFETCH(AuthorizationOutcome::Kind, kind);

    ScriptedAuthority authority;
    authority.answers = {status};
    AuthorizationHolder holder(authority);
    const AuthorizationOutcome outcome = holder.authorize();

    QCOMPARE(outcome.kind, kind);
    if (kind == AuthorizationOutcome::Kind::authorized)
        QCOMPARE(outcome, AuthorizationOutcome::authorized(authority.created().first()));
    // A failed outcome keeps the status it came from, so 7 must come back as 7 and not as some
    // general code.
    if (kind == AuthorizationOutcome::Kind::failed)
        QCOMPARE(outcome.status, status);
}

void TestAuthorizationHolder::asksForTheNetworkRightWithInteraction()
{
    ScriptedAuthority authority;
    {
        // The inner block ends the holder's life before the record is read, because the reference
        // is freed on destruction.
        AuthorizationHolder holder(authority);
        holder.authorize();
    }
    QCOMPARE(authority.createFlags(), QList<quint32>{0});
    QCOMPARE(authority.requests().size(), 1);
    const ScriptedAuthority::Request request = authority.requests().first();
    QCOMPARE(request.right, QByteArray("system.services.systemconfiguration.network"));
    QCOMPARE(request.flags, quint32(3));
    QCOMPARE(authority.freed(), authority.created());
}

void TestAuthorizationHolder::everyRequestUsesTheOneReference()
{
    ScriptedAuthority authority;
    // One answer for each request: the first is denied, the next two are granted. A denial must
    // not cost the holder its reference.
    authority.answers = {-60005, 0, 0};
    AuthorizationHolder holder(authority);

    QCOMPARE(holder.authorize(), AuthorizationOutcome::failed(-60005));
    const AuthorizationOutcome second = holder.authorize();
    const AuthorizationOutcome third = holder.authorize();

    QCOMPARE(authority.created().size(), 1);
    const AuthorizationRef ref = authority.created().first();
    QCOMPARE(second, AuthorizationOutcome::authorized(ref));
    QCOMPARE(third, second);
    for (const ScriptedAuthority::Request &request : authority.requests())
        QCOMPARE(request.ref, ref);
}

void TestAuthorizationHolder::holderWithoutReferenceNeverAsks()
{
    ScriptedAuthority authority;
    // Creating the reference fails, so both calls return that same status, and there is nothing to
    // ask with or to free.
    authority.createStatus = -60008;
    {
        AuthorizationHolder holder(authority);
        QCOMPARE(holder.authorize(), AuthorizationOutcome::failed(-60008));
        QCOMPARE(holder.authorize(), AuthorizationOutcome::failed(-60008));
    }
    QCOMPARE(authority.requestCount(), 0);
    QVERIFY(authority.freed().isEmpty());
}

QTEST_GUILESS_MAIN(TestAuthorizationHolder)
#include "tst_AuthorizationHolder.moc"
