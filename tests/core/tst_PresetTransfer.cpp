#include "core/PresetTransfer.h"
#include "core/SettingsDocument.h"
#include "core/SettingsStore.h"

#include <QSet>
#include <QTest>

using namespace nimbrel;

namespace {

const QUuid firstID = QUuid::fromString(QStringLiteral("11111111-1111-4111-8111-111111111111"));
const QUuid secondID = QUuid::fromString(QStringLiteral("22222222-2222-4222-8222-222222222222"));
const QUuid newID = QUuid::fromString(QStringLiteral("33333333-3333-4333-8333-333333333333"));

// Settings whose document is exactly this many bytes long: one preset's name takes up what the rest leaves.
AppSettings settingsOfSize(qint64 bytes)
{
    AppSettings settings;
    settings.presets = {DNSPreset{firstID, QString(), {QStringLiteral("1.1.1.1")}}};
    const qint64 rest = SettingsDocument::encode(settings).size();
    settings.presets.first().name = QString(bytes - rest, u'x');
    return settings;
}

} // namespace

class TestPresetTransfer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readKeepsThePresetLimits_data();
    void readKeepsThePresetLimits();
    void readChecksEachServerAndItsName_data();
    void readChecksEachServerAndItsName();
    void readTakesHandWrittenFiles_data();
    void readTakesHandWrittenFiles();
    void mergingUpdatesTheFirstOfARepeatedId();
    void settingsMustFitTheSettingsFile();
};

void TestPresetTransfer::readKeepsThePresetLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qsizetype>("servers");
    QTest::addColumn<QString>("error"); // empty: read

    QTest::newRow("a name of 200 characters and 16 servers") << QString(200, u'n') << qsizetype(16) << QString();
    QTest::newRow("17 servers") << "Many" << qsizetype(17) << "presets[1].servers: more than 16 servers";
    QTest::newRow("a name of 201 characters")
        << QString(201, u'n') << qsizetype(1) << "presets[1].name: more than 200 characters";
    QTest::newRow("a blank name still reads: it keeps the old name") << " " << qsizetype(1) << QString();
}

void TestPresetTransfer::readKeepsThePresetLimits()
{
    QFETCH(QString, name);
    QFETCH(qsizetype, servers);
    QFETCH(QString, error);

    QStringList addresses;
    for (qsizetype i = 1; i <= servers; ++i)
        addresses.append(QStringLiteral("10.0.0.%1").arg(i));
    const QList<DNSPreset> presets{DNSPreset{firstID, "Good", {"9.9.9.9"}}, DNSPreset{newID, name, addresses}};
    const auto read = PresetTransfer::read(PresetTransfer::document(presets));
    if (error.isEmpty()) {
        QCOMPARE(read, presets);
    } else {
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
    }
}

void TestPresetTransfer::readChecksEachServerAndItsName_data()
{
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QString>("error"); // empty: read

    QTest::newRow("named servers, IPv4 and IPv6")
        << QStringList{"1.1.1.1#cloudflare-dns.com", "2606:4700:4700::1111#cloudflare-dns.com"} << QString();
    QTest::newRow("a host name for an address")
        << QStringList{"1.1.1.1", "dns.google"} << "presets[0].servers[1]: \"dns.google\" is not an IP address";
    QTest::newRow("a name that is no host name")
        << QStringList{"1.1.1.1", "1.0.0.1#dns example"}
        << "presets[0].encryption.serverNames[1]: \"dns example\" is not a host name";
    QTest::newRow("a port with the name")
        << QStringList{"1.1.1.1#dns.example:853"}
        << "presets[0].encryption.serverNames[0]: \"dns.example:853\" is not a host name";
}

void TestPresetTransfer::readChecksEachServerAndItsName()
{
    QFETCH(QStringList, servers);
    QFETCH(QString, error);

    DNSPreset preset{firstID, "TLS", servers, DnsEncryption::required};
    const auto read = PresetTransfer::read(PresetTransfer::document({preset}));
    if (error.isEmpty()) {
        QCOMPARE(read, QList<DNSPreset>{preset});
    } else {
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
    }
}

void TestPresetTransfer::readTakesHandWrittenFiles_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QStringList>>("servers");

    QTest::newRow("an empty file") << QByteArray() << "the file is empty" << QStringList() << QList<QStringList>();
    QTest::newRow("only blanks") << QByteArray(" \n\t\n") << "the file is empty" << QStringList()
                                 << QList<QStringList>();
    QTest::newRow("no presets member") << QByteArray(R"({"presents": []})") << "presets: missing" << QStringList()
                                       << QList<QStringList>();
    QTest::newRow("presets not a list") << QByteArray(R"({"presets": {"name": "Office"}})") << "presets: not an array"
                                        << QStringList() << QList<QStringList>();
    QTest::newRow("no ids: each gets a new one")
        << QByteArray(R"({"presets": [{"name": "Office", "servers": ["10.0.0.1"]},
                                      {"name": "Lab", "id": null, "servers": ["10.0.0.2"]}]})")
        << QString() << QStringList{"Office", "Lab"} << QList<QStringList>{{"10.0.0.1"}, {"10.0.0.2"}};
    QTest::newRow("no name: read as a blank one") << QByteArray(R"({"presets": [{"servers": ["10.0.0.1"]}]})")
                                                  << QString() << QStringList{""} << QList<QStringList>{{"10.0.0.1"}};
    QTest::newRow("blanks around servers")
        << QByteArray(R"({"presets": [{"name": "Office", "servers": [" 10.0.0.1", "2001:db8::1 \n"]}]})") << QString()
        << QStringList{"Office"} << QList<QStringList>{{"10.0.0.1", "2001:db8::1"}};
    QTest::newRow("two servers on one line")
        << QByteArray(R"({"presets": [{"name": "Office", "servers": ["10.87.1.10, 8.8.8.8"]}]})")
        << "presets[0].servers[0]: \"10.87.1.10, 8.8.8.8\" is not an IP address" << QStringList()
        << QList<QStringList>();
    QTest::newRow("a wrong id is still wrong")
        << QByteArray(R"({"presets": [{"id": "office", "name": "Office", "servers": ["10.0.0.1"]}]})")
        << "presets[0].id: not a UUID" << QStringList() << QList<QStringList>();
}

void TestPresetTransfer::readTakesHandWrittenFiles()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, error);
    QFETCH(QStringList, names);
    QFETCH(QList<QStringList>, servers);

    const auto read = PresetTransfer::read(document);
    if (!error.isEmpty()) {
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
        return;
    }
    QVERIFY2(read, qPrintable(read.error()));
    QStringList readNames;
    QList<QStringList> readServers;
    QSet<QUuid> ids;
    for (const DNSPreset &preset : *read) {
        readNames.append(preset.name);
        readServers.append(preset.servers);
        QVERIFY(!preset.id.isNull());
        ids.insert(preset.id);
    }
    QCOMPARE(readNames, names);
    QCOMPARE(readServers, servers);
    QCOMPARE(ids.size(), read->size());
}

void TestPresetTransfer::mergingUpdatesTheFirstOfARepeatedId()
{
    // A hand-edited settings file may hold an id twice; the first is the one an import updates.
    const QList<DNSPreset> existing{DNSPreset{firstID, "A", {"1.1.1.1"}}, DNSPreset{secondID, "B", {"2.2.2.2"}},
                                    DNSPreset{firstID, "A again", {"3.3.3.3"}}};
    const QList<DNSPreset> imported{DNSPreset{newID, "", {"4.4.4.4"}}, DNSPreset{firstID, "", {"5.5.5.5"}},
                                    DNSPreset{secondID, "Bee", {"6.6.6.6"}}};
    QCOMPARE(
        PresetTransfer::merging(existing, imported),
        (QList<DNSPreset>{DNSPreset{firstID, "A", {"5.5.5.5"}}, DNSPreset{secondID, "Bee", {"6.6.6.6"}},
                          DNSPreset{firstID, "A again", {"3.3.3.3"}}, DNSPreset{newID, "New Preset", {"4.4.4.4"}}}));
}

void TestPresetTransfer::settingsMustFitTheSettingsFile()
{
    const AppSettings atTheLimit = settingsOfSize(SettingsStore::maxDocumentBytes);
    QCOMPARE(SettingsDocument::encode(atTheLimit).size(), SettingsStore::maxDocumentBytes);
    QCOMPARE(PresetTransfer::sizeError(atTheLimit), std::nullopt);

    const AppSettings beyond = settingsOfSize(SettingsStore::maxDocumentBytes + 1);
    QCOMPARE(PresetTransfer::sizeError(beyond),
             std::optional<QString>(QStringLiteral("would make the settings larger than 1 MiB")));
}

QTEST_GUILESS_MAIN(TestPresetTransfer)
#include "tst_PresetTransfer.moc"
