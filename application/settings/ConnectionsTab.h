#pragma once

#include "application/settings/KeyedRowList.h"
#include "core/ServiceID.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace nimbrel {

class ConnectionRow;
class SettingsModel;

// The "Connections" tab: a bordered list of the network services with a switch each, on when the service
// shows in the status menu. Switching one records the choice and saves it at once.
class ConnectionsTab : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectionsTab(SettingsModel &model, QWidget *parent = nullptr);

    // The rows in the order of the services.
    QList<ConnectionRow *> rows() const;

private:
    void refresh();
    void toggled(const ServiceID &id, bool visible);

    SettingsModel &m_model;
    QWidget *m_content;
    QVBoxLayout *m_list;
    KeyedRowList<ServiceID, ConnectionRow *> m_rows;
};

} // namespace nimbrel
