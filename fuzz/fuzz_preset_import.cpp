// The import path with any bytes: a presets document is read, merged into a small fixed settings record, and the
// merged record is checked against the settings file's size limit, as `nimbrel presets import` and the settings
// window do. For every document that reads, these must hold: each preset keeps the import rules; writing the
// presets as a document and reading that gives them again; the merged list keeps every preset it had in its
// place, holds each imported id once, and grows by exactly the new ids; and a merged record from an input this
// small is never too large for the settings file.
#include "core/PresetRules.h"
#include "core/PresetTransfer.h"
#include "core/ServerEntry.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace nimbrel;

namespace {

[[noreturn]] void broken(const char *rule)
{
    std::fprintf(stderr, "preset import: %s\n", rule);
    std::abort();
}

// Ids that the seeds and the token list use too, so that updates in place are found as often as additions.
const AppSettings &existingSettings()
{
    static const AppSettings settings = [] {
        AppSettings made;
        made.presets = {
            DNSPreset{QUuid::fromString(QStringLiteral("11111111-1111-4111-8111-111111111111")),
                      QStringLiteral("Cloudflare"),
                      {QStringLiteral("1.1.1.1"), QStringLiteral("1.0.0.1")}},
            DNSPreset{QUuid::fromString(QStringLiteral("22222222-2222-4222-8222-222222222222")),
                      QStringLiteral("Router"),
                      {QStringLiteral("192.168.1.1")}},
        };
        made.launchAtLogin = true;
        return made;
    }();
    return settings;
}

void checkRules(const QList<DNSPreset> &presets)
{
    QSet<QUuid> ids;
    for (const DNSPreset &preset : presets) {
        if (preset.servers.isEmpty() || PresetRules::hasTooManyServers(preset.servers))
            broken("a preset with no server or too many was accepted");
        if (PresetRules::isNameTooLong(preset.name))
            broken("a name longer than allowed was accepted");
        for (const QString &server : preset.servers) {
            if (!ServerEntry::isValid(server))
                broken("a server that is not an address, alone or with a TLS name, was accepted");
        }
        if (ids.contains(preset.id))
            broken("an id was accepted twice");
        ids.insert(preset.id);
    }
}

void checkMerge(const QList<DNSPreset> &existing, const QList<DNSPreset> &imported, const QList<DNSPreset> &merged)
{
    if (merged.size() < existing.size())
        broken("the merge lost presets");
    QHash<QUuid, qsizetype> count;
    for (const DNSPreset &preset : merged)
        ++count[preset.id];
    qsizetype added = 0;
    for (const DNSPreset &preset : imported) {
        if (count.value(preset.id) != 1)
            broken("an imported id is not in the merged list exactly once");
        added += std::none_of(existing.cbegin(), existing.cend(),
                              [&preset](const DNSPreset &old) { return old.id == preset.id; });
    }
    if (merged.size() != existing.size() + added)
        broken("the merged list did not grow by the new ids alone");
    for (qsizetype i = 0; i < existing.size(); ++i) {
        if (merged.at(i).id != existing.at(i).id)
            broken("a preset the user had moved");
    }
    for (const DNSPreset &preset : merged) {
        if (isBlank(preset.name))
            broken("a merged preset has a blank name");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Not a copy, and not terminated: a reader that reads past the end shows up under AddressSanitizer.
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto imported = PresetTransfer::read(bytes);
    if (!imported)
        return 0;
    checkRules(*imported);

    const auto again = PresetTransfer::read(PresetTransfer::document(*imported));
    if (!again)
        broken(qPrintable(QStringLiteral("its own document does not read: ") + again.error()));
    if (*again != *imported)
        broken("reading the written document gives other presets");

    AppSettings merged = existingSettings();
    merged.presets = PresetTransfer::merging(existingSettings().presets, *imported);
    checkMerge(existingSettings().presets, *imported, merged.presets);
    // libFuzzer's inputs stay far below the limit; a record made from one never passes it.
    if (size < 64 * 1024 && PresetTransfer::sizeError(merged))
        broken("a small import was found too large for the settings");
    return 0;
}
