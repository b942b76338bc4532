#include "application/tray/XEmbedTrayWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace nimbrel {

namespace {

// xcb hands out replies and events that the caller frees.
struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The number of the X screen Qt opened, as $DISPLAY names it ("host:display.screen").
int screenNumber()
{
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
    std::free(host);
    return parsed ? screen : 0;
}

} // namespace

XEmbedTrayWatch::XEmbedTrayWatch(QObject *parent) : QObject(parent) {}

XEmbedTrayWatch::~XEmbedTrayWatch()
{
    if (m_connection)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void XEmbedTrayWatch::start()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();

    const QByteArray selectionName = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber());
    const QByteArray managerName = "MANAGER";
    // Both names are asked for before either answer is awaited: one round trip.
    const xcb_intern_atom_cookie_t selectionCookie =
        xcb_intern_atom(m_connection, 0, uint16_t(selectionName.size()), selectionName.constData());
    const xcb_intern_atom_cookie_t managerCookie =
        xcb_intern_atom(m_connection, 0, uint16_t(managerName.size()), managerName.constData());
    const XcbReply<xcb_intern_atom_reply_t> selection(xcb_intern_atom_reply(m_connection, selectionCookie, nullptr));
    const XcbReply<xcb_intern_atom_reply_t> manager(xcb_intern_atom_reply(m_connection, managerCookie, nullptr));
    if (!selection || !manager)
        return;
    m_selection = selection->atom;
    m_manager = manager->atom;
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_present = lookForOwner();
}

bool XEmbedTrayWatch::lookForOwner()
{
    const auto currentOwner = [this] {
        const XcbReply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
        return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    };
    // A tray that goes just before its window's destruction is asked to be reported would go unnoticed: asking
    // again after the request shows whether the owner is still the same window. Trays that keep replacing each
    // other end the loop after a few turns; the last one seen counts.
    m_owner = currentOwner();
    for (int turn = 0; turn < 3 && m_owner != XCB_WINDOW_NONE; ++turn) {
        // The same mask Qt's own tray tracker sets on this window, so neither undoes the other's.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_owner, XCB_CW_EVENT_MASK, &mask);
        const xcb_window_t now = currentOwner();
        if (now == m_owner)
            break;
        m_owner = now;
    }
    return m_owner != XCB_WINDOW_NONE;
}

void XEmbedTrayWatch::settle(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    Q_EMIT trayPresentChanged(present);
}

bool XEmbedTrayWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CLIENT_MESSAGE) {
        // A new tray manager broadcasts: type MANAGER, data [time, selection, owner window, ...].
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        if (client->type == m_manager && client->format == 32 && client->data.data32[1] == m_selection)
            settle(lookForOwner());
    } else if (type == XCB_DESTROY_NOTIFY && m_owner != XCB_WINDOW_NONE &&
               static_cast<const xcb_destroy_notify_event_t *>(message)->window == m_owner) {
        // Another tray may have taken the selection over already.
        settle(lookForOwner());
    }
    // Qt's xcb platform acts on these too.
    return false;
}

} // namespace nimbrel
