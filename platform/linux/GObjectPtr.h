#pragma once

#include <QString>
#include <gio/gio.h>
#include <memory>

// Owners for GLib's reference-counted objects and errors. Nothing else in this module unrefs or frees them by
// hand.
namespace nimbrel {

struct GObjectUnref
{
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

// Holds one reference to a GObject.
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes a reference of its own to an object that someone else holds.
template <typename T> GObjectPtr<T> addRef(T *object)
{
    return GObjectPtr<T>(object ? static_cast<T *>(g_object_ref(object)) : nullptr);
}

struct GVariantUnref
{
    void operator()(GVariant *variant) const noexcept { g_variant_unref(variant); }
};

// Holds one reference to a GVariant; give it only values that are not floating.
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// The GError slot of one call: pass out() where a GError ** is expected.
class GErrorPtr
{
public:
    GErrorPtr() = default;
    ~GErrorPtr() { reset(); }
    GErrorPtr(const GErrorPtr &) = delete;
    GErrorPtr &operator=(const GErrorPtr &) = delete;

    GError **out()
    {
        reset();
        return &m_error;
    }
    explicit operator bool() const { return m_error != nullptr; }
    const GError *get() const { return m_error; }

    // The message, without the D-Bus error name that GDBus puts in front of a remote error.
    QString message() const
    {
        if (!m_error)
            return {};
        QString text = QString::fromUtf8(m_error->message);
        gchar *remote = g_dbus_error_get_remote_error(m_error);
        if (remote) {
            const QString prefix = QStringLiteral("GDBus.Error:%1: ").arg(QString::fromUtf8(remote));
            g_free(remote);
            if (text.startsWith(prefix))
                text.remove(0, prefix.size());
        }
        return text;
    }

private:
    void reset()
    {
        if (m_error)
            g_error_free(m_error);
        m_error = nullptr;
    }

    GError *m_error = nullptr;
};

} // namespace nimbrel
