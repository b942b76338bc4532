/*
 * Words an encryption setting at three lengths: a name for the mode, a short mark and a full
 * description. Only modeName() has a word for no encryption; mark() and label() return an empty
 * string then, which callers must expect.
 */
#include "application/shared/EncryptionTexts.h"

#include <QCoreApplication>

namespace nimbrel::EncryptionTexts {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::EncryptionTexts", text);
}

} // namespace

QString unavailable()
{
    return tr("Encrypted DNS needs systemd-resolved");
}

QString modeName(DnsEncryption encryption)
{
    switch (encryption) {
    case DnsEncryption::whenAvailable:
        return tr("When available");
    case DnsEncryption::required:
        return tr("Required");
    case DnsEncryption::none:
        break;
    }
    return tr("Off");
}

QString mark(DnsEncryption encryption)
{
    switch (encryption) {
    case DnsEncryption::whenAvailable:
        return tr("TLS when available");
    case DnsEncryption::required:
        // The lock stays outside tr(), so translations hold only the word. The mode above gets no
        // lock, as its queries may go unencrypted.
        return QStringLiteral("\U0001F512 ") + tr("TLS");
    case DnsEncryption::none:
        break;
    }
    return {};
}

// identityChecked only adds to the wording of an encrypted mode; with none it is ignored and the
// result stays empty.
QString label(DnsEncryption encryption, bool identityChecked)
{
    switch (encryption) {
    case DnsEncryption::whenAvailable:
        return identityChecked ? tr("Encrypted when the server offers it, server identity checked")
                               : tr("Encrypted when the server offers it");
    case DnsEncryption::required:
        return identityChecked ? tr("Encrypted, server identity checked") : tr("Encrypted");
    case DnsEncryption::none:
        break;
    }
    return {};
}

} // namespace nimbrel::EncryptionTexts
