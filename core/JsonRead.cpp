/*
 * Reads single JSON values strictly: each reader checks the JSON type before converting, because
 * Qt's conversions quietly give a default for a wrong type. An error starts as a short rule text,
 * and withPath() adds one name in front at each level on the way out. It tells the levels apart by
 * the text alone, so the form of the errors matters.
 */
#include "core/JsonRead.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace nimbrel::JsonRead {

namespace {

// Free functions have no tr() of their own, so the context is named by hand; translations are
// looked up under exactly this string.
QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::JsonRead", text);
}

} // namespace

std::expected<qint64, QString> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::unexpected(tr("not a number"));
    // toInteger() hands back its default for fractions and for numbers outside 64 bits; a value that
    // comes back the same under two different defaults is a real integer.
    const qint64 first = value.toInteger(0);
    const qint64 second = value.toInteger(1);
    // For 2.5 the two reads give 0 and 1, for 2.0 both give 2. A single default could not be told
    // from a real 0.
    if (first != second)
        return std::unexpected(tr("not an integer that fits in 64 bits"));
    return first;
}

std::expected<bool, QString> boolean(const QJsonValue &value)
{
    if (!value.isBool())
        return std::unexpected(tr("not true or false"));
    return value.toBool();
}

std::expected<QString, QString> string(const QJsonValue &value)
{
    if (!value.isString())
        return std::unexpected(tr("not a string"));
    return value.toString();
}

std::expected<QStringList, QString> stringArray(const QJsonValue &value)
{
    if (!value.isArray())
        return std::unexpected(tr("not an array"));
    const QJsonArray array = value.toArray();
    QStringList strings;
    strings.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        // The index comes first, in brackets, because withPath() recognizes an element's error by
        // its leading bracket.
        if (!element.isString())
            return std::unexpected(QStringLiteral("[%1]").arg(i) + QLatin1StringView(": ") + tr("not a string"));
        strings.append(element.toString());
    }
    return strings;
}

// QUuid::fromString() also takes a UUID in braces and answers bad text with a null UUID instead of
// an error, so the form is checked here first: groups of 8, 4, 4, 4 and 12 digits, which puts the
// hyphens at 8, 13, 18 and 23.
static bool isCanonicalUuidText(const QString &text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool hyphenPosition = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPosition) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

std::expected<QUuid, QString> uuid(const QJsonValue &value)
{
    if (!value.isString())
        return std::unexpected(tr("not a string"));
    const QString text = value.toString();
    if (!isCanonicalUuidText(text))
        return std::unexpected(tr("not a UUID"));
    return QUuid::fromString(text);
}

QString missing()
{
    return tr("missing");
}

QString withPath(const QString &path, const QString &error)
{
    if (error.startsWith(u'['))
        return path + error;
    // A nested error already starts with its member's name: "id: not a UUID".
    const qsizetype colon = error.indexOf(QLatin1StringView(": "));
    // In "id: not a UUID" the colon is at 2 with no space before it, so the text joins with a dot.
    // Plain "missing" has no colon and is not nested. A rule text, translated ones included, must
    // not open with a single word and a colon, or that word would pass for a member's name.
    const bool nested = colon > 0 && !error.left(colon).contains(u' ');
    return nested ? path + u'.' + error : path + QLatin1StringView(": ") + error;
}

} // namespace nimbrel::JsonRead
