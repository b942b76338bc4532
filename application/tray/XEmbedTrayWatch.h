#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

struct xcb_connection_t;

namespace nimbrel {

// Whether an X system tray (the XEmbed kind, which Qt docks its icon into when no StatusNotifierItem host is there)
// runs on the application's X screen: some window owns the selection _NET_SYSTEM_TRAY_S<screen>. A tray that starts
// later announces itself with a MANAGER message on the root window, which Qt's connection already receives; one that
// goes away destroys the owner window, whose destruction this asks the X server to report. Only on Qt's xcb
// platform; elsewhere there is never such a tray.
class XEmbedTrayWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit XEmbedTrayWatch(QObject *parent = nullptr);
    ~XEmbedTrayWatch() override;

    // Looks for the tray now (two short round trips to the X server) and starts listening for one that comes later.
    void start();

    bool trayPresent() const { return m_present; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    // A tray has started or gone after start().
    void trayPresentChanged(bool present);

private:
    // Asks who owns the selection now, and to hear when that window goes; true when there is an owner.
    bool lookForOwner();
    void settle(bool present);

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_selection = 0;
    std::uint32_t m_manager = 0;
    std::uint32_t m_owner = 0;
    bool m_present = false;
};

} // namespace nimbrel
