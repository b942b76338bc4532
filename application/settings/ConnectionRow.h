#pragma once

#include "core/NetworkServiceInfo.h"

#include <QWidget>

class QCheckBox;
class QLabel;

namespace nimbrel {

// One connection in the Connections tab: a switch with the connection's name, and under it a caption with its
// device, kind and whether it is active ("wlan0 · Wi-Fi · Active").
class ConnectionRow : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectionRow(QWidget *parent = nullptr);

    // Shows the service under this title and whether it is in the menu, without reporting a change.
    void display(const NetworkServiceInfo &service, const QString &title, bool visible);

    QCheckBox *toggle() const { return m_toggle; }
    QLabel *detail() const { return m_detail; }

Q_SIGNALS:
    // The person switched it.
    void toggled(bool visible);

protected:
    // A click anywhere on the row switches it, as in a list.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCheckBox *m_toggle;
    QLabel *m_detail;
};

} // namespace nimbrel
