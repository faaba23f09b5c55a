/*
 * Tests the CP932 codec. Strict encode and decode yield a result that tests false when text or
 * bytes have no CP932 form, while the lossy variants substitute instead. Helpers find where a byte
 * string may be cut without splitting a two-byte character. Expected bytes are written as spaced
 * hex through test::hex.
 */
#include "platform/codec/Cp932.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(Cp932, EncodesHalfWidthKatakanaAndAscii) {
    auto b = codec::cp932::encode(QStringLiteral("ｴﾗｰ53:"));
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, test::hex("B4 D7 B0 35 33 3A"));
}

TEST(Cp932, BackslashStaysABackslash) {
    EXPECT_EQ(*codec::cp932::decode("\x5C"), QStringLiteral("\\"));
    EXPECT_EQ(*codec::cp932::encode(QStringLiteral("\\1,980")), QByteArray("\x5C"
                                                                           "1,980"));
}

TEST(Cp932, WindowsCharactersRoundTripByteForByte) {
    struct Case {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"①", "87 40"},
        {"㈱", "87 8A"},
        {"～", "81 60"},
        {"－", "81 7C"},
        {"髙", "FB FC"},
        {"ｶﾞ", "B6 DE"},
        {"全角　空白", "91 53 8A 70 81 40 8B F3 94 92"},
    };
    // Each case must encode to exactly its bytes and decode back to the same text.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        auto enc = codec::cp932::encode(text);
        ASSERT_TRUE(enc) << c.text;
        EXPECT_EQ(*enc, test::hex(c.bytes)) << c.text;
        EXPECT_EQ(codec::cp932::decode(*enc), text) << c.text;
    }
}

TEST(Cp932, TextWithoutCp932FormFailsClearly) {
    EXPECT_FALSE(codec::cp932::encode(QStringLiteral("a€b")));
    // One '?' is written per unencodable UTF-16 unit, so the emoji, a surrogate pair, gives two.
    EXPECT_EQ(codec::cp932::encodeLossy(QStringLiteral("a€b")), QByteArray("a?b"));
    EXPECT_EQ(codec::cp932::encodeLossy(QString::fromUtf8("x😀y")), QByteArray("x??y"));
}

TEST(Cp932, InvalidBytesFailClearly) {
    EXPECT_FALSE(codec::cp932::decode(test::hex("82")));        // lead byte cut off
    EXPECT_FALSE(codec::cp932::decode(test::hex("41 82 20")));  // lead byte with a bad trail
    // Lossy decoding keeps the A and turns the cut-off lead byte into U+FFFD.
    EXPECT_EQ(codec::cp932::decodeLossy(test::hex("41 82")), QStringLiteral("A") + QChar(0xFFFD));
}

TEST(Cp932, CutsAtCharacterBoundary) {
    // The bytes are 61 at 0, あ at 1-2 and い at 3-4. A limit of 4 would split い, so the cut is at
    // 3. A limit of 2 would split あ, so it is at 1. A limit of 9 is past the end and gives the
    // full 5.
    const QByteArray b = *codec::cp932::encode(QStringLiteral("aあい"));  // 61 82A0 82A2
    EXPECT_EQ(codec::cp932::cutAtCharBoundary(b, 5), 5);
    EXPECT_EQ(codec::cp932::cutAtCharBoundary(b, 4), 3);
    EXPECT_EQ(codec::cp932::cutAtCharBoundary(b, 2), 1);
    EXPECT_EQ(codec::cp932::cutAtCharBoundary(b, 9), 5);
}

TEST(Cp932, TellsWhetherBytesEndInsideACharacter) {
    const struct {
        const char* bytes;
        bool inside;
    } cases[] = {
        {"", false},           {"41", false},    {"8D", true},  // a lead byte cut off
        {"8C EA", false},                         // 語: its second byte has a lead byte's value
        {"85 81", true},                          // no character: 0x81 starts the next one
        {"41 8C EA 8D", true}, {"41 A0", false},  // half-width range, no lead byte
    };
    // The cases expect a scan from the start: a second byte with a lead byte's value still ends
    // its character, while a lone lead byte at the end counts as inside.
    for (const auto& c : cases)
        EXPECT_EQ(codec::cp932::endsInsideChar(test::hex(c.bytes)), c.inside) << c.bytes;
    // The stand-in for a cut-off lead byte never takes the byte after it along.
    EXPECT_EQ(codec::cp932::decodeLossy(QByteArray(1, codec::cp932::kLoneBadByte) + "r"),
              QString(QChar(0xFFFD)) + u'r');
}
