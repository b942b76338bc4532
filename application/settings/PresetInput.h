#pragma once

#include <QString>
#include <QStringList>
#include <expected>
#include <optional>

// What a preset row accepts as the user types: the rules behind its two error lines.
namespace nimbrel::PresetInput {

// "Name cannot be empty" for a name that is blank, and a message naming the limit for one longer than
// PresetRules allows; none otherwise. The name itself is never trimmed.
std::optional<QString> nameError(const QString &name);

// The entries of a servers text: one per line, any Unicode line break separating on its own, blanks
// and tabs trimmed from both ends, empty lines dropped. Commas and blanks inside a line do not separate.
QStringList serverEntries(const QString &text);

// The entries when there is at least one, no more than PresetRules allows, and every one is an IP address
// literal; otherwise the message to show, naming the limit or the first entry that is not an address.
std::expected<QStringList, QString> servers(const QString &text);

} // namespace nimbrel::PresetInput
