#include "application/settings/PresetsTab.h"
#include "application/settings/SettingsView.h"
#include "application/settings/SettingsWindowController.h"
#include "application/settings/SpeedTestPanel.h"
#include "application/shared/Translations.h"
#include "tests/settings/SettingsFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

using namespace nimbrel;
using namespace nimbrel::test;

namespace {

// Takes out every translation installed so far, so that the next language starts from English.
void removeTranslations()
{
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

// The settings window at the size it opens with, in every shipped language: no button narrower than its text.
class TestSettingsLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { removeTranslations(); }
    void buttonsFitTheirTexts_data();
    void buttonsFitTheirTexts();
};

void TestSettingsLayout::buttonsFitTheirTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
    QTest::newRow("French") << "fr";
}

void TestSettingsLayout::buttonsFitTheirTexts()
{
    QFETCH(QString, language);
    if (language != QLatin1String("en"))
        QVERIFY(Translations::install(QLocale(language), QStringLiteral(NIMBREL_TRANSLATIONS_DIR)));

    SettingsFixture fixture;
    AppSettings settings;
    settings.presets = {DNSPreset{QUuid::createUuid(), "Cloudflare", {"1.1.1.1", "1.0.0.1"}}};
    fixture.writeSettings(settings);
    SettingsWindowController controller{fixture.store, fixture.net.config, *fixture.updater, fixture.loginItem,
                                        fixture.speedTest};
    controller.show();
    SettingsView &window = *controller.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // With a speed test under way, its progress line shows too.
    window.presetsTab()->speedTestPanel()->testButton()->click();
    QCoreApplication::processEvents();

    QTabWidget &tabs = *window.tabs();
    for (int tab = 0; tab < tabs.count(); ++tab) {
        tabs.setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (const QAbstractButton *button : tabs.widget(tab)->findChildren<QAbstractButton *>()) {
            if (!button->isVisibleTo(&window) || button->text().isEmpty())
                continue;
            QVERIFY2(button->width() >= button->sizeHint().width(),
                     qPrintable(QStringLiteral("\"%1\" on \"%2\": %3 of %4 pixels")
                                    .arg(button->text(), tabs.tabText(tab))
                                    .arg(button->width())
                                    .arg(button->sizeHint().width())));
        }
        for (const QLabel *label : tabs.widget(tab)->findChildren<QLabel *>()) {
            if (!label->isVisibleTo(&window) || label->text().isEmpty() || !label->wordWrap())
                continue;
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("\"%1\" on \"%2\": %3 of %4 pixels high")
                                    .arg(label->text(), tabs.tabText(tab))
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))));
        }
    }
}

QTEST_MAIN(TestSettingsLayout)
#include "tst_SettingsLayout.moc"
