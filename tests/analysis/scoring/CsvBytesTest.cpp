#include "analysis/scoring/CsvBytes.h"
#include "platform/codec/Cp932.h"
#include "shared/csv/CsvSplit.h"

#include <gtest/gtest.h>

// The byte splitter of the import must give exactly the fields of the
// suite's CSV splitter, including in CP932 text with double-byte characters.
TEST(CsvBytes, SplitsAsTheSuiteSplitterDoes) {
    const char* lines[] = {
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
        "表,\"ソ,ト\",能",  // 0x5C and 0x7C as second bytes
        "\\1,980,$12",
    };
    kx::run::CsvBytes bytes;
    QStringList fields;
    for (const char* utf8 : lines) {
        const QByteArray cp932 = *kx::cp932::encode(QString::fromUtf8(utf8));
        for (int max : {-1, 255, 1, 2}) {
            const int n = kx::SP_Csv_Split(QString::fromUtf8(utf8), fields, max);
            ASSERT_EQ(bytes.split(cp932, max), n) << utf8 << " max " << max;
            for (int i = 1; i <= n; ++i)
                EXPECT_EQ(kx::cp932::decodeLossy(bytes.field(i)), fields[i - 1]) << utf8 << " field " << i;
            EXPECT_TRUE(bytes.field(n + 1).isEmpty());
        }
    }
}
