#include "application/menu/TrayIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace nimbrel::TrayIcon {

namespace {

// Draws one icon and reports another's name: Qt hands the name to panels as the item's IconName and the
// drawing as its IconPixmap.
class NamedIconEngine final : public QIconEngine
{
public:
    NamedIconEngine(QIcon picture, QString name) : m_picture(std::move(picture)), m_name(std::move(name)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_picture.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_picture.pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_picture.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_picture.availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new NamedIconEngine(m_picture, m_name); }
    QString key() const override { return QStringLiteral("NamedIconEngine"); }
    QString iconName() override { return m_name; }
    bool isNull() override { return m_picture.isNull(); }

private:
    QIcon m_picture;
    QString m_name;
};

} // namespace

QIcon make()
{
    QIcon picture(QStringLiteral(":/icons/tray.svg"));
    if (picture.pixmap(18, 18).isNull())
        picture = QIcon::fromTheme(QStringLiteral("globe"));
    const QString name = QIcon::hasThemeIcon(QLatin1StringView(themeName)) ? QString::fromLatin1(themeName) : QString();
    return QIcon(new NamedIconEngine(picture, name));
}

} // namespace nimbrel::TrayIcon
