#include "application/settings/GeneralTab.h"

#include "application/settings/SettingsLook.h"
#include "application/settings/SettingsModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace nimbrel {

GeneralTab::GeneralTab(SettingsModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    m_launchAtLogin = new QCheckBox(tr("Launch at login"), this);
    m_launchAtLoginError = new QLabel(this);
    SettingsLook::makeErrorLine(*m_launchAtLoginError);
    m_notifications = new QCheckBox(tr("Show a notification after each change"), this);
    m_notifications->setVisible(m_model.offersNotifications());
    m_onlyChosen = new QCheckBox(tr("Send every lookup to the chosen servers"), this);
    m_onlyChosenHelp = new QLabel(tr("Other connections' DNS servers are no longer asked, and the domains of a VPN go "
                                     "to the chosen servers too, which may not know them. Switching to Automatic "
                                     "(DHCP) gives a connection back the priority it had."),
                                  this);
    SettingsLook::makeSecondaryLine(*m_onlyChosenHelp);
    m_onlyChosenHelp->setWordWrap(true);
    m_onlyChosen->setVisible(m_model.offersNotifications());
    m_onlyChosenHelp->setVisible(m_model.offersNotifications());
    m_automaticChecks = new QCheckBox(tr("Check for updates automatically"), this);
    m_noFeed = new QLabel(tr("Updates for this build come with your distribution."), this);
    SettingsLook::makeSecondaryLine(*m_noFeed);
    m_lastCheck = new QLabel(this);
    SettingsLook::makeSecondaryLine(*m_lastCheck);
    m_checkNow = new QPushButton(tr("Check Now"), this);

    // A failure's reason may be long: the line wraps beside the button.
    m_lastCheck->setWordWrap(true);
    auto *lastCheckRow = new QHBoxLayout;
    lastCheckRow->addWidget(m_lastCheck, 1);
    lastCheckRow->addWidget(m_checkNow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    layout->addWidget(m_launchAtLogin);
    layout->addWidget(m_launchAtLoginError);
    layout->addWidget(m_notifications);
    layout->addWidget(m_onlyChosen);
    layout->addWidget(m_onlyChosenHelp);
    layout->addWidget(SettingsLook::divider(0, this));
    layout->addWidget(m_automaticChecks);
    layout->addWidget(m_noFeed);
    layout->addLayout(lastCheckRow);
    layout->addStretch(1);

    // The switch shows what the settings hold: after a refused change it springs back.
    connect(m_launchAtLogin, &QCheckBox::clicked, this, [this](bool enabled) {
        m_model.setLaunchAtLogin(enabled);
        refresh();
    });
    connect(m_notifications, &QCheckBox::clicked, this, [this](bool shown) { m_model.setShowsNotifications(shown); });
    connect(m_onlyChosen, &QCheckBox::clicked, this,
            [this](bool exclusive) { m_model.setSwitchesExclusively(exclusive); });
    connect(m_automaticChecks, &QCheckBox::clicked, this,
            [this](bool enabled) { m_model.setAutomaticallyChecksForUpdates(enabled); });
    connect(m_checkNow, &QPushButton::clicked, this, [this] { m_model.checkForUpdatesNow(); });

    connect(&m_model, &SettingsModel::settingsChanged, this, &GeneralTab::refresh);
    connect(&m_model, &SettingsModel::launchAtLoginErrorChanged, this, &GeneralTab::refresh);
    connect(&m_model, &SettingsModel::showsNotificationsChanged, this, &GeneralTab::refresh);
    connect(&m_model, &SettingsModel::switchesExclusivelyChanged, this, &GeneralTab::refresh);
    connect(&m_model, &SettingsModel::automaticallyChecksForUpdatesChanged, this, &GeneralTab::refresh);
    connect(&m_model, &SettingsModel::lastUpdateCheckChanged, this, &GeneralTab::refresh);
    connect(&m_model, &SettingsModel::lastUpdateFailureChanged, this, &GeneralTab::refresh);
    refresh();
}

QString GeneralTab::lastCheckedDescription(const std::optional<QDateTime> &date, const QLocale &locale)
{
    if (!date)
        return tr("Never checked for updates");
    return tr("Last checked %1").arg(locale.toString(date->toLocalTime(), QLocale::ShortFormat));
}

QString GeneralTab::lastCheckedDescription(const std::optional<QDateTime> &date,
                                           const std::optional<UpdateCheckFailure> &failure, const QLocale &locale)
{
    if (!failure)
        return lastCheckedDescription(date, locale);
    return tr("Last check failed: %1, %2")
        .arg(locale.toString(failure->date.toLocalTime(), QLocale::ShortFormat), failure->reason);
}

void GeneralTab::refresh()
{
    const QSignalBlocker launchBlocker(m_launchAtLogin);
    m_launchAtLogin->setChecked(m_model.settings().launchAtLogin);
    const auto &error = m_model.launchAtLoginError();
    m_launchAtLoginError->setText(error.value_or(QString()));
    m_launchAtLoginError->setVisible(error.has_value());
    const QSignalBlocker notificationsBlocker(m_notifications);
    m_notifications->setChecked(m_model.showsNotifications());
    const QSignalBlocker onlyChosenBlocker(m_onlyChosen);
    m_onlyChosen->setChecked(m_model.switchesExclusively());
    const QSignalBlocker checksBlocker(m_automaticChecks);
    // Without a feed nothing would ever be checked: the switch says so by being off, and nothing can be checked now.
    const bool hasFeed = m_model.hasUpdateFeed();
    m_automaticChecks->setChecked(hasFeed && m_model.automaticallyChecksForUpdates());
    m_automaticChecks->setEnabled(hasFeed);
    m_checkNow->setEnabled(hasFeed);
    m_noFeed->setVisible(!hasFeed);
    m_lastCheck->setText(lastCheckedDescription(m_model.lastUpdateCheck(), m_model.lastUpdateFailure()));

    // An option the administrator locked shows what it is, and cannot be changed.
    const QSet<QString> &locked = m_model.managed().lockedOptions;
    for (const auto &[option, box] : {std::pair{QStringLiteral("launchAtLogin"), m_launchAtLogin},
                                      std::pair{QStringLiteral("showNotifications"), m_notifications},
                                      std::pair{QStringLiteral("switchesExclusively"), m_onlyChosen},
                                      std::pair{QStringLiteral("automaticallyChecksForUpdates"), m_automaticChecks}}) {
        if (!locked.contains(option))
            continue;
        box->setEnabled(false);
        box->setToolTip(tr("Set by your administrator"));
    }
}

} // namespace nimbrel
