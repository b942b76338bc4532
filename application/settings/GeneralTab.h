#pragma once

#include "application/updates/UpdateCheckFailure.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace nimbrel {

class SettingsModel;

// The "General" tab: launch at login (with the reason when the change failed), a notification after each change
// and whether a switch sends every lookup to the chosen servers (both where the application offers them), automatic
// update checks (off and disabled, with a line that says so, in a build whose updates come with the distribution), when
// the last check was or that it failed, and a button that checks now.
class GeneralTab : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralTab(SettingsModel &model, QWidget *parent = nullptr);

    // "Never checked for updates", or "Last checked " and the date and time in the locale's short formats.
    static QString lastCheckedDescription(const std::optional<QDateTime> &date, const QLocale &locale = QLocale());
    // As above, unless a check failed since: "Last check failed: ", its date and time, ", " and why.
    static QString lastCheckedDescription(const std::optional<QDateTime> &date,
                                          const std::optional<UpdateCheckFailure> &failure,
                                          const QLocale &locale = QLocale());

    QCheckBox *launchAtLoginToggle() const { return m_launchAtLogin; }
    QLabel *launchAtLoginErrorLine() const { return m_launchAtLoginError; }
    QCheckBox *notificationsToggle() const { return m_notifications; }
    QCheckBox *onlyChosenServersToggle() const { return m_onlyChosen; }
    QLabel *onlyChosenServersHelp() const { return m_onlyChosenHelp; }
    QCheckBox *automaticChecksToggle() const { return m_automaticChecks; }
    QLabel *noFeedLine() const { return m_noFeed; }
    QLabel *lastCheckLine() const { return m_lastCheck; }
    QPushButton *checkNowButton() const { return m_checkNow; }

private:
    void refresh();

    SettingsModel &m_model;
    QCheckBox *m_launchAtLogin;
    QLabel *m_launchAtLoginError;
    QCheckBox *m_notifications;
    QCheckBox *m_onlyChosen;
    QLabel *m_onlyChosenHelp;
    QCheckBox *m_automaticChecks;
    QLabel *m_noFeed;
    QLabel *m_lastCheck;
    QPushButton *m_checkNow;
};

} // namespace nimbrel
