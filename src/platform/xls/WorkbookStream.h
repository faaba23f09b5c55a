#pragma once
// The workbook stream of an .xls, taken from its compound file, and what the
// stream's globals say of the whole book.

#include "platform/xls/CompoundFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kx::xls {

// The compound file at the path, read whole; nothing for one too large to be
// read whole or no sound compound file.
std::optional<CompoundFile> readFile(const QString& path);

// The workbook stream of a plain BIFF8 .xls; empty for any other file (an
// encrypted book included).
QByteArray workbookStream(const QString& path);
// The same of an .xls read already.
QByteArray workbookStream(const CompoundFile& file);

// Whether the workbook stream recommends opening the book read-only (its
// FILESHARING record) without a password to modify it: a suggestion to the
// reader, not a lock. False for a stream that is no plain BIFF8 workbook.
bool readOnlyRecommended(const QByteArray& stream);

}  // namespace kx::xls
