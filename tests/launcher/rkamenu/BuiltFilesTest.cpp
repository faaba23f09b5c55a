// The files the build puts beside the menu, read with tools of their own:
// the version file, the report sample (python3-xlrd) and the operation manual
// (poppler-utils).

#include "support/Fixtures.h"

#include "launcher/rkamenu/RKAMENU_Main.h"
#include "platform/codec/Cp932.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

using namespace kx;

namespace {

const QString kPrograms = QStringLiteral(SUITE_PROGRAM_DIR "/");

// The tool's standard output; the test fails when it does not end with 0.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(BuiltFiles, VersionFileReportSampleAndManual) {
    // The version file: CP932, every line ended by CR LF, the project's version first.
    const QByteArray ver = test::readBytes(kPrograms + QStringLiteral("verdata.dat"));
    EXPECT_TRUE(codec::cp932::decode(ver).has_value());
    EXPECT_TRUE(ver.endsWith("\r\n"));
    EXPECT_EQ(ver.count('\n'), ver.count("\r\n"));
    EXPECT_EQ(ver.count('\r'), ver.count("\r\n"));
    EXPECT_TRUE(ver.startsWith("Ver " SUITE_VERSION "\r\n"));

    // The report sample: an RFM report with every output of the showcase
    // parameter file, its groups holding every customer of the sample.
    const QStringList sample =
        run(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(READ_SAMPLE_SCRIPT), kPrograms + QStringLiteral("分析パック見本.xls"),
             kPrograms + QStringLiteral("サンプル_顧客情報.exl")})
            .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(sample.size(), 4);
    EXPECT_EQ(sample[0],
              QStringLiteral("表紙|RFM解析パラメータ|グループ値|ＲＦＭ顧客一覧|Ｒ視点人数|Ｒ視点金額|"
                             "Ｆ視点人数|Ｆ視点金額|Ｍ視点人数|Ｍ視点金額"));
    EXPECT_EQ(sample[1], QStringLiteral("RFM分析"));
    EXPECT_GT(sample[3].toInt(), 0);
    EXPECT_EQ(sample[2], sample[3]);

    // The manual: a real book with Japanese type and pictures, naming what
    // the menu and the wizard show.
    const QString manual = kPrograms + QStringLiteral("操作マニュアルRFM分析ぺけろ様.pdf");
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(run(QStringLiteral("/usr/bin/pdfinfo"), {manual}));
    ASSERT_TRUE(pages.hasMatch());
    EXPECT_GE(pages.captured(1).toInt(), 20);

    bool cjkEmbedded = false;
    for (const QString& line : run(QStringLiteral("/usr/bin/pdffonts"), {manual}).split(u'\n')) {
        // name type... encoding emb sub uni object id
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() >= 7 && f[0].contains(QStringLiteral("CJK")) && f[f.size() - 5] == QStringLiteral("yes"))
            cjkEmbedded = true;
    }
    EXPECT_TRUE(cjkEmbedded);

    // Line breaks and blanks of the layout do not count.
    const QString text = run(QStringLiteral("/usr/bin/pdftotext"), {manual, QStringLiteral("-")})
                             .remove(QRegularExpression(QStringLiteral("\\s")));
    QStringList wanted{QStringLiteral("操作マニュアルの表示"), QStringLiteral("更新情報のチェック"),
                       QStringLiteral("F12:次へ")};
    for (const rkamenu::LaunchEntry& e : rkamenu::kLaunchEntries)
        wanted << QString::fromUtf8(e.caption);
    for (const QString& w : wanted)
        EXPECT_TRUE(text.contains(w)) << w.toStdString();

    // pdfimages -list: two heading lines, then one line per image.
    const QStringList images = run(QStringLiteral("/usr/bin/pdfimages"), {QStringLiteral("-list"), manual})
                                   .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GE(images.size() - 2, 2);
}

}  // namespace
