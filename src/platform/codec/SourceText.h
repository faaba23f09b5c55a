#pragma once
// Which code page a CSV source is in: the suite's files are CP932, but a
// source the user saved elsewhere may be UTF-8. One rule for every reader.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace kx::codec::source_text {

enum class Kind {
    Cp932,   // anything that is not plainly UTF-8 (plain ASCII is the same in both)
    Utf8,    // begins with the byte-order mark, or valid UTF-8 with a character beyond ASCII
    Broken,  // begins with the byte-order mark but is not valid UTF-8
};

inline constexpr char kBom[] = "\xEF\xBB\xBF";
inline constexpr int kBomSize = 3;

bool startsWithBom(QByteArrayView bytes);

// True when the bytes end inside a UTF-8 sequence that more bytes could finish.
bool endsInsideUtf8Char(QByteArrayView bytes);

// The kind of the bytes. When whole is false they are only the head of the
// file: a character cut at their end does not count against UTF-8.
Kind detect(QByteArrayView bytes, bool whole);

// The bytes read as their kind says: UTF-8 for Utf8 and Broken (a byte-order
// mark at their start kept), CP932 otherwise, invalid bytes as U+FFFD.
QString decode(QByteArrayView bytes, Kind kind);

// The message that refuses a file whose code page cannot be told.
QString unknownKindMessage(const QString& path);

// The same rule over a file fed block by block, so a large file is told
// without being held whole.
class Detector {
public:
    void feed(QByteArrayView block);
    // The kind of what was fed; whole as for detect().
    Kind kind(bool whole) const;

private:
    QStringDecoder utf8_{QStringDecoder::Utf8};
    bool started_ = false;
    bool bom_ = false;
    bool beyondAscii_ = false;
    QByteArray tail_;  // the last bytes fed: a sequence cut there is no UTF-8 in a whole file
};

}  // namespace kx::codec::source_text
