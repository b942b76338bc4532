#pragma once

#include "core/AppSettings.h"

#include <QByteArray>
#include <expected>

// The settings file's bytes: pretty-printed JSON with member names sorted at every level.
namespace nimbrel::SettingsDocument {

QByteArray encode(const AppSettings &settings);

// Survives any bytes: invalid UTF-8, deep nesting or a value that is not an object give an error text.
std::expected<AppSettings, QString> decode(const QByteArray &bytes);

} // namespace nimbrel::SettingsDocument
