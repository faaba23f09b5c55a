// Telling a CSV source's code page, on the whole file and on a head of it.

#include "platform/codec/Cp932.h"
#include "platform/codec/SourceText.h"

#include <gtest/gtest.h>

using namespace kx;
using Kind = kx::codec::source_text::Kind;

namespace {

// ASCII-only and empty input count as Cp932. The mark means UTF-8 unless invalid bytes follow it,
// which gives Broken. A character cut at the end is accepted as UTF-8 only for a head (whole
// false), since the rest of the file may complete it. For a whole file the same bytes fall back to
// Cp932.
TEST(SourceText, TellsUtf8FromCp932) {
    const QByteArray utf8 = QString::fromUtf8("会員番号,金額").toUtf8();
    const QByteArray bom("\xEF\xBB\xBF");
    const struct {
        const char* name;
        QByteArray bytes;
        bool whole;
        Kind kind;
    } cases[] = {
        {"CP932", *codec::cp932::encode(QStringLiteral("会員番号,金額")), true, Kind::Cp932},
        {"plain ASCII", QByteArray("id,amount"), true, Kind::Cp932},
        {"UTF-8", utf8, true, Kind::Utf8},
        {"the mark and ASCII", bom + "id", true, Kind::Utf8},
        {"the mark and broken bytes", bom + "\xFF\xFE", true, Kind::Broken},
        {"a head cut inside a character", utf8.left(utf8.size() - 1), false, Kind::Utf8},
        {"a whole file cut inside a character", utf8.left(utf8.size() - 1), true, Kind::Cp932},
        {"an empty file", QByteArray(), true, Kind::Cp932},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codec::source_text::detect(c.bytes, c.whole), c.kind);
    }
}

}  // namespace
