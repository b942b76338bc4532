#include "application/updates/UpdateFeed.h"

#include "application/updates/UpdateUrlPolicy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QXmlStreamReader>

namespace nimbrel::UpdateFeed {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::UpdateFeed", text);
}

// A version such as "1.2" or "0.10.3"; anything with more after the numbers is not a plain release.
std::optional<QVersionNumber> plainVersion(const QString &text)
{
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(text, &suffix);
    if (version.isNull() || suffix != text.size())
        return std::nullopt;
    return version;
}

std::optional<QDate> releaseDate(const QXmlStreamAttributes &attributes)
{
    const QString date = attributes.value(QLatin1String("date")).toString().trimmed();
    if (!date.isEmpty()) {
        if (const QDate day = QDate::fromString(date, Qt::ISODate); day.isValid())
            return day;
        if (const QDateTime moment = QDateTime::fromString(date, Qt::ISODate); moment.isValid())
            return moment.date(); // the day as the feed writes it
    }
    bool ok = false;
    const qint64 seconds = attributes.value(QLatin1String("timestamp")).toLongLong(&ok);
    if (ok)
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).date();
    return std::nullopt;
}

// An http(s) link from a <url> element, or an empty one.
QUrl browsableLink(QXmlStreamReader &xml)
{
    const QUrl url(xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed(), QUrl::StrictMode);
    return UpdateUrlPolicy::mayOpenInBrowser(url) ? url : QUrl();
}

struct Candidate
{
    UpdateRelease release;
    bool hasDownloadLink = false;
};

// Reads one <release>; nothing when it is not a stable release with a plain version.
std::optional<Candidate> readRelease(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString type = attributes.value(QLatin1String("type")).toString();
    const QString versionText = attributes.value(QLatin1String("version")).toString().trimmed();
    const std::optional<QVersionNumber> version = plainVersion(versionText);

    Candidate candidate;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"url") {
            xml.skipCurrentElement();
            continue;
        }
        const QString linkType = xml.attributes().value(QLatin1String("type")).toString();
        const bool download = linkType == u"download";
        const bool details = linkType.isEmpty() || linkType == u"details";
        const QUrl link = browsableLink(xml);
        if (link.isEmpty() || !(download || details) || candidate.hasDownloadLink)
            continue;
        if (download || candidate.release.url.isEmpty()) {
            candidate.release.url = link;
            candidate.hasDownloadLink = download;
        }
    }
    if (!(type.isEmpty() || type == u"stable") || !version)
        return std::nullopt;
    candidate.release.version = *version;
    candidate.release.versionText = versionText;
    candidate.release.date = releaseDate(attributes);
    return candidate;
}

} // namespace

std::expected<UpdateRelease, QString> newestRelease(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    if (!xml.readNextStartElement())
        return std::unexpected(tr("The update feed is empty or damaged."));
    if (xml.name() != u"component")
        return std::unexpected(tr("The update feed is not a list of Nimbrel releases."));

    QString id;
    QUrl homepage;
    std::optional<UpdateRelease> newest;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"id") {
            id = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (xml.name() == u"url" && xml.attributes().value(QLatin1String("type")) == u"homepage") {
            homepage = browsableLink(xml);
        } else if (xml.name() == u"releases") {
            while (xml.readNextStartElement()) {
                if (xml.name() != u"release") {
                    xml.skipCurrentElement();
                    continue;
                }
                std::optional<Candidate> candidate = readRelease(xml);
                if (candidate && (!newest || QVersionNumber::compare(candidate->release.version.normalized(),
                                                                     newest->version.normalized()) > 0))
                    newest = std::move(candidate->release);
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // Reading on to the end catches a document that breaks off or carries junk after its root element.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::unexpected(tr("The update feed is damaged and could not be read."));
    if (!id.isEmpty() && id != applicationId)
        return std::unexpected(tr("The update feed is for another application (%1).").arg(id));
    if (!newest)
        return std::unexpected(tr("The update feed lists no releases."));
    if (newest->url.isEmpty())
        newest->url = homepage;
    if (newest->url.isEmpty())
        return std::unexpected(tr("The update feed gives no web address for version %1.").arg(newest->versionText));
    return *newest;
}

} // namespace nimbrel::UpdateFeed
