#include "core/SettingsDocument.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>

namespace nimbrel::SettingsDocument {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::SettingsDocument", text);
}

} // namespace

QByteArray encode(const AppSettings &settings)
{
    // QJsonObject keeps its keys sorted, so the indented form is sorted at every level.
    return QJsonDocument(settings.toJson()).toJson(QJsonDocument::Indented);
}

std::expected<AppSettings, QString> decode(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(tr("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        return std::unexpected(QStringLiteral("document: ") + tr("not an object"));
    return AppSettings::fromJson(document.object());
}

} // namespace nimbrel::SettingsDocument
