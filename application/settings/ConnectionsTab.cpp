#include "application/settings/ConnectionsTab.h"

#include "application/settings/ConnectionRow.h"
#include "application/settings/ConnectionTexts.h"
#include "application/settings/FieldFrame.h"
#include "application/settings/SettingsModel.h"
#include "core/ServiceFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace nimbrel {

ConnectionsTab::ConnectionsTab(SettingsModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    auto *heading = new QLabel(tr("Show these connections in the menu:"), this);
    QFont headline = heading->font();
    headline.setBold(true);
    heading->setFont(headline);

    m_content = new QWidget;
    m_content->setBackgroundRole(QPalette::Base);
    m_list = new QVBoxLayout(m_content);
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
    for (const Entry &entry : m_entries)
        rows.append(entry.row);
    return rows;
}

void ConnectionsTab::refresh()
{
    QList<Entry> previous = m_entries;
    QList<Entry> current;
    QSet<ServiceID> shown;
    // The loopback profile carries nothing to a DNS server: it is never offered.
    QList<NetworkServiceInfo> services = m_model.services();
    services.removeIf(ConnectionTexts::isLoopback);
    for (const NetworkServiceInfo &service : std::as_const(services)) {
        // Should the gateway ever list an identifier twice, the first of them is the service.
        if (shown.contains(service.id))
            continue;
        shown.insert(service.id);
        const auto found = std::find_if(previous.begin(), previous.end(),
                                        [&service](const Entry &entry) { return entry.id == service.id; });
        Entry entry;
        if (found != previous.end()) {
            entry = *found;
            previous.erase(found);
        } else {
            entry = Entry{service.id, new ConnectionRow(m_content)};
            connect(entry.row, &ConnectionRow::toggled, this,
                    [this, id = service.id](bool visible) { toggled(id, visible); });
        }
        entry.row->display(service, ConnectionTexts::title(service, services),
                           ServiceFilter::isVisible(service, m_model.settings()));
        current.append(entry);
    }
    for (const Entry &gone : previous) {
        m_list->removeWidget(gone.row);
        gone.row->hide();
        gone.row->deleteLater();
    }
    for (qsizetype i = 0; i < current.size(); ++i) {
        if (m_list->indexOf(current[i].row) == i)
            continue;
        m_list->removeWidget(current[i].row);
        m_list->insertWidget(int(i), current[i].row);
    }
    m_entries = current;

    QWidget *before = nullptr;
    for (const Entry &entry : std::as_const(m_entries)) {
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
