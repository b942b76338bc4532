#pragma once

#include "core/AppSettings.h"
#include "core/DNSPreset.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <expected>
#include <optional>

// Presets that travel between machines as a file: {"presets": [{"id", "name", "servers"}, ...]}, each preset in
// the settings file's form. Reading checks the whole document before anything changes, and merging never drops
// a preset the user has.
namespace nimbrel::PresetTransfer {

// The name a new preset with a blank name gets, as a preset added in the settings window is called.
QString fallbackName();

// The document for these presets, indented, in their order.
QByteArray document(const QList<DNSPreset> &presets);

// What reading does with a preset that has no id.
enum class MissingIds {
    newOnes, // it gets a new one: a hand-written file to import
    refused, // it is an error: a file whose ids keep its presets the same preset everywhere
};

// Every preset of the document, or the first rule it breaks, naming the entry: the settings file's reading rules,
// plus at least one server per preset, every server an IP address, the limits of PresetRules (a name of at most
// 200 characters, at most 16 servers), and no id twice, as in
// "presets[2].servers[0]: \"dns.example\" is not an IP address" or "presets[2].servers: more than 16 servers".
// A hand-written file may leave out ids (see MissingIds) and names (read as blank), and put blanks around servers.
std::expected<QList<DNSPreset>, QString> read(const QByteArray &document, MissingIds missingIds = MissingIds::newOnes);

// The user's presets with the imported ones: a preset whose id is already there is updated in place (a blank
// imported name keeps the name it had), the others are appended in file order (a blank name becomes
// fallbackName()). A name that is already taken by a preset of another id does not merge them: both stay.
// Takes time in proportion to the number of presets: each is looked up by its id.
QList<DNSPreset> merging(const QList<DNSPreset> &existing, const QList<DNSPreset> &imported);

// Which things at a path readFile() opens.
enum class Opening {
    regularFileOnly, // anything else (a FIFO, a device, a folder) is refused unopened: nothing can keep a window
                     // waiting
    anyFile,         // whatever the person named, a FIFO or a device too; only the amount read is bounded
};

// Why a presets file gave no document.
struct FileFailure
{
    enum class Kind {
        unreadable, // it could not be opened or read; `reason` says why, in words
        tooLarge,   // it holds more than the settings file may (sizeLimitText()); nothing beyond that was read
    };
    Kind kind;
    QString reason;
};

// The bytes of the presets file at the path, at most as many as the settings file may hold: a document larger than
// that could never be imported whole. read() then takes them apart.
std::expected<QByteArray, FileFailure> readFile(const QString &path, Opening opening);
// The same from a device already open for reading, such as standard input.
std::expected<QByteArray, FileFailure> readFile(QIODevice &device);

// Writes the document of these presets to the path. Only a regular file is replaced, never through a symbolic link,
// and neither a device nor a FIFO is turned into a file (RegularFile::replace()); the error says which step failed,
// on which path, and why.
std::expected<void, QString> writeFile(const QString &path, const QList<DNSPreset> &presets);

// The settings file's size limit (SettingsStore::maxDocumentBytes) as the messages name it: "1 MiB".
QString sizeLimitText();

// Why settings with imported presets merged in must not be saved: "would make the settings larger than 1 MiB" when
// their document is larger than the settings file may be, which no later reading would take; none when it fits.
std::optional<QString> sizeError(const AppSettings &merged);

} // namespace nimbrel::PresetTransfer
