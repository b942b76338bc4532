#include "application/settings/ConnectionRow.h"

#include "application/settings/ConnectionTexts.h"
#include "application/settings/SettingsLook.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace nimbrel {

ConnectionRow::ConnectionRow(QWidget *parent) : QWidget(parent)
{
    m_toggle = new QCheckBox(this);
    m_detail = new QLabel(this);
    SettingsLook::makeSecondaryLine(*m_detail);
    m_detail->setBuddy(m_toggle);

    // The caption lines up with the name, past the check box's indicator.
    QStyleOptionButton option;
    option.initFrom(m_toggle);
    const int indent = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, m_toggle).left();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(1);
    layout->addWidget(m_toggle);
    auto *detailIndent = new QHBoxLayout;
    detailIndent->setContentsMargins(indent, 0, 0, 0);
    detailIndent->addWidget(m_detail, 1);
    layout->addLayout(detailIndent);

    connect(m_toggle, &QCheckBox::clicked, this, &ConnectionRow::toggled);
}

void ConnectionRow::display(const NetworkServiceInfo &service, const QString &title, bool visible)
{
    const QSignalBlocker blocker(m_toggle);
    // A name is shown as it is: an ampersand in it marks no shortcut.
    m_toggle->setText(QString(title).replace(u'&', QStringLiteral("&&")));
    m_toggle->setChecked(visible);
    m_detail->setText(ConnectionTexts::detailLine(service));
    m_toggle->setAccessibleDescription(m_detail->text());
}

void ConnectionRow::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ConnectionRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_toggle->click();
}

} // namespace nimbrel
