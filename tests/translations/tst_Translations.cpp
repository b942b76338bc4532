// Nimbrel started on a German desktop (LANG=de_DE.UTF-8) loads its translation the way main() does and shows the
// settings window, the tray menu and its messages in German, with Qt's own texts (key names) in German too; the
// built binary's command line speaks the language its environment asks for.

#include "application/checks/CheckTexts.h"
#include "application/cli/CliParser.h"
#include "application/cli/CommandLine.h"
#include "application/menu/MenuRenderer.h"
#include "application/menu/StatusMenu.h"
#include "application/settings/ConnectionTexts.h"
#include "application/settings/ConnectionsTab.h"
#include "application/settings/GeneralTab.h"
#include "application/settings/PresetInput.h"
#include "application/settings/PresetsTab.h"
#include "application/settings/SettingsView.h"
#include "application/settings/SettingsWindowController.h"
#include "application/shared/ChangeTexts.h"
#include "application/shared/SpeedTexts.h"
#include "application/shared/Translations.h"
#include "application/tray/LeftoverRule.h"
#include "application/updates/UpdateAlerts.h"
#include "application/updates/UpdateFeed.h"
#include "application/updates/UpdateUrlPolicy.h"
#include "core/AppSettings.h"
#include "core/JsonRead.h"
#include "core/PresetTransfer.h"
#include "core/ServiceID.h"
#include "core/SettingsDocument.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/MenuLines.h"
#include "tests/support/ScriptedDNSQueryClient.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <climits>
#include <unistd.h>

using namespace nimbrel;
using namespace nimbrel::test;

class TranslationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theMenuIsGerman();
    void theSettingsWindowIsGerman();
    void eachPlaceThatWordsTextsIsGerman_data();
    void eachPlaceThatWordsTextsIsGerman();
    void theCommandLineSpeaksTheLanguageOfItsEnvironment_data();
    void theCommandLineSpeaksTheLanguageOfItsEnvironment();
};

void TranslationsTest::initTestCase()
{
    // Read from LANG alone: the machine needs no de_DE locale of its own for this.
    QCOMPARE(QLocale::system().language(), QLocale::German);
    QVERIFY2(Translations::install(QLocale::system(), QStringLiteral(NIMBREL_TRANSLATIONS_DIR)),
             "no nimbrel_de.qm in " NIMBREL_TRANSLATIONS_DIR);
}

void TranslationsTest::theMenuIsGerman()
{
    StatusMenu::Input input;
    input.version = QStringLiteral("1.2.3");
    input.settings.presets = {preset("Cloudflare", {"1.1.1.1"})};
    input.services = {{NetworkServiceInfo{ServiceID("wifi-uuid"), "Home Wi-Fi", "IEEE80211", "wlan0", true},
                       DNSReadResult::notConfigured()},
                      {NetworkServiceInfo{ServiceID("gone-uuid"), "Gone", "Ethernet", "", false},
                       DNSReadResult::unrecognizedService()}};
    const QList<MenuLine> lines = StatusMenu::describe(input);
    const QStringList shown = titles(lines);
    for (const QString &expected :
         {QStringLiteral("    Automatisch (DHCP)"), QStringLiteral("Gone  \u00b7  nicht verfügbar"),
          QStringLiteral("Nach Aktualisierungen suchen\u2026"), QStringLiteral("Einstellungen\u2026"),
          QStringLiteral("Nimbrel beenden")})
        QVERIFY2(shown.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + shown.join(u'|')));
    QCOMPARE(StatusMenu::toolTip(input), QStringLiteral("Nimbrel\nHome Wi-Fi: Automatisch\nGone: nicht verfügbar"));

    input.services.clear();
    QVERIFY(titles(StatusMenu::describe(input)).contains(QStringLiteral("Keine Netzwerkdienste ausgewählt")));
    input.network = NetworkStore::Availability::notRunning;
    QVERIFY(titles(StatusMenu::describe(input)).contains(QStringLiteral("NetworkManager läuft nicht.")));

    // The rendered menu names its shortcuts with Qt's own German words.
    QMenu menu;
    MenuRenderer(menu, [](const MenuLine &) {}).render(lines, INT_MAX);
    const QList<QAction *> actions = menu.actions();
    const auto quit = std::ranges::find_if(
        actions, [](const QAction *action) { return action->text() == QStringLiteral("Nimbrel beenden"); });
    QVERIFY(quit != actions.end());
    QVERIFY2(QLibraryInfo::path(QLibraryInfo::TranslationsPath).size() > 0 &&
                 QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"),
             "Qt's own translations are missing: install qt6-translations-l10n");
    QCOMPARE((*quit)->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+Q"));
}

void TranslationsTest::theSettingsWindowIsGerman()
{
    SettingsFixture fixture;
    SettingsWindowController controller{fixture.store, fixture.net.config, *fixture.updater, fixture.loginItem,
                                        fixture.speedTest};
    controller.show();
    const SettingsView &window = *controller.window();
    QCOMPARE(window.windowTitle(), QStringLiteral("Nimbrel-Einstellungen"));

    const QTabWidget &tabs = *window.tabs();
    QCOMPARE(tabs.count(), 3);
    QCOMPARE(tabs.tabText(0), QStringLiteral("DNS-Server"));
    QCOMPARE(tabs.tabText(1), QStringLiteral("Verbindungen"));
    QCOMPARE(tabs.tabText(2), QStringLiteral("Allgemein"));

    const PresetsTab &presets = *window.presetsTab();
    QCOMPARE(presets.addButton()->text(), QStringLiteral("Voreinstellung hinzufügen"));
    QCOMPARE(presets.importButton()->text(), QStringLiteral("Importieren…"));
    QCOMPARE(presets.exportButton()->text(), QStringLiteral("Exportieren…"));

    QStringList connectionTexts;
    for (const QLabel *label : window.connectionsTab()->findChildren<QLabel *>())
        connectionTexts.append(label->text());
    for (const QCheckBox *toggle : window.connectionsTab()->findChildren<QCheckBox *>())
        connectionTexts.append(toggle->text());
    for (const QString &expected :
         {QStringLiteral("Diese Verbindungen im Menü anzeigen:"), QStringLiteral("wlan0 \u00b7 WLAN \u00b7 Aktiv")})
        QVERIFY2(connectionTexts.contains(expected), qPrintable(connectionTexts.join(u'|')));

    const GeneralTab &general = *window.generalTab();
    QCOMPARE(general.launchAtLoginToggle()->text(), QStringLiteral("Beim Anmelden starten"));
    QCOMPARE(general.automaticChecksToggle()->text(), QStringLiteral("Automatisch nach Aktualisierungen suchen"));
    QCOMPARE(general.checkNowButton()->text(), QStringLiteral("Jetzt suchen"));
    QCOMPARE(general.lastCheckLine()->text(), QStringLiteral("Noch nie nach Aktualisierungen gesucht"));
    QCOMPARE(general.noFeedLine()->text(),
             QStringLiteral("Aktualisierungen dieser Ausgabe kommen mit Ihrer Distribution."));
}

// One text of each place whose texts go through a tr() of its own (a namespace's, or one declared in a class that
// is no QObject): each must ask for the context lupdate filed its texts under, or it would stay English.
void TranslationsTest::eachPlaceThatWordsTextsIsGerman_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("german");

    QTest::newRow("ChangeTexts") << ChangeTexts::failureText(DNSApplyError::invalidServer("1.2.3"))
                                 << "„1.2.3“ ist keine gültige IP-Adresse. Korrigieren Sie die Voreinstellung in den "
                                    "Einstellungen.";
    QTest::newRow("CheckTexts") << CheckTexts::notificationSummary("Büro", "Cloudflare")
                                << "Büro verwendet jetzt Cloudflare";
    {
        SwitchCheckResult twoAnswered{{"10.87.1.10", "10.87.2.10", "10.87.1.99"},
                                      {DNSQueryResult::answer(std::chrono::milliseconds(3)),
                                       DNSQueryResult::answer(std::chrono::milliseconds(5)),
                                       DNSQueryResult::failure("timeout")},
                                      {}};
        twoAnswered.inUse.state = SwitchCheckResult::InUse::State::notChecked;
        QTest::newRow("CheckTexts: the verb agrees with the servers named")
            << CheckTexts::notificationBody(twoAnswered).section(QStringLiteral(". "), 0, 0)
            << "10.87.1.10 und 10.87.2.10 haben in 5 ms geantwortet; 10.87.1.99 hat nicht geantwortet.";
    }
    QTest::newRow("SpeedTexts") << SpeedTexts::figure(PresetSpeed{}) << "keine Antwort";
    QTest::newRow("SpeedTexts: a figure under 10 ms")
        << SpeedTexts::duration(std::chrono::microseconds(400)) << "0,4 ms";
    QTest::newRow("CliParser") << CliParser::parse({"frobnicate"}).error() << "unbekannter Befehl „frobnicate“";
    QTest::newRow("ConnectionTexts") << ConnectionTexts::kind("IEEE80211") << "WLAN";
    QTest::newRow("PresetInput") << PresetInput::servers("dns.google").error()
                                 << "„dns.google“ ist keine gültige IP-Adresse";
    QTest::newRow("UpdateAlerts") << UpdateAlerts::noFeed().message
                                  << "Diese Ausgabe hat keine Aktualisierungsquelle; Aktualisierungen kommen mit Ihrer "
                                     "Distribution.";
    QTest::newRow("UpdateFeed") << UpdateFeed::newestRelease("<nothing/>").error()
                                << "Die Aktualisierungsquelle ist keine Liste von Nimbrel-Veröffentlichungen.";
    QTest::newRow("UpdateUrlPolicy") << UpdateUrlPolicy::feedRefusal(QUrl("ftp://example.org/feed.xml")).value_or("")
                                     << "Die Adresse der Aktualisierungsquelle muss mit https:// beginnen, damit ihre "
                                        "Antwort nicht gefälscht werden kann.";
    QTest::newRow("PresetTransfer") << PresetTransfer::read(R"({"presets": [{"id": "1", "name": "A"}]})").error()
                                    << "presets[0].id: keine UUID";
    QTest::newRow("PresetTransfer: new name") << PresetTransfer::fallbackName() << "Neue Voreinstellung";
    QTest::newRow("JsonRead") << JsonRead::string(QJsonValue(1)).error() << "keine Zeichenkette";
    QTest::newRow("SettingsDocument") << SettingsDocument::decode("[]").error() << "document: kein Objekt";
    QTest::newRow("ServiceID") << ServiceID::fromJson(QJsonValue(1)).error() << "keine Zeichenkette";

    // A file where a folder should be: neither the settings folder nor the autostart folder can be made in it.
    const QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir.filePath("file/Nimbrel");
    QTest::newRow("SettingsStore") << SettingsStore(folder).save(AppSettings::seeded()).error().section(": ", 0, 0)
                                   << "Der Ordner „" + folder + "“ konnte nicht angelegt werden";
    QTest::newRow("XdgAutostartLoginItem")
        << XdgAutostartLoginItem(folder, "/usr/bin/nimbrel").registerItem().error().section(": ", 0, 0)
        << "Der Ordner " + folder + " konnte nicht angelegt werden";

    QSettings storedOptions(dir.filePath("defaults.ini"), QSettings::IniFormat);
    RecordingAlerts alerts;
    LeftoverRule::offerRemovalIfPresent(alerts, storedOptions, blocker.fileName());
    QTest::newRow("LeftoverRule") << alerts.shown.value(0).message
                                  << "Die alte Regel für sudo ohne Passwort entfernen?";

    SettingsStore store(dir.filePath("settings"));
    TestNetwork net;
    QBuffer in;
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    ScriptedDNSQueryClient dns;
    SpeedTest speedTest{dns, {QStringLiteral("nimbrel.test"), 5, std::chrono::seconds(2), 4}};
    CommandLine commandLine(
        store, [&net]() -> NetworkConfig & { return net.config; }, [&speedTest]() -> SpeedTest & { return speedTest; },
        in, outStream, errStream);
    commandLine.run(QStringList{"presets", "export", dir.filePath("presets.json")});
    QTest::newRow("CommandLine") << err
                                 << "nimbrel: 2 Voreinstellungen nach " + dir.filePath("presets.json") +
                                        " exportiert.\n";
}

void TranslationsTest::eachPlaceThatWordsTextsIsGerman()
{
    QFETCH(QString, text);
    QFETCH(QString, german);
    QCOMPARE(text, german);
}

void TranslationsTest::theCommandLineSpeaksTheLanguageOfItsEnvironment_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("German")
        << "de_DE.UTF-8"
        << "" << QStringList{"frobnicate"}
        << "nimbrel: unbekannter Befehl „frobnicate“\n„nimbrel --help“ liefert weitere Informationen.\n"
        << 2;
    QTest::newRow("French") << "fr_FR.UTF-8"
                            << "" << QStringList{"frobnicate"}
                            << "nimbrel: commande inconnue «\u00a0frobnicate\u00a0»\nSaisissez «\u00a0nimbrel "
                               "--help\u00a0» pour plus d'informations.\n"
                            << 2;
    QTest::newRow("Swiss German") << "de_CH.UTF-8"
                                  << "" << QStringList{"use"}
                                  << "nimbrel: „use“ braucht den Namen oder die ID einer Voreinstellung\n"
                                  << 2;
    QTest::newRow("LANGUAGE before LANG")
        << "de_DE.UTF-8"
        << "fr:de" << QStringList{"frobnicate"} << "nimbrel: commande inconnue «\u00a0frobnicate\u00a0»\n"
        << 2;
    QTest::newRow("a language without translation")
        << "es_ES.UTF-8"
        << "" << QStringList{"frobnicate"} << "nimbrel: unknown command \"frobnicate\"\nTry \"nimbrel --help\"" << 2;
    QTest::newRow("C") << "C.UTF-8"
                       << "" << QStringList{"frobnicate"}
                       << "nimbrel: unknown command \"frobnicate\"\nTry \"nimbrel --help\"" << 2;
    // As root, the tray says why it does not start, before it would need a display.
    QTest::newRow("the tray, started as root")
        << "de_DE.UTF-8"
        << "" << QStringList{} << "Nimbrel läuft nicht als root: Als root würde es DNS ändern" << 1;
}

// The binary of the build tree finds the translations the way an installed one does, beside its own folder.
void TranslationsTest::theCommandLineSpeaksTheLanguageOfItsEnvironment()
{
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QFETCH(int, exitCode);
    if (arguments.isEmpty() && ::geteuid() != 0)
        QSKIP("without arguments and not as root, Nimbrel would start its tray");

    const QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    environment.insert("LANG", lang);
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    if (language.isEmpty())
        environment.remove("LANGUAGE");
    else
        environment.insert("LANGUAGE", language);
    QProcess nimbrel;
    nimbrel.setProcessEnvironment(environment);
    nimbrel.start(QStringLiteral(NIMBREL_BINARY), arguments);
    QVERIFY(nimbrel.waitForFinished(30'000));
    const QString message = QString::fromUtf8(nimbrel.readAllStandardError());
    QVERIFY2(message.startsWith(expected), qPrintable(message));
    QCOMPARE(nimbrel.exitCode(), exitCode);
}

int main(int argc, char *argv[])
{
    // As a German desktop session starts Nimbrel; QLocale::system() reads these once the application exists.
    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANGUAGE");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TranslationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Translations.moc"
