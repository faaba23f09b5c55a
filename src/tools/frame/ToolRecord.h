#pragma once
// The record file of a tool: record 1 of 32640 bytes in the tools' data
// folder, read whole at the start and written whole at every hand-back.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kx::tools {

inline constexpr int kToolRecordLength = 32640;
inline constexpr int kBookEntries = 64;
inline constexpr int kMaxBooks = 64;  // the most books F12 accepts
inline constexpr int kBookWidth = 255;

// Record 1 into rec. A missing or short file reads as zero bytes, so every
// field reads empty. False when the file cannot be read (the screen then
// keeps its design state).
bool readToolRecord(const QString& path, QByteArray& rec);
// Whole or not at all. A failed write shows why and returns false; the
// hand-back goes on and the old file stays as it was.
bool writeToolRecord(const QString& path, const QByteArray& rec);

// The trimmed, non-empty entries of a list field, in record order; an entry
// whose bytes are not CP932 text is left out.
QStringList readBookEntries(const QByteArray& rec, int offset, int entries = kBookEntries,
                            int width = kBookWidth);
// The trimmed, non-empty entries, in order.
QStringList trimmedEntries(const QStringList& entries);
// Blanks every entry, then stores the first `entries` lines in list order.
// A line the field cannot hold whole (a character outside CP932, or too many
// bytes) is left out rather than stored cut or garbled.
void writeBookEntries(QByteArray& rec, int offset, const QStringList& lines, int entries = kBookEntries,
                      int width = kBookWidth);
// True when the text can be stored in a field of width bytes as it is.
bool fitsField(const QString& text, int width);

// The text with its half-width letters, digits, signs and blanks as full-width ones.
QString fullWidth(const QString& text);

}  // namespace kx::tools
