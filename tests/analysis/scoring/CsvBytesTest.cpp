#include "analysis/scoring/CsvBytes.h"
#include "platform/codec/Cp932.h"
#include "shared/csv/CsvSplit.h"
#include "shared/io/TextFiles.h"

#include <gtest/gtest.h>

// The byte splitter of the import must give exactly the fields the previews
// show (the line decoded whole, then split), also for double-byte characters
// and for bytes that are no CP932.
TEST(CsvBytes, SplitsAsTheSuiteSplitterDoes) {
    const QByteArray lines[] = {
        "",
        "a",
        "a,b,c",
        "a,b,",
        ",",
        ",,",
        "\"x,y\",z",
        "\"say \"\"hi\"\"\",2",
        "a\"\"b,c",
        "\"open,never closed",
        "\"\"",
        "\"a\"b,c",
        *kx::codec::cp932::encode(QStringLiteral("表,\"ソ,ト\",能")),  // 0x5C and 0x7C as second bytes
        "\\1,980,$12",
        // A stray lead byte before a quote is a bad byte of its own, never the
        // first half of a character with the byte after the quote.
        "a,\x8d\"r\"",
        "\"a\x8d\"r,b",
        "\x8d\"\"r",
        // 語 ends in 0xEA, a lead byte value: the character stays whole.
        "\"\x8c\xea\"A",
        // 0x85 0x81 is no character: 0x81 starts one, cut off by the quote.
        "\"\x85\x81\"\x40",
        "\x8d\"\",\"r",
        "\xff\"A\"",
    };
    kx::scoring::CsvBytes bytes;
    QStringList fields;
    for (const QByteArray& line : lines) {
        const QString text = kx::codec::cp932::decodeLossy(line);
        for (int max : {-1, 255, 1, 2}) {
            const int n = kx::SP_Csv_Split(text, fields, max);
            ASSERT_EQ(bytes.split(line, max), n) << line.toHex(' ').toStdString() << " max " << max;
            for (int i = 1; i <= n; ++i)
                EXPECT_EQ(kx::codec::cp932::decodeLossy(bytes.field(i)), fields[i - 1])
                    << line.toHex(' ').toStdString() << " field " << i;
            EXPECT_TRUE(bytes.field(n + 1).isEmpty());
        }
    }
}

// Splitting a file line by line in one walk gives the lines of the CSV line
// rule, each split as split splits it, and finds the quote left open at the end.
TEST(CsvBytes, SplitsLinesAndFieldsInOneWalk) {
    const QByteArray files[] = {
        "",
        "a,b\r\nc,d\r\n",
        "a,b\rc\nd",
        "\r\n\r\n,",
        "1,\"x\ny\",2\n3,4\n",
        "1,\"x\ry\",2\r\n3",
        "\"a\"\"b\",c\r\n\"\",\n",
        "a,\"b\nc",
        "a,\"b\rc\"",
        "x,\"\"\"\n\"\r\nz,",
        "a,b,c,d\r\n1,\"2,3\",4\r\n",
    };
    kx::scoring::CsvBytes whole;
    kx::scoring::CsvBytes walked;
    for (const QByteArray& data : files) {
        int openLine = 0;
        const auto lines = kx::io::splitLines(data, kx::io::LineRule::Csv, &openLine);
        for (int max : {-1, 2}) {
            qsizetype pos = 0;
            bool open = false;
            std::size_t n = 0;
            while (pos < data.size()) {
                ASSERT_LT(n, lines.size()) << data.toStdString();
                pos += walked.splitNext(QByteArrayView(data).sliced(pos), max, &open);
                ASSERT_EQ(walked.count(), whole.split(lines[n], max)) << data.toStdString() << " line " << n;
                for (int i = 1; i <= walked.count(); ++i)
                    EXPECT_EQ(walked.field(i), whole.field(i)) << data.toStdString() << " line " << n;
                ++n;
            }
            EXPECT_EQ(n, lines.size()) << data.toStdString();
            EXPECT_EQ(open, openLine != 0) << data.toStdString();
        }
    }
}
