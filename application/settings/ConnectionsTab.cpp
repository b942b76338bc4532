#include "application/settings/ConnectionsTab.h"

#include "application/settings/ConnectionRow.h"
#include "application/settings/ConnectionTexts.h"
#include "application/settings/FieldFrame.h"
#include "application/settings/SettingsModel.h"
#include "core/ServiceFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nimbrel {

ConnectionsTab::ConnectionsTab(SettingsModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_content(new QWidget), m_list(new QVBoxLayout(m_content)),
      m_rows(*m_list, [](ConnectionRow *row) { return QList<QWidget *>{row}; })
{
    auto *heading = new QLabel(tr("Show these connections in the menu:"), this);
    QFont headline = heading->font();
    headline.setBold(true);
    heading->setFont(headline);

    m_content->setBackgroundRole(QPalette::Base);
    m_list->setContentsMargins(0, 2, 0, 2);
    m_list->setSpacing(0);
    m_list->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidget(m_content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setBackgroundRole(QPalette::Base);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addWidget(heading);
    layout->addWidget(new FieldFrame(scroll, this), 1);

    connect(&m_model, &SettingsModel::servicesChanged, this, &ConnectionsTab::refresh);
    connect(&m_model, &SettingsModel::settingsChanged, this, &ConnectionsTab::refresh);
    refresh();
}

QList<ConnectionRow *> ConnectionsTab::rows() const
{
    QList<ConnectionRow *> rows;
    for (const auto &entry : m_rows.entries())
        rows.append(entry.row);
    return rows;
}

void ConnectionsTab::refresh()
{
    // The loopback profile carries nothing to a DNS server: it is never offered.
    QList<NetworkServiceInfo> services = m_model.services();
    services.removeIf(ConnectionTexts::isLoopback);
    // Should the gateway ever list an identifier twice, the first of them is the service.
    QList<ServiceID> ids;
    QHash<ServiceID, NetworkServiceInfo> shown;
    for (const NetworkServiceInfo &service : std::as_const(services)) {
        if (shown.contains(service.id))
            continue;
        shown.insert(service.id, service);
        ids.append(service.id);
    }
    m_rows.update(
        ids,
        [this](const ServiceID &id) {
            auto *row = new ConnectionRow(m_content);
            connect(row, &ConnectionRow::toggled, this, [this, id](bool visible) { toggled(id, visible); });
            return row;
        },
        [&](const ServiceID &id, ConnectionRow *row) {
            const NetworkServiceInfo &service = *shown.constFind(id);
            row->display(service, ConnectionTexts::title(service, services),
                         ServiceFilter::isVisible(service, m_model.settings()));
        });

    QWidget *before = nullptr;
    for (const auto &entry : m_rows.entries()) {
        if (before)
            setTabOrder(before, entry.row->toggle());
        before = entry.row->toggle();
    }
}

void ConnectionsTab::toggled(const ServiceID &id, bool visible)
{
    const auto &services = m_model.services();
    const auto service = std::find_if(services.cbegin(), services.cend(),
                                      [&id](const NetworkServiceInfo &candidate) { return candidate.id == id; });
    if (service != services.cend())
        m_model.setVisible(*service, visible);
}

} // namespace nimbrel
