// Whole reports made with the real engine from a small work table, then read
// back through the office layer and with an independent .xls reader.
#include "analysis/report/GroupColors.h"
#include "analysis/report/ListWidths.h"
#include "analysis/report/ReportBuilder.h"
#include "analysis/report/SheetContent.h"
#include "analysis/report/TemplateDesign.h"
#include "analysis/report/ValueContent.h"
#include "analysis/report/ViewContent.h"
#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/Import.h"
#include "analysis/scoring/RfmScore.h"
#include "analysis/scoring/WorkTable.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "platform/workdb/WorkDatabase.h"
#include "shared/launch/Launcher.h"
#include "shared/paths/Paths.h"
#include "support/EngineKiller.h"
#include "support/Engines.h"
#include "support/Fixtures.h"
#include "support/OfficeTestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <set>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <thread>

namespace kx::report {
namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

const QString kTemplateDir = QStringLiteral(SUITE_PROGRAM_DIR);

// Records every message and the engine that was running when it came.
struct Messages {
    QStringList texts;
    ui::MessageHandler previous;
    Messages() {
        previous = ui::setMessageHandler([this](const ui::Message& m) {
            texts << m.text;
            kx::test::OfficeEnvironment::noteEngine();
            return ui::Answer::Ok;
        });
    }
    ~Messages() { ui::setMessageHandler(previous); }
};

// Progress lines that note the engine while the sheets are written; the
// engine can be killed as a line opens, as a crash would end it.
struct Lines : scoring::PhaseLines {
    QStringList phases;
    QString killAt;
    int openLine(const QString& text) override {
        phases << text;
        kx::test::OfficeEnvironment::noteEngine();
        if (text == killAt) ::kill(static_cast<pid_t>(office::Session::instance().enginePid()), SIGKILL);
        return 1;
    }
    void showText(int, const QString&) override {}
};

struct ReportRun {
    kx::test::TempAppData appData;
    QTemporaryDir dir;
    workdb::WorkDatabase db;
    scoring::RfmTallies rfm;
    scoring::DecileTallies decile;
    ReportInput input;
    Lines lines;
    Messages messages;
    launch::RecordingLauncher launcher;
    int handBacks = 0;
    bool dbClosed = false;

    explicit ReportRun(ReportKind kind) {
        input.kind = kind;
        EXPECT_TRUE(db.create(dir.filePath(QStringLiteral("work.db"))));
        EXPECT_TRUE(db.exec(scoring::createTableSql(
            kind == ReportKind::Rfm ? scoring::RunKind::Rfm : scoring::RunKind::Decile, {5, 7})));
        ReportSettings& s = input.settings;
        s.keyNamed = {true, false, true};
        s.extraColumns = {{QStringLiteral("顧客名"), 5}, {QStringLiteral("地区"), 7}};
        s.rfmSwitches.fill(QStringLiteral("1"));
        s.groupSwitches.fill(QStringLiteral("1"));
        s.decileSwitches.fill(QStringLiteral("1"));
        s.listOrder = QStringLiteral("1");
        s.chartLeft = QStringLiteral("2");
        s.chartRight = QStringLiteral("4");
        s.decileSheet = s.decileList = QStringLiteral("1");
        s.decileChart = QStringLiteral("1");
        s.outBook = dir.filePath(QStringLiteral("結果.xls"));
        input.rfm = &rfm;
        input.decile = &decile;
        input.db = &db;
        input.table = scoring::kWorkTable;
        input.lines = &lines;
        input.templatePath =
            QDir(kTemplateDir).filePath(kind == ReportKind::Rfm ? kRfmTemplateName : kDecileTemplateName);
        if (kind == ReportKind::Rfm)
            fillRfm();
        else
            fillDecile();
    }

    void fillRfm() {
        rfm.kaiRankR = {QString(), QStringLiteral("365"), QStringLiteral("180"), QStringLiteral("90"),
                        QStringLiteral("30")};
        rfm.kaiRankF = {QString(), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                        QStringLiteral("10")};
        rfm.kaiRankM = {QString(), QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("100"),
                        QStringLiteral("500")};
        rfm.kaiKijyun = QStringLiteral("2024/03/31");
        rfm.kaiGroup.fill(QStringLiteral("C"));
        rfm.kaiGroup[0] = QStringLiteral("A");    // 555
        rfm.kaiGroup[124] = QStringLiteral("E");  // 111
        rfm.celNinzu[0] = 2;                      // 555
        rfm.celAmountYen[0] = 1234000;
        rfm.celNinzu[124] = 1;
        rfm.celAmountYen[124] = 5000;
        rfm.celNinzuMax = 2;
        rfm.celAmountYenMax = 1234000;
        rfm.grpNinzu = {2, 0, 0, 0, 1, 0};
        rfm.grpKingaku = {1234000, 0, 0, 0, 5000, 0};
        rfm.grpRaiten = {25, 0, 0, 0, 1, 0};
        auto st = db.prepare(QStringLiteral(
            "INSERT INTO WrkInDat1 (T1KeyData1,T1KeyData2,T1KeyData3,RFM値,グループ,日数,T1SakRgk,T1SakRik,T1SakHby,列005,列007) "
            "VALUES (?1,'D',?2,?3,?4,?5,?6,?7,'20240301',?8,'東')"));
        const struct {
            const char16_t *k1, *k3, *code, *group, *days;
            int amount, count;
            const char16_t* name;
        } rows[] = {{u"00123", u"b", u"555", u"A", u"5", 1000000, 20, u"山田"},
                    {u"00045", u"a", u"111", u"E", u"400", 5000, 1, u"佐藤"},
                    {u"00099", u"c", u"555", u"A", u"3", 234000, 5, u"鈴木"}};
        for (const auto& r : rows) {
            st->reset();
            st->bind(1, QString::fromUtf16(r.k1));
            st->bind(2, QString::fromUtf16(r.k3));
            st->bind(3, QString::fromUtf16(r.code));
            st->bind(4, QString::fromUtf16(r.group));
            st->bind(5, QString::fromUtf16(r.days));
            st->bind(6, std::int64_t{r.amount});
            st->bind(7, std::int64_t{r.count});
            st->bind(8, QString::fromUtf16(r.name));
            EXPECT_TRUE(st->run());
        }
    }

    void fillDecile() {
        decile.decNinzu = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        decile.decKingaku = {9000, 500, 10, 0, 0, 0, 0, 0, 0, 0};
        auto st = db.prepare(QStringLiteral(
            "INSERT INTO WrkInDat1 (T1KeyData1,T1KeyData2,T1KeyData3,T1KinGaku,DesiruTi,列005,列007) VALUES (?1,'D',?2,?3,?4,'','')"));
        const struct {
            const char16_t *k1, *k3;
            int amount;
            const char16_t* decile;
        } rows[] = {{u"0003", u"z", 10, u"03"}, {u"0001", u"x", 9000, u"01"}, {u"0002", u"y", 500, u"02"}};
        for (const auto& r : rows) {
            st->reset();
            st->bind(1, QString::fromUtf16(r.k1));
            st->bind(2, QString::fromUtf16(r.k3));
            st->bind(3, std::int64_t{r.amount});
            st->bind(4, QString::fromUtf16(r.decile));
            EXPECT_TRUE(st->run());
        }
    }

    bool go() {
        ReportHooks hooks;
        hooks.handBack = [this] { ++handBacks; };
        hooks.closeDatabase = [this] { dbClosed = true; };
        return SP_Xls_Report(input, hooks);
    }
};

std::unique_ptr<office::Workbook> reopen(const QString& path) {
    office::Status st;
    auto book = office::Session::instance().open(path, office::OpenMode::ReadOnly, &st);
    EXPECT_TRUE(book) << st.error.toStdString();
    return book;
}

QString text(office::Workbook& b, const QString& sheet, const QString& cell) {
    const auto v = b.values(sheet, cell);
    if (!v || v->empty() || !std::holds_alternative<QString>((*v)[0][0])) return QStringLiteral("<not text>");
    return std::get<QString>((*v)[0][0]);
}

double number(office::Workbook& b, const QString& sheet, const QString& cell) {
    const auto v = b.values(sheet, cell);
    if (!v || v->empty() || !std::holds_alternative<double>((*v)[0][0])) return -1;
    return std::get<double>((*v)[0][0]);
}

// What one of the readers beside this test prints of a saved book, read
// without the engine.
QJsonObject runReader(const QString& script, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject readWithXlrd(const QString& path, const QStringList& cells) {
    return runReader(QStringLiteral(SUITE_TEST_SUPPORT_DIR "/read_xls.py"),
                     QStringList{path, QStringLiteral("表紙")} + cells);
}

// The formats the charts of a saved book keep, by sheet.
QJsonObject readChartsWithXlrd(const QString& path) {
    return runReader(QStringLiteral(SUITE_TEST_SOURCE_DIR "/read_xls_charts.py"), {path});
}

// The colour ("line", "area" or "marker") a stored chart keeps for one point
// of a series, or for the whole series with point -1; empty where it keeps none.
QString storedColour(const QJsonArray& charts, int chart, int series, int point, const char* what) {
    for (const QJsonValue& f : charts[chart].toObject()["formats"].toArray()) {
        const QJsonObject o = f.toObject();
        if (o["series"].toInt() == series && o["point"].toInt() == point) return o[what].toString();
    }
    return {};
}

// Every engine noted during the test must be gone once the report is done.
void expectNoEngineLeft() {
    EXPECT_FALSE(office::Session::instance().isRunning());
    for (qint64 pid : kx::test::OfficeEnvironment::pids()) {
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        EXPECT_TRUE(!cmd.open(QIODevice::ReadOnly) || cmd.readAll().isEmpty())
            << "engine " << pid << " still runs";
    }
}

TEST(ReportBuilder, RfmReportWithEverySheet) {
    ReportRun r(ReportKind::Rfm);
    r.input.keyMissing = true;
    r.input.badDate = true;
    {
        const kx::test::WithUmask mask(027);
        ASSERT_TRUE(r.go()) << r.messages.texts.join(u'|').toStdString();
    }
    expectNoEngineLeft();
    const QString path = r.input.settings.outBook;
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(kx::test::modeOf(path), 0640);  // a new report: the mode the user's umask gives
    EXPECT_EQ(r.handBacks, 1);
    EXPECT_TRUE(r.dbClosed);
    // Only the two warnings, in their order.
    ASSERT_EQ(r.messages.texts.size(), 2) << r.messages.texts.join(u'|').toStdString();
    EXPECT_TRUE(r.messages.texts[0].startsWith(QStringLiteral("購買情報に顧客情報と")));
    EXPECT_EQ(
        r.messages.texts[1],
        QStringLiteral(
            "購買日の指定フィールドに日付ではないデータがありました\r2000/01/01 として計算しています。"));
    // The result went to the spreadsheet program.
    ASSERT_EQ(r.launcher.calls().size(), 1);
    EXPECT_TRUE(r.launcher.calls()[0].args.contains(path));
    EXPECT_TRUE(r.lines.phases.contains(QStringLiteral("シート作成中：RFM分析(F)[金額]")));

    auto b = reopen(path);
    ASSERT_TRUE(b);
    const QStringList sheets{"表紙",       "RFM解析パラメータ", "グループ値", "ＲＦＭ顧客一覧", "Ｒ視点人数",
                             "Ｒ視点金額", "Ｆ視点人数",        "Ｆ視点金額", "Ｍ視点人数",     "Ｍ視点金額"};
    EXPECT_EQ(b->sheetNames(), sheets);
    EXPECT_EQ(text(*b, "表紙", "B1"), QStringLiteral("RFM分析"));
    EXPECT_EQ(text(*b, "表紙", "B2"), QStringLiteral("シート一覧(クリックでジャンプ）"));
    EXPECT_EQ(b->links("表紙", "B3"), QStringList{QStringLiteral("#RFM解析パラメータ.B1")});
    EXPECT_EQ(b->links("表紙", "B11"), QStringList{QStringLiteral("#Ｍ視点金額.B1")});

    // Each title stands on its colour over every cell it runs across.
    for (const char* sheet : {"RFM解析パラメータ", "グループ値", "Ｒ視点人数", "Ｍ視点金額"})
        for (const char* cell : {"B1", "C1"})
            EXPECT_EQ(b->fillRgb(QString::fromUtf8(sheet), QString::fromLatin1(cell)), office::paletteRgb(44))
                << sheet << " " << cell;
    EXPECT_EQ(text(*b, "RFM解析パラメータ", "C12"), QStringLiteral("555"));
    EXPECT_EQ(b->fillRgb("RFM解析パラメータ", "C12"), office::paletteRgb(3));
    EXPECT_EQ(b->fillRgb("RFM解析パラメータ", "AI30"), office::paletteRgb(24));  // 111, group E
    // The template's colour legend stands clear of the code grids.
    EXPECT_EQ(text(*b, "RFM解析パラメータ", "T3"), QStringLiteral("グループ色"));
    EXPECT_EQ(text(*b, "RFM解析パラメータ", "T4"), QStringLiteral("A"));
    EXPECT_EQ(b->fillRgb("RFM解析パラメータ", "T4"), office::paletteRgb(3));
    EXPECT_EQ(text(*b, "RFM解析パラメータ", "J22"), QStringLiteral("542"));
    EXPECT_EQ(text(*b, "RFM解析パラメータ", "C5"), QStringLiteral("30"));
    EXPECT_EQ(text(*b, "RFM解析パラメータ", "J7"), QStringLiteral("10"));
    EXPECT_EQ(text(*b, "RFM解析パラメータ", "R4"), QStringLiteral("2024/03/31"));

    EXPECT_EQ(number(*b, "グループ値", "C3"), 2);
    EXPECT_EQ(number(*b, "グループ値", "D3"), 1234000);
    EXPECT_EQ(number(*b, "グループ値", "E7"), 1);
    EXPECT_EQ(number(*b, "グループ値", "C8"), 0);
    // Names of charts are not kept in the file format: the charts come back in order.
    const QStringList charts = b->chartNames("グループ値");
    ASSERT_EQ(charts.size(), 4);
    EXPECT_EQ(b->chartType("グループ値", charts[0]), office::chart_type::ColumnClustered);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(b->chartType("グループ値", charts[i]), office::chart_type::Doughnut) << i;
    EXPECT_EQ(b->pointFillRgb("グループ値", charts[1], 0, 0), office::paletteRgb(3));  // group A

    EXPECT_EQ(number(*b, "Ｒ視点人数", "C4"), 2);   // code 555
    EXPECT_EQ(number(*b, "Ｒ視点人数", "G55"), 1);  // code 111
    EXPECT_EQ(text(*b, "Ｒ視点人数", "G2"), QStringLiteral("(人)"));
    EXPECT_EQ(text(*b, "Ｒ視点金額", "G49"), QStringLiteral("(千円)"));
    EXPECT_EQ(number(*b, "Ｒ視点金額", "C4"), 1234);
    EXPECT_EQ(text(*b, "Ｆ視点金額", "B14"), QStringLiteral("F4"));
    EXPECT_EQ(text(*b, "Ｍ視点人数", "B52"), QStringLiteral("R4"));
    EXPECT_EQ(b->chartNames("Ｍ視点人数").size(), 5);
    // Bars carry their cell's group colour on both sheets of a viewpoint:
    // code 555 (group A) is the first bar of the first chart, 545 (group C) the next.
    for (const char* sheet : {"Ｒ視点人数", "Ｒ視点金額"}) {
        const QString name = QString::fromUtf8(sheet);
        const QStringList graphs = b->chartNames(name);
        ASSERT_EQ(graphs.size(), 5) << sheet;
        EXPECT_EQ(b->pointFillRgb(name, graphs[0], 0, 0), office::paletteRgb(3)) << sheet;
        EXPECT_EQ(b->pointFillRgb(name, graphs[0], 0, 1), office::paletteRgb(4)) << sheet;
    }
    EXPECT_EQ(b->fillRgb("Ｒ視点人数", "C4"), office::paletteRgb(3));
    // The tables keep the template's lines round their cells.
    const office::Workbook::CellEdges framed{true, true, true, true};
    for (const auto& [sheet, cell] : {std::pair{"グループ値", "C3"},
                                      {"Ｒ視点人数", "C4"},
                                      {"Ｍ視点金額", "G55"},
                                      {"RFM解析パラメータ", "C12"}})
        EXPECT_EQ(b->cellEdges(QString::fromUtf8(sheet), QString::fromLatin1(cell)), framed)
            << sheet << " " << cell;

    EXPECT_EQ(text(*b, "ＲＦＭ顧客一覧", "A1"), QStringLiteral("キー１"));
    EXPECT_EQ(text(*b, "ＲＦＭ顧客一覧", "B1"), QStringLiteral("キー３"));
    EXPECT_EQ(text(*b, "ＲＦＭ顧客一覧", "C1"), QStringLiteral("RFM値"));
    EXPECT_EQ(text(*b, "ＲＦＭ顧客一覧", "D1"), QStringLiteral("RFMグループ"));
    EXPECT_EQ(text(*b, "ＲＦＭ顧客一覧", "J1"), QStringLiteral("地区"));
    EXPECT_EQ(text(*b, "ＲＦＭ顧客一覧", "A2"), QStringLiteral("00045"));
    EXPECT_EQ(text(*b, "ＲＦＭ顧客一覧", "A3"), QStringLiteral("00099"));
    EXPECT_EQ(text(*b, "ＲＦＭ顧客一覧", "A4"), QStringLiteral("00123"));
    EXPECT_EQ(number(*b, "ＲＦＭ顧客一覧", "F4"), 1000000);
    EXPECT_EQ(b->displayText("ＲＦＭ顧客一覧", "F4"), QStringLiteral("1,000,000 "));
    EXPECT_EQ(text(*b, "ＲＦＭ顧客一覧", "H4"), QStringLiteral("2024/03/01"));
    EXPECT_EQ(text(*b, "ＲＦＭ顧客一覧", "I4"), QStringLiteral("山田"));
    // Columns as wide as their values: short keys narrower than a default
    // column, the long title wider.
    EXPECT_LT(b->columnWidth("ＲＦＭ顧客一覧", 0).value_or(0), kDefaultColumnWidth);
    EXPECT_GT(b->columnWidth("ＲＦＭ顧客一覧", 4).value_or(0), kDefaultColumnWidth);
    b.reset();
    office::Session::instance().shutdown();

    // The same file through an independent reader.
    const QJsonObject x =
        readWithXlrd(path, {"RFM解析パラメータ!C12", "ＲＦＭ顧客一覧!A4", "グループ値!C3", "Ｒ視点人数!C4"});
    QStringList names;
    for (const auto& v : x["sheets"].toArray())
        names << v.toString();
    EXPECT_EQ(names, sheets);
    const QJsonArray links = x["links"].toArray();
    ASSERT_EQ(links.size(), 9);
    EXPECT_EQ(links[0].toObject()["row"].toInt(), 2);
    EXPECT_EQ(links[0].toObject()["col"].toInt(), 1);
    EXPECT_EQ(links[0].toObject()["type"].toString(), QStringLiteral("workbook"));
    EXPECT_EQ(links[0].toObject()["textmark"].toString(), QStringLiteral("'RFM解析パラメータ'!B1"));
    const QJsonObject cells = x["cells"].toObject();
    EXPECT_EQ(cells["RFM解析パラメータ!C12"].toObject()["value"].toString(), QStringLiteral("555"));
    EXPECT_EQ(cells["RFM解析パラメータ!C12"].toObject()["fill"].toInt(),
              3 + 7);  // colour index 3 in the file's numbering
    EXPECT_EQ(cells["ＲＦＭ顧客一覧!A4"].toObject()["value"].toString(), QStringLiteral("00123"));
    EXPECT_EQ(cells["グループ値!C3"].toObject()["value"].toDouble(), 2.0);
    EXPECT_EQ(cells["Ｒ視点人数!C4"].toObject()["value"].toDouble(), 2.0);
}

TEST(ReportBuilder, DecileReport) {
    ReportRun r(ReportKind::Decile);
    r.input.badDate = true;  // the decile run never shows it
    // A report saved over keeps the mode the user gave it.
    kx::test::writeBytes(r.input.settings.outBook, "the earlier result");
    ASSERT_EQ(::chmod(QFile::encodeName(r.input.settings.outBook).constData(), 0604), 0);
    ASSERT_TRUE(r.go()) << r.messages.texts.join(u'|').toStdString();
    EXPECT_EQ(kx::test::modeOf(r.input.settings.outBook), 0604);
    expectNoEngineLeft();
    EXPECT_TRUE(r.messages.texts.isEmpty()) << r.messages.texts.join(u'|').toStdString();
    EXPECT_FALSE(r.dbClosed);
    auto b = reopen(r.input.settings.outBook);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->sheetNames(), (QStringList{"デシル値", "デシル顧客一覧"}));
    const double amounts[10] = {9000, 500, 10, 0, 0, 0, 0, 0, 0, 0};
    const double running[10] = {1, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    const auto c = b->values("デシル値", QStringLiteral("C3:F12"));
    ASSERT_TRUE(c);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::get<double>((*c)[static_cast<std::size_t>(i)][0]), amounts[i]) << i;
        EXPECT_EQ(std::get<double>((*c)[static_cast<std::size_t>(i)][3]), running[i]) << i;
    }
    EXPECT_EQ(b->cellEdges(QStringLiteral("デシル値"), QStringLiteral("F12")),
              (office::Workbook::CellEdges{true, true, true, true}));
    EXPECT_EQ(b->displayText(QStringLiteral("デシル値"), QStringLiteral("C3")), QStringLiteral("9,000"));
    for (const char* cell : {"B1", "C1"})
        EXPECT_EQ(b->fillRgb(QStringLiteral("デシル値"), QString::fromLatin1(cell)), office::paletteRgb(44))
            << cell;
    const QStringList charts = b->chartNames("デシル値");
    ASSERT_EQ(charts.size(), 1);
    EXPECT_EQ(b->chartType("デシル値", charts[0]), office::chart_type::Pie);
    EXPECT_EQ(text(*b, "デシル顧客一覧", "C1"), QStringLiteral("購買額"));
    EXPECT_EQ(text(*b, "デシル顧客一覧", "D1"), QStringLiteral("デシル値"));
    EXPECT_EQ(text(*b, "デシル顧客一覧", "A2"), QStringLiteral("0001"));
    EXPECT_EQ(text(*b, "デシル顧客一覧", "D4"), QStringLiteral("03"));
    EXPECT_EQ(b->displayText("デシル顧客一覧", "C2"), QStringLiteral("9,000 "));
    b.reset();
    office::Session::instance().shutdown();
}

// The kinds of the two charts of "グループ値" the user may choose, each
// right kind once and each left one twice, and the types they give.
struct GroupKinds {
    const char* left;
    int leftType;
    const char* right;
    int rightType;
};
const GroupKinds kGroupKinds[] = {
    {"1", kGroupChartOwnType, "3", office::chart_type::BarClustered},
    {"2", office::chart_type::ColumnClustered, "1", office::chart_type::Pie},
    {"3", office::chart_type::ColumnStacked100, "5", office::chart_type::LineMarkers},
    {"1", kGroupChartOwnType, "2", office::chart_type::ColumnClustered},
    {"2", office::chart_type::ColumnClustered, "4", office::chart_type::Doughnut},
    {"3", office::chart_type::ColumnStacked100, "6", office::chart_type::CylinderColumnClustered}};

// The names of the groups as the report's tables and charts give them.
const QStringList kGroupNames{"A", "B", "C", "D", "E", "X（分類外）"};

// Whatever kind the user chose, "グループ値" names its charts and shows the
// groups: the left chart each group as a series in its colour, the right
// ones each part labelled, or a pie in its legend.
TEST(ReportBuilder, GroupChartKindsShowTheGroups) {
    const QStringList& groups = kGroupNames;
    std::set<int> leftTypes;
    for (const auto& c : kGroupKinds)
        leftTypes.insert(c.leftType);
    EXPECT_EQ(leftTypes.size(), 3u);  // the template's own type is a choice of its own
    for (const auto& c : kGroupKinds) {
        ReportRun r(ReportKind::Rfm);
        r.input.settings.rfmSwitches.fill(QStringLiteral("0"));
        r.input.settings.rfmSwitches[1] = QStringLiteral("1");
        r.input.settings.chartLeft = QString::fromLatin1(c.left);
        r.input.settings.chartRight = QString::fromLatin1(c.right);
        ASSERT_TRUE(r.go()) << r.messages.texts.join(u'|').toStdString();
        auto b = reopen(r.input.settings.outBook);
        ASSERT_TRUE(b);
        const QString sheet = QStringLiteral("グループ値");
        const bool line = c.rightType == office::chart_type::LineMarkers;
        const QJsonArray stored = readChartsWithXlrd(r.input.settings.outBook)[sheet].toArray();
        ASSERT_EQ(stored.size(), 4) << c.right;
        const QStringList charts = b->chartNames(sheet);
        ASSERT_EQ(charts.size(), 4) << c.left;
        EXPECT_EQ(b->chartType(sheet, charts[0]), c.leftType) << c.left;
        const auto left = b->chartTexts(sheet, charts[0]);
        ASSERT_TRUE(left) << c.left;
        EXPECT_EQ(left->title, QStringLiteral("人数")) << c.left;
        EXPECT_TRUE(left->legend) << c.left;
        EXPECT_EQ(left->seriesNames, groups) << c.left;
        // One colour a group: the table's fill is the colour of the group's
        // series on the left and of its part on the right.
        for (int g = 0; g < 6; ++g) {
            const auto fill = b->fillRgb(sheet, QStringLiteral("B%1").arg(3 + g));
            ASSERT_TRUE(fill) << c.left << " " << g;
            EXPECT_EQ(fill, office::paletteRgb(pointColorIndex(groups[g].left(1)))) << g;
            EXPECT_EQ(b->pointFillRgb(sheet, charts[0], g, 0), fill) << c.left << " " << g;
            // Not so a line's points as the engine reads the book back: its
            // .xls import drops the formats of a line's single points, so each
            // marker, drawn in its point's main colour, takes the line's. The
            // saved book holds them (below).
            for (int i = 1; i < 4 && !line; ++i)
                EXPECT_EQ(b->pointFillRgb(sheet, charts[i], 0, g), fill) << c.right << " " << i << " " << g;
            // The book as saved, read without the engine: the group's series
            // on the left, its part on the right, a line's on its marker.
            const QString rgb = QStringLiteral("%1").arg(*fill, 6, 16, QLatin1Char('0')).toUpper();
            EXPECT_EQ(storedColour(stored, 0, g, -1, "area"), rgb) << c.left << " " << g;
            for (int i = 1; i < 4; ++i)
                EXPECT_EQ(storedColour(stored, i, 0, g, line ? "marker" : "area"), rgb)
                    << c.right << " " << i << " " << g;
        }
        const QString titles[3] = {QStringLiteral("人数"), QStringLiteral("購買金額"),
                                   QStringLiteral("購買回数")};
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(b->chartType(sheet, charts[i]), c.rightType) << c.right << " " << i;
            const auto right = b->chartTexts(sheet, charts[i]);
            ASSERT_TRUE(right) << c.right << " " << i;
            EXPECT_EQ(right->title, titles[i - 1]) << c.right << " " << i;
            // A pie or a doughnut names the groups in its legend, the other
            // kinds along their category axis, and none on their parts as well.
            const bool pie = params::charts::namesPartsInLegend(c.rightType);
            EXPECT_EQ(right->legend, pie) << c.right << " " << i;
            EXPECT_FALSE(right->categoryLabels) << c.right << " " << i;
            const QJsonObject saved = stored[i].toObject();
            for (const QJsonValue& f : saved["formats"].toArray())
                EXPECT_TRUE(f.toObject()["labels"].toArray().isEmpty()) << c.right << " " << i;
            // The names along the bottom of the charts run at one angle the
            // saved book fixes, the engine left no choice to turn them in one
            // chart and not in the next; bars mark their values at 0 and at
            // a round value at or just above the largest only (2 customers,
            // 1,234,000 yen and 25 purchases): more marks would crowd. The
            // other kinds mark them at steps of 1, 2 or 5 times a power of
            // ten, five at most, three in the cylinders drawn in depth. Every
            // value axis ends on its last mark.
            const bool bars = params::charts::valuesAlongBottom(c.rightType),
                       cylinders = c.rightType == office::chart_type::CylinderColumnClustered;
            const double ends[3] = {2, 1500000, cylinders ? 30.0 : 25.0};
            const double steps[3] = {bars ? 2.0 : 1.0, bars ? 1500000.0 : 500000.0,
                                     bars        ? 25.0
                                     : cylinders ? 10.0
                                                 : 5.0};
            int angles = 0;
            for (const QJsonValue& a : saved["axes"].toArray()) {
                const QJsonObject axis = a.toObject();
                if (axis["type"] == QStringLiteral("category") &&
                    params::charts::namesPartsAlongBottom(c.rightType)) {
                    EXPECT_EQ(axis["angle"], QJsonValue(45)) << c.right << " " << i;
                    ++angles;
                }
                if (axis["type"] == QStringLiteral("value")) {
                    EXPECT_EQ(axis["min"], QJsonValue(0)) << c.right << " " << i;
                    EXPECT_EQ(axis["max"], QJsonValue(ends[i - 1])) << c.right << " " << i;
                    EXPECT_EQ(axis["step"], QJsonValue(steps[i - 1])) << c.right << " " << i;
                }
            }
            EXPECT_EQ(angles, params::charts::namesPartsAlongBottom(c.rightType) ? 1 : 0)
                << c.right << " " << i;
            // Each names the groups as the table does.
            const QString categories = saved["series"].toArray()[0].toObject()["categories"].toString();
            const auto names = b->values(sheet, categories);
            ASSERT_TRUE(names && names->size() == 6) << c.right << " " << categories.toStdString();
            for (int g = 0; g < 6; ++g)
                EXPECT_EQ(std::get<QString>((*names)[static_cast<std::size_t>(g)][0]), groups[g])
                    << c.right << " " << i;
        }
        // Every legend on white, where each group colour shows; the groups
        // of the left chart named once, by its legend, not by a series axis too.
        for (int i = 0; i < 4; ++i) {
            const QJsonObject saved = stored[i].toObject();
            if (!saved["legend"].toBool()) continue;
            EXPECT_TRUE(saved["legendFill"] == QStringLiteral("auto") ||
                        saved["legendFill"] == QStringLiteral("FFFFFF"))
                << c.right << " " << i << " " << saved["legendFill"].toString().toStdString();
        }
        int seriesAxes = 0;
        for (const QJsonValue& a : stored[0].toObject()["axes"].toArray())
            if (a.toObject()["type"] == QStringLiteral("series")) {
                EXPECT_FALSE(a.toObject()["labels"].toBool()) << c.left;
                ++seriesAxes;
            }
        // The template's own 3-D kind: its bars of 0 on an unfilled floor,
        // drawn alike, none hidden by it.
        EXPECT_EQ(seriesAxes, c.leftType == kGroupChartOwnType ? 1 : 0) << c.left;
        for (const QJsonValue& a : stored[0].toObject()["axes"].toArray())
            if (seriesAxes && a.toObject()["type"] == QStringLiteral("value")) {
                EXPECT_EQ(a.toObject()["wall"].toString(), QStringLiteral("none")) << c.left;
            }
        // The left chart's customers end on a mark as well, a step of 1 up
        // to the 2 of group A; its kind of shares at the engine's 100 %.
        const bool shares = c.leftType == office::chart_type::ColumnStacked100;
        for (const QJsonValue& a : stored[0].toObject()["axes"].toArray())
            if (a.toObject()["type"] == QStringLiteral("value")) {
                EXPECT_EQ(a.toObject()["max"], shares ? QJsonValue() : QJsonValue(2)) << c.left;
                EXPECT_EQ(a.toObject()["step"], shares ? QJsonValue() : QJsonValue(1)) << c.left;
            }
        EXPECT_EQ(b->displayText(sheet, QStringLiteral("D3")), QStringLiteral("1,234,000"));
        b.reset();
        office::Session::instance().shutdown();
    }
    expectNoEngineLeft();
}

// Each viewpoint chart, as saved and read without the engine, draws its
// block as the table shows it: the block's five rows its series, top row
// first, named by their row labels; the columns C to G the points of each
// series, the column labels along the front axis; each bar in its cell's
// colour; the series axis reversed; all five charts of a sheet one size.
TEST(ReportBuilder, ViewpointChartsDrawTheirBlocksAsTheTablesRun) {
    ReportRun r(ReportKind::Rfm);
    for (int s = 0; s < 3; ++s)
        r.input.settings.rfmSwitches[static_cast<std::size_t>(s)] = QStringLiteral("0");
    // Groups that tell a row from a column in every block of every sheet.
    for (const auto& [code, group] :
         {std::pair{u"545", u"B"}, {u"455", u"D"}, {u"554", u"E"}, {u"214", u"A"}})
        r.rfm.kaiGroup[static_cast<std::size_t>(scoring::SP_Rfm_CodeToIdx(QString::fromUtf16(code)) - 1)] =
            QString::fromUtf16(group);
    ASSERT_TRUE(r.go()) << r.messages.texts.join(u'|').toStdString();
    const QString path = r.input.settings.outBook;
    const QJsonObject stored = readChartsWithXlrd(path);
    auto b = reopen(path);
    ASSERT_TRUE(b);
    const QString columns = QStringLiteral("CDEFG");
    for (const Viewpoint v : kViewpoints) {
        for (const ViewKind kind : kViewKinds) {
            const QString sheet = viewSheetName(v, kind);
            const QJsonArray charts = stored[sheet].toArray();
            ASSERT_EQ(charts.size(), 5) << sheet.toStdString();
            const QJsonArray size = charts[0].toObject()["size"].toArray();
            for (int i = 0; i < 5; ++i) {
                const QString where = sheet + u' ' + viewChartName(5 - i);
                const QJsonObject chart = charts[i].toObject();
                const int labelRow = viewLabelRow(5 - i) + 1;  // 1-based
                const QJsonArray series = chart["series"].toArray();
                ASSERT_EQ(series.size(), 5) << where.toStdString();
                for (int s = 0; s < 5; ++s) {
                    const int row = labelRow + 1 + s;
                    const QJsonObject one = series[s].toObject();
                    EXPECT_EQ(one["name"].toString(), QStringLiteral("B%1").arg(row)) << where.toStdString();
                    EXPECT_EQ(one["values"].toString(), QStringLiteral("C%1:G%1").arg(row))
                        << where.toStdString();
                    EXPECT_EQ(one["categories"].toString(), QStringLiteral("C%1:G%1").arg(labelRow))
                        << where.toStdString();
                    for (int p = 0; p < 5; ++p) {
                        const QString cell = columns.at(p) + QString::number(row);
                        const auto fill = b->fillRgb(sheet, cell);
                        ASSERT_TRUE(fill) << where.toStdString() << " " << cell.toStdString();
                        QString bar = storedColour(charts, i, s, p, "area");
                        if (bar.isEmpty()) bar = storedColour(charts, i, s, -1, "area");
                        EXPECT_EQ(bar, QStringLiteral("%1").arg(*fill, 6, 16, QLatin1Char('0')).toUpper())
                            << where.toStdString() << " " << cell.toStdString();
                    }
                }
                int seriesAxes = 0;
                for (const QJsonValue& a : chart["axes"].toArray()) {
                    // Bars of 0 lie on the floor: unfilled, it hides none of them.
                    if (a.toObject()["type"] == QStringLiteral("value")) {
                        EXPECT_EQ(a.toObject()["wall"].toString(), QStringLiteral("none"))
                            << where.toStdString();
                    }
                    if (a.toObject()["type"].toString() != u"series") continue;
                    ++seriesAxes;
                    EXPECT_TRUE(a.toObject()["reversed"].toBool()) << where.toStdString();
                }
                EXPECT_EQ(seriesAxes, 1) << where.toStdString();
                // The anchor keeps each end to 1/1024 of its column and 1/256
                // of its row: charts placed at other heights in their rows
                // may differ by a rounding at each end.
                const QJsonArray own = chart["size"].toArray();
                for (int d = 0; d < 2; ++d)
                    EXPECT_NEAR(own[d].toDouble(), size[d].toDouble(), 4)
                        << where.toStdString() << (d == 0 ? " width" : " height");
            }
        }
    }
    b.reset();
    office::Session::instance().shutdown();
    expectNoEngineLeft();
}

TEST(ReportBuilder, TemplatesHoldWhatTheWritersLookUp) {
    struct Expect {
        QString file;
        QStringList sheets;
        QString chartSheet;
        QStringList charts;
    };
    const QStringList rfmSheets{"表紙",     "元解析パラメータ", "元Ｇ１",   "元シート", "元解析１",
                                "元解析２", "元解析３",         "元解析４", "元解析５", "元解析６"};
    std::vector<Expect> books{
        {kRfmTemplateName, rfmSheets, "元Ｇ１", {"グラフ 1", "右１", "右２", "右３"}},
        {kDecileTemplateName, {"元Ｇ１", "元シート"}, "元Ｇ１", {"みぎ２"}},
    };
    for (const QString& view : rfmSheets.mid(4))
        books.push_back(
            {kRfmTemplateName, rfmSheets, view, {"GRAF_R5", "GRAF_R4", "GRAF_R3", "GRAF_R2", "GRAF_R1"}});
    for (const Expect& e : books) {
        auto b = reopen(QDir(kTemplateDir).filePath(e.file));
        ASSERT_TRUE(b);
        kx::test::OfficeEnvironment::noteEngine();
        EXPECT_EQ(b->filterName(), QStringLiteral("calc8"));
        EXPECT_EQ(b->sheetNames(), e.sheets);
        EXPECT_EQ(b->chartNames(e.chartSheet), e.charts);
    }
    office::Session::instance().shutdown();
}

TEST(ReportBuilder, OutputChoicesAndOddSettings) {
    // The group values and one viewpoint sheet with every count zero; chart
    // kinds "0" and "7" keep the template's types.
    ReportRun r(ReportKind::Rfm);
    r.input.settings.rfmSwitches.fill(QStringLiteral("0"));
    r.input.settings.rfmSwitches[1] = QStringLiteral("1");
    r.input.settings.rfmSwitches[3] = QStringLiteral("1");
    r.input.settings.chartLeft = QStringLiteral("1");
    r.input.settings.chartRight = QStringLiteral("7");
    r.rfm = scoring::RfmTallies{};  // every count zero
    ASSERT_TRUE(r.go());
    auto b = reopen(r.input.settings.outBook);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->sheetNames(), (QStringList{"表紙", "グループ値", "Ｒ視点人数"}));
    EXPECT_EQ(number(*b, "Ｒ視点人数", "C4"), 0);
    EXPECT_TRUE(r.messages.texts.isEmpty()) << r.messages.texts.join(u'|').toStdString();
    const QStringList charts = b->chartNames("グループ値");
    ASSERT_EQ(charts.size(), 4);
    EXPECT_EQ(b->chartType("グループ値", charts[0]), kGroupChartOwnType);
    EXPECT_EQ(b->chartType("グループ値", charts[1]), office::chart_type::Pie);
    b.reset();
    office::Session::instance().shutdown();

    ReportRun none(ReportKind::Rfm);
    none.input.settings.rfmSwitches.fill(QStringLiteral("0"));
    none.input.settings.outBook = QStringLiteral("名前だけ.xls");  // completed with the documents folder
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", none.dir.path().toLocal8Bit());
    QDir().mkpath(kx::documentsFolder());
    const QString expected = QDir(kx::documentsFolder()).filePath(QStringLiteral("名前だけ.xls"));
    ASSERT_TRUE(expected.startsWith(none.dir.path()));
    ASSERT_TRUE(none.go());
    ASSERT_TRUE(QFile::exists(expected));
    b = reopen(expected);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->sheetNames(), QStringList{"表紙"});
    EXPECT_TRUE(b->links("表紙", "B3").isEmpty());
    b.reset();
    office::Session::instance().shutdown();
    qputenv("HOME", home);
    expectNoEngineLeft();
}

TEST(ReportBuilder, TemplateSheetMissingSkipsOnlyThatSheet) {
    // The writer's own text, once, and the other sheets as chosen.
    const struct {
        ReportKind kind;
        const char* missing;
        const char* message;
        QStringList sheets;
        const char* unlinkedRow;  // the cover's row of the missing sheet
        const char* unlinkedText;
        const char* linkedRow;  // the cover's row of the other sheet made from the template
        const char* link;
    } cases[] = {
        {ReportKind::Rfm,
         "元Ｇ１",
         "元ブック に 元Ｇ１シートがない",
         {"表紙", "RFM解析パラメータ", "ＲＦＭ顧客一覧"},
         "B4",
         "グループ値",
         "B5",
         "#ＲＦＭ顧客一覧.B1"},
        {ReportKind::Rfm,
         "元シート",
         "元ブック に 元シートがない",
         {"表紙", "RFM解析パラメータ", "グループ値"},
         "B5",
         "ＲＦＭ顧客一覧",
         "B4",
         "#グループ値.B1"},
        {ReportKind::Decile,
         "元シート",
         "元ブック に 元シートがない",
         {"デシル値"},
         nullptr,
         nullptr,
         nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString name = c.kind == ReportKind::Rfm ? kRfmTemplateName : kDecileTemplateName;
        const QString broken = dir.filePath(name);
        {
            auto t = reopen(QDir(kTemplateDir).filePath(name));
            ASSERT_TRUE(t);
            ASSERT_TRUE(t->deleteSheet(QString::fromUtf8(c.missing)));
            ASSERT_TRUE(t->saveAs(broken, office::SaveFormat::Ods));
        }
        office::Session::instance().shutdown();
        ReportRun r(c.kind);
        r.input.templatePath = broken;
        r.input.settings.rfmSwitches.fill(QStringLiteral("0"));
        r.input.settings.rfmSwitches[0] = QStringLiteral("1");
        r.input.settings.rfmSwitches[1] = QStringLiteral("1");
        r.input.settings.rfmSwitches[2] = QStringLiteral("1");
        ASSERT_TRUE(r.go()) << c.missing;
        EXPECT_EQ(r.messages.texts, QStringList{QString::fromUtf8(c.message)}) << c.missing;
        auto b = reopen(r.input.settings.outBook);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->sheetNames(), c.sheets) << c.missing;
        if (c.unlinkedRow) {
            // The cover still lists every chosen sheet; the missing one has no link.
            EXPECT_EQ(text(*b, "表紙", QString::fromLatin1(c.unlinkedRow)), QString::fromUtf8(c.unlinkedText))
                << c.missing;
            EXPECT_TRUE(b->links("表紙", QString::fromLatin1(c.unlinkedRow)).isEmpty()) << c.missing;
            EXPECT_EQ(b->links("表紙", QString::fromLatin1(c.linkedRow)),
                      QStringList{QString::fromUtf8(c.link)})
                << c.missing;
            EXPECT_EQ(b->links("表紙", "B3"), QStringList{QStringLiteral("#RFM解析パラメータ.B1")})
                << c.missing;
        }
        b.reset();
        office::Session::instance().shutdown();
    }
    expectNoEngineLeft();
}

TEST(ReportBuilder, DecileRunWithNothingChosenKeepsOneEmptySheet) {
    ReportRun r(ReportKind::Decile);
    r.input.settings.decileSheet = QStringLiteral("0");
    r.input.settings.decileList = QString();
    ASSERT_TRUE(r.go());
    auto b = reopen(r.input.settings.outBook);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->sheetNames(), QStringList{"Sheet1"});
    b.reset();
    office::Session::instance().shutdown();
    expectNoEngineLeft();
}

TEST(ReportBuilder, FailuresHandBackWithoutAnEngineLeft) {
    const QString missingTemplate = QStringLiteral("/nonexistent/RKARRUNX.EXL");
    QTemporaryDir junk;
    const QString damaged = junk.filePath(QStringLiteral("RKARRUNX.EXL"));
    kx::test::writeBytes(damaged, QByteArray("PK\x03\x04 not really a workbook"));
    const struct {
        const char* what;
        QString templatePath;
        QString outBook;  // "" = the run's default
        QString message;
    } cases[] = {
        {"missing template", missingTemplate, QString(),
         QStringLiteral(
             "必要な下記ファイルがありません。\r/nonexistent/RKARRUNX.EXL\r処理は続行できません。\r")},
        {"damaged template", damaged, QString(),
         QStringLiteral("必要な下記ファイルがありません。\r") + damaged},
        {"missing folder", QString(), QStringLiteral("/nonexistent/folder/x.xls"),
         QStringLiteral("下記ファイルに結果を保存できませんでした。\r/nonexistent/folder/x.xls")},
        {"read-only folder", QString(), QStringLiteral("<ro>"),
         QStringLiteral("下記ファイルに結果を保存できませんでした。")},
    };
    for (const auto& c : cases) {
        ReportRun r(ReportKind::Rfm);
        if (!c.templatePath.isEmpty()) r.input.templatePath = c.templatePath;
        if (c.outBook == u"<ro>") {
            const QString ro = r.dir.filePath(QStringLiteral("ro"));
            QDir().mkpath(ro);
            QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            r.input.settings.outBook = ro + QStringLiteral("/x.xls");
        } else if (!c.outBook.isEmpty()) {
            r.input.settings.outBook = c.outBook;
        }
        if (::geteuid() == 0 && c.outBook == u"<ro>") continue;  // the superuser writes anywhere
        EXPECT_FALSE(r.go()) << c.what;
        EXPECT_EQ(r.handBacks, 1) << c.what;
        ASSERT_FALSE(r.messages.texts.isEmpty()) << c.what;
        EXPECT_TRUE(r.messages.texts.last().startsWith(c.message))
            << c.what << ": " << r.messages.texts.last().toStdString();
        EXPECT_TRUE(r.launcher.calls().isEmpty()) << c.what;
        EXPECT_FALSE(QFile::exists(r.input.settings.outBook)) << c.what;
        expectNoEngineLeft();
    }
}

TEST(ReportBuilder, GuardStopHandsBackAndStartsNothing) {
    ReportRun r(ReportKind::Decile);
    ReportHooks hooks;
    int handBacks = 0;
    hooks.officeGuard = [] { return OfficeCheck::UserStopped; };
    hooks.handBack = [&] { ++handBacks; };
    EXPECT_FALSE(SP_Xls_Report(r.input, hooks));
    EXPECT_EQ(handBacks, 1);
    EXPECT_FALSE(office::Session::instance().isRunning());
    EXPECT_FALSE(QFile::exists(r.input.settings.outBook));
}

// The files and folders under a folder, "sub/name" for those of a
// subfolder, sorted and joined with "|".
std::string entriesUnder(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out.join(u'|').toStdString();
}

// An engine that dies while the report is built ends the build there: one
// message says the result was not saved and why, the earlier result stays as
// it was, and the run hands back.
TEST(ReportBuilder, EngineKilledMidReportGivesOneMessageAndKeepsTheEarlierResult) {
    for (const char* phase :
         {"シート作成中：グループ値", "シート作成中：顧客一覧", "シート作成中：RFM分析(M)[金額]"}) {
        SCOPED_TRACE(phase);
        ReportRun r(ReportKind::Rfm);
        const QString path = r.input.settings.outBook;
        kx::test::writeBytes(path, "the earlier result");
        r.lines.killAt = QString::fromUtf8(phase);
        EXPECT_FALSE(r.go());
        ASSERT_EQ(r.messages.texts.size(), 1) << r.messages.texts.join(u'|').toStdString();
        EXPECT_TRUE(r.messages.texts[0].startsWith(kSaveFailed1 + u'\r' + path + u'\r'))
            << r.messages.texts[0].toStdString();
        EXPECT_EQ(r.handBacks, 1);
        EXPECT_TRUE(r.launcher.calls().isEmpty());
        // The build stopped at the sheet whose line opened.
        EXPECT_EQ(r.lines.phases.last(), QString::fromUtf8(phase));
        EXPECT_EQ(kx::test::readBytes(path), QByteArray("the earlier result"));
        EXPECT_EQ(entriesUnder(r.dir.path()), "work.db|結果.xls");
        expectNoEngineLeft();
    }
}

// An engine that dies in the middle of the save leaves its lock file and
// temporary files beside what it was writing: none of them stays in the
// user's folder, and the earlier result is as it was.
TEST(ReportBuilder, EngineKilledWhileSavingLeavesNothingInTheResultFolder) {
    ReportRun r(ReportKind::Rfm);
    const QString path = r.input.settings.outBook;
    kx::test::writeBytes(path, "the earlier result");
    QString seen;
    {
        kx::test::EngineKiller killer(r.dir.path());
        // The last sheet's line opens with the engine that will save. On a
        // busy machine the engine yields to the watch, which must see the
        // save's first file before the save is over.
        struct LastLine : Lines {
            kx::test::EngineKiller* killer = nullptr;
            int openLine(const QString& text) override {
                const qint64 pid = office::Session::instance().enginePid();
                if (pid != killer->engine) ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 19);
                killer->engine = pid;
                return Lines::openLine(text);
            }
        } lines;
        lines.killer = &killer;
        r.input.lines = &lines;
        EXPECT_FALSE(r.go());
        ASSERT_TRUE(killer.killed) << "the engine saved before it could be killed";
        seen = killer.seen;
    }
    ASSERT_EQ(r.messages.texts.size(), 1) << r.messages.texts.join(u'|').toStdString();
    EXPECT_TRUE(r.messages.texts[0].startsWith(kSaveFailed1 + u'\r' + path + u'\r'))
        << r.messages.texts[0].toStdString();
    EXPECT_EQ(r.handBacks, 1);
    EXPECT_EQ(kx::test::readBytes(path), QByteArray("the earlier result"));
    EXPECT_EQ(entriesUnder(r.dir.path()), "work.db|結果.xls") << "killed on " << seen.toStdString();
    expectNoEngineLeft();
}

// An engine that ends while the template opens is told as an engine that
// ended, as when it ends later: the template is there, and the user is not
// sent to install it again.
TEST(ReportBuilder, EngineKilledWhileTheTemplateOpensIsToldAsSuch) {
    ReportRun r(ReportKind::Rfm);
    const QString path = r.input.settings.outBook;
    kx::test::writeBytes(path, "the earlier result");
    // The template's private copy is opened in a folder of its own in the
    // temporary folder; every engine that takes the copy's lock is killed,
    // the one started again after the first too. The temporary folder is
    // this test's own: the shared one holds the template copies of reports
    // that other tests make meanwhile, whose locks are no business of this one.
    office::Session::instance().shutdown();
    bool killed = false;
    {
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        const kx::test::WithTempFolder own(temp.path());
        const QString lock = QStringLiteral(".~lock.") + QFileInfo(r.input.templatePath).fileName();
        {
            kx::test::EngineKiller killer(
                temp.path(), [lock](const QString& name) { return name.startsWith(lock); }, true);
            EXPECT_FALSE(r.go());
            killed = killer.killed;
        }
        office::Session::instance().shutdown();
    }
    ASSERT_TRUE(killed) << "no engine was killed";
    ASSERT_EQ(r.messages.texts.size(), 1) << r.messages.texts.join(u'|').toStdString();
    EXPECT_TRUE(r.messages.texts[0].startsWith(kSaveFailed1 + u'\r' + path + u'\r'))
        << r.messages.texts[0].toStdString();
    EXPECT_TRUE(r.messages.texts[0].endsWith(QStringLiteral("表計算エンジンが終了しました。")))
        << r.messages.texts[0].toStdString();
    EXPECT_EQ(r.handBacks, 1);
    EXPECT_EQ(kx::test::readBytes(path), QByteArray("the earlier result"));
    expectNoEngineLeft();
}

// ---- the reports on paper ----

// One word of a page of a PDF, as the print shows it, with its box in points.
struct PdfWord {
    double x0, y0, x1, y1;
    QString text;
    // The size of its font as printed: the reader makes a word's box 1.3
    // times as high as that (13 pt for the engine's text of 10 pt at full
    // size, in every font of the reports).
    double points() const { return (y1 - y0) / 1.3; }
};
struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
    // The words inside a box in the order they were printed, each followed by "|".
    QString textWhere(const std::function<bool(const PdfWord&)>& inside) const {
        QString t;
        for (const PdfWord& w : words)
            if (inside(w)) t += w.text + u'|';
        return t;
    }
    QString text() const {
        return textWhere([](const PdfWord&) { return true; });
    }
    const PdfWord* find(const QString& text) const {
        for (const PdfWord& w : words)
            if (w.text == text) return &w;
        return nullptr;
    }
};

// Prints the whole book to a PDF with the engine and reads its words back
// with an independent reader (poppler's pdftotext).
struct Printed {
    std::vector<PdfPage> pages;
};

// With sheets named, only those, as the engine prints them alone.
Printed printed(const QString& book, const QString& pdf, const QStringList& sheets = {}) {
    Printed out;
    {
        auto b = reopen(book);
        EXPECT_TRUE(b);
        if (!b) return out;
        const office::Status st = b->print(sheets, QString(), pdf);
        EXPECT_TRUE(st) << st.error.toStdString();
    }
    office::Session::instance().shutdown();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral(R"x(<page width="([0-9.]+)" height="([0-9.]+)">)x"));
    static const QRegularExpression word(QStringLiteral(
        R"x(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)x"));
    for (const QString& part : xml.split(QStringLiteral("</page>"))) {
        const auto head = page.match(part);
        if (!head.hasMatch()) continue;
        PdfPage pg;
        pg.width = head.captured(1).toDouble();
        pg.height = head.captured(2).toDouble();
        for (auto it = word.globalMatch(part); it.hasNext();) {
            const auto m = it.next();
            pg.words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                m.captured(4).toDouble(), m.captured(5)});
        }
        out.pages.push_back(std::move(pg));
    }
    return out;
}

const PdfPage* pageWith(const std::vector<PdfPage>& pages, const QString& word) {
    for (const PdfPage& p : pages)
        if (p.find(word)) return &p;
    return nullptr;
}

// ---- sizes, page breaks and labels of a whole report ----

// The sheets of customers run over many pages by nature, their title row on
// top of each page.
bool isCustomerList(const QString& sheet) { return sheet.endsWith(QStringLiteral("顧客一覧")); }

// Every page prints its smallest text at 8 pt or more.
void expectReadable(const Printed& out, const std::string& what) {
    ASSERT_FALSE(out.pages.empty()) << what;
    for (std::size_t i = 0; i < out.pages.size(); ++i) {
        const PdfPage& p = out.pages[i];
        const auto least =
            std::min_element(p.words.begin(), p.words.end(),
                             [](const PdfWord& a, const PdfWord& b) { return a.points() < b.points(); });
        if (least == p.words.end()) continue;
        EXPECT_GE(least->points(), 8.0) << what << " page " << i + 1 << " \"" << least->text.toStdString()
                                        << "\" " << p.text().left(200).toStdString();
    }
}

// Where the pages of a sheet begin as the engine pages it, up to the last
// row and column that hold a cell or part of a chart (the engine pages the
// whole grid of the sheet).
std::optional<office::PageBreaks> pagesOf(office::Workbook& b, const QString& sheet) {
    const auto used = b.usedRange(sheet);
    auto breaks = b.pageBreaks(sheet, true);
    if (!used || !breaks) return std::nullopt;
    const auto corner = b.rangeArea(sheet, cellName(used->lastRow + 1, used->lastCol + 1));
    if (!corner) return std::nullopt;
    int right = corner->x, bottom = corner->y;
    for (const office::ChartArea& chart : b.chartAreas(sheet)) {
        right = std::max(right, chart.area.x + chart.area.width);
        bottom = std::max(bottom, chart.area.y + chart.area.height);
    }
    auto keep = [&](std::vector<int>& lines, bool rows) {
        std::size_t n = 0;
        while (n < lines.size()) {
            const auto at = b.rangeArea(sheet, rows ? cellName(lines[n], 0) : cellName(0, lines[n]));
            if (!at || (rows ? at->y : at->x) >= (rows ? bottom : right)) break;
            ++n;
        }
        lines.resize(n);
    };
    keep(breaks->rows, true);
    keep(breaks->columns, false);
    return breaks;
}

// No page break of a sheet other than the lists falls inside a table (between
// two cells that are both filled, or both framed on the side they share) or
// through a chart. The breaks are the engine's own, manual and automatic.
void expectNothingCut(const QString& path) {
    auto b = reopen(path);
    ASSERT_TRUE(b);
    for (const QString& sheet : b->sheetNames()) {
        if (isCustomerList(sheet)) continue;
        const std::string name = sheet.toStdString();
        const auto used = b->usedRange(sheet);
        const auto breaks = pagesOf(*b, sheet);
        ASSERT_TRUE(used && breaks) << name;
        const auto shown = b->displayTexts(sheet, {0, 0, used->lastRow + 1, used->lastCol + 1});
        ASSERT_TRUE(shown) << name;
        auto filled = [&](int r, int c) {
            return !(*shown)[static_cast<std::size_t>(r)][static_cast<int>(c)].isEmpty();
        };
        auto framed = [&](int r0, int c0, int r1, int c1) {
            const auto e0 = b->cellEdges(sheet, cellName(r0, c0)), e1 = b->cellEdges(sheet, cellName(r1, c1));
            return r1 > r0 ? e0.bottom && e1.top : e0.right && e1.left;
        };
        for (int r : breaks->rows)
            for (int c = 0; r <= used->lastRow && c <= used->lastCol; ++c)
                EXPECT_FALSE((filled(r - 1, c) && filled(r, c)) || framed(r - 1, c, r, c))
                    << name << ": the page break above row " << r + 1 << " cuts column " << c + 1;
        for (int c : breaks->columns)
            for (int r = 0; c <= used->lastCol && r <= used->lastRow; ++r)
                EXPECT_FALSE((filled(r, c - 1) && filled(r, c)) || framed(r, c - 1, r, c))
                    << name << ": the page break left of column " << c + 1 << " cuts row " << r + 1;
        for (const office::ChartArea& chart : b->chartAreas(sheet)) {
            const office::SheetArea& a = chart.area;
            for (int r : breaks->rows) {
                const auto at = b->rangeArea(sheet, cellName(r, 0));
                ASSERT_TRUE(at);
                EXPECT_FALSE(a.y + 10 < at->y && at->y + 10 < a.y + a.height)
                    << name << ": the page break above row " << r + 1 << " (at " << at->y << ") cuts "
                    << chart.chart.toStdString() << " (" << a.y << " to " << a.y + a.height << ")";
            }
            for (int c : breaks->columns) {
                const auto at = b->rangeArea(sheet, cellName(0, c));
                ASSERT_TRUE(at);
                EXPECT_FALSE(a.x + 10 < at->x && at->x + 10 < a.x + a.width)
                    << name << ": the page break left of column " << c + 1 << " (at " << at->x << ") cuts "
                    << chart.chart.toStdString() << " (" << a.x << " to " << a.x + a.width << ")";
            }
        }
    }
}

// No chart of a sheet covers a cell that shows something or is framed on a
// side: a chart lies over the cells, and would hide the text or the line.
void expectChartsClearOfCells(const QString& path) {
    auto b = reopen(path);
    ASSERT_TRUE(b);
    for (const QString& sheet : b->sheetNames()) {
        const std::vector<office::ChartArea> charts = b->chartAreas(sheet);
        if (charts.empty()) continue;
        const std::string name = sheet.toStdString();
        const auto used = b->usedRange(sheet);
        ASSERT_TRUE(used) << name;
        const auto shown = b->displayTexts(sheet, {0, 0, used->lastRow, used->lastCol});
        ASSERT_TRUE(shown) << name;
        // Where each row and column of the used cells begins, and the next after them.
        std::vector<int> tops, lefts;
        for (int r = 0; r <= used->lastRow + 1; ++r)
            tops.push_back(b->rangeArea(sheet, cellName(r, 0)).value_or(office::SheetArea{}).y);
        for (int c = 0; c <= used->lastCol + 1; ++c)
            lefts.push_back(b->rangeArea(sheet, cellName(0, c)).value_or(office::SheetArea{}).x);
        // More than a tenth of a millimetre in either direction counts.
        auto overlaps = [](int from, int to, int start, int end) {
            return std::min(to, end) - std::max(from, start) > 10;
        };
        for (const office::ChartArea& chart : charts) {
            const office::SheetArea& a = chart.area;
            for (int r = 0; r <= used->lastRow; ++r) {
                if (!overlaps(tops[static_cast<std::size_t>(r)], tops[static_cast<std::size_t>(r) + 1], a.y,
                              a.y + a.height))
                    continue;
                for (int c = 0; c <= used->lastCol; ++c) {
                    if (!overlaps(lefts[static_cast<std::size_t>(c)], lefts[static_cast<std::size_t>(c) + 1],
                                  a.x, a.x + a.width))
                        continue;
                    const QString text = (*shown)[static_cast<std::size_t>(r)][c];
                    EXPECT_TRUE(text.isEmpty() &&
                                b->cellEdges(sheet, cellName(r, c)) == office::Workbook::CellEdges{})
                        << name << ": " << chart.chart.toStdString() << " (" << a.y << " to "
                        << a.y + a.height << ") covers " << cellName(r, c).toStdString() << " ("
                        << tops[static_cast<std::size_t>(r)] << " to "
                        << tops[static_cast<std::size_t>(r) + 1] << ") \"" << text.toStdString() << "\"";
                }
            }
        }
    }
}

// Every text with a filled cell on its right, or a frame line at its right
// edge, shows whole in its own cell, on screen and on paper: the engine's own
// fitting, on a copy of the sheet that keeps only such texts, makes none of
// their columns wider than it is.
void expectLabelsWhole(const QString& path) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.xls"));
    ASSERT_TRUE(QFile::copy(path, copy));
    office::Status st;
    auto b = office::Session::instance().open(copy, office::OpenMode::Editable, &st);
    ASSERT_TRUE(b) << st.error.toStdString();
    int scratch = 0;
    for (const QString& sheet : b->sheetNames()) {
        const std::string name = sheet.toStdString();
        const auto used = b->usedRange(sheet);
        ASSERT_TRUE(used) << name;
        const auto values = b->values(sheet, office::RangePos{0, 0, used->lastRow, used->lastCol});
        ASSERT_TRUE(values) << name;
        auto textAt = [&](int r, int c) {
            const auto* t =
                std::get_if<QString>(&(*values)[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            return t ? *t : QString();
        };
        auto isFilled = [&](int r, int c) {
            const auto& v = (*values)[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            return std::holds_alternative<double>(v) || !std::get<QString>(v).isEmpty();
        };
        office::Block kept(values->size(), office::Row((*values)[0].size(), QString()));
        std::map<int, QStringList> byColumn;
        // The lists have no frames, and rows enough to make asking each cell long.
        auto framedRight = [&](int r, int c) {
            return !isCustomerList(sheet) && (b->cellEdges(sheet, cellName(r, c)).right ||
                                              b->cellEdges(sheet, cellName(r, c + 1)).left);
        };
        for (int r = 0; r <= used->lastRow; ++r)
            for (int c = 0; c <= used->lastCol; ++c)
                if (!textAt(r, c).isEmpty() &&
                    ((c < used->lastCol && isFilled(r, c + 1)) || framedRight(r, c))) {
                    kept[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = textAt(r, c);
                    byColumn[c] << cellName(r, c) + u'=' + textAt(r, c);
                }
        if (byColumn.empty()) continue;
        const QString fit = QStringLiteral("fit%1").arg(++scratch);
        ASSERT_TRUE(b->copySheet(sheet, fit, b->sheetCount())) << name;
        ASSERT_TRUE(b->setValues(fit, office::CellPos{0, 0}, kept)) << name;
        ASSERT_TRUE(b->autofitColumns(fit)) << name;
        // The engine's fitting leaves a margin of more than a millimetre on
        // either side of the text: a column a millimetre narrower than fitted
        // still shows it whole.
        for (const auto& [c, texts] : byColumn) {
            const auto fitted = b->columnWidth(fit, c), width = b->columnWidth(sheet, c);
            ASSERT_TRUE(fitted && width) << name;
            EXPECT_LE(*fitted, *width + 100)
                << name << ": cut in column " << c + 1 << ": " << texts.join(u' ').toStdString();
        }
    }
}

// Where the cells and charts of one sheet land on its printed pages. The
// engine prints each part of the sheet between its page breaks on a page of
// its own, down first and then across, leaving out the parts with nothing in
// them; each part from the top-left corner inside the margins, at the scale
// of the page setup.
struct SheetOnPaper {
    office::PageSetup setup;
    std::vector<int> rowStarts{0}, colStarts{0};  // the first row (column) of each part
    std::vector<int> tops, lefts;                 // where they lie on the sheet, 1/100 mm
    std::vector<std::pair<int, int>> printed;     // (row part, column part) in print order
    std::vector<office::ChartArea> charts;

    static int partOf(const std::vector<int>& starts, int at) {
        int i = 0;
        while (i + 1 < static_cast<int>(starts.size()) && starts[static_cast<std::size_t>(i) + 1] <= at)
            ++i;
        return i;
    }
    // The page (counted from the sheet's first) and the box in points of an
    // area of the sheet.
    struct Box {
        int page = -1;
        double x0, y0, x1, y1;
        bool holds(const PdfWord& w) const {
            const double x = (w.x0 + w.x1) / 2, y = (w.y0 + w.y1) / 2;
            return x > x0 && x < x1 && y > y0 && y < y1;
        }
    };
    Box onPaper(const office::SheetArea& a) const {
        const int rp = partOf(tops, a.y + 1), cp = partOf(lefts, a.x + 1);
        Box box;
        const auto at = std::find(printed.begin(), printed.end(), std::pair{rp, cp});
        box.page = at == printed.end() ? -1 : static_cast<int>(at - printed.begin());
        const double scale = setup.scalePercent / 100.0, pt = 72.0 / 2540;
        box.x0 = (setup.leftMargin + (a.x - lefts[static_cast<std::size_t>(cp)]) * scale) * pt;
        box.y0 = (setup.topMargin + (a.y - tops[static_cast<std::size_t>(rp)]) * scale) * pt;
        box.x1 = box.x0 + a.width * scale * pt;
        box.y1 = box.y0 + a.height * scale * pt;
        return box;
    }
};

SheetOnPaper sheetOnPaper(office::Workbook& b, const QString& sheet) {
    SheetOnPaper out;
    const auto setup = b.pageSetup(sheet);
    const auto breaks = pagesOf(b, sheet);
    const auto used = b.usedRange(sheet);
    EXPECT_TRUE(setup && breaks && used);
    if (!setup || !breaks || !used) return out;
    EXPECT_EQ(setup->fitPagesWide, 0) << "a sheet with charts prints at a scale of its own";
    out.setup = *setup;
    out.rowStarts.insert(out.rowStarts.end(), breaks->rows.begin(), breaks->rows.end());
    out.colStarts.insert(out.colStarts.end(), breaks->columns.begin(), breaks->columns.end());
    for (int r : out.rowStarts)
        out.tops.push_back(b.rangeArea(sheet, cellName(r, 0)).value_or(office::SheetArea{}).y);
    for (int c : out.colStarts)
        out.lefts.push_back(b.rangeArea(sheet, cellName(0, c)).value_or(office::SheetArea{}).x);
    out.charts = b.chartAreas(sheet);
    const auto shown = b.displayTexts(sheet, {0, 0, used->lastRow, used->lastCol});
    std::set<std::pair<int, int>> full;
    for (int r = 0; shown && r <= used->lastRow; ++r)
        for (int c = 0; c <= used->lastCol; ++c)
            if (!(*shown)[static_cast<std::size_t>(r)][c].isEmpty())
                full.insert({SheetOnPaper::partOf(out.rowStarts, r), SheetOnPaper::partOf(out.colStarts, c)});
    for (const office::ChartArea& chart : out.charts)
        full.insert({SheetOnPaper::partOf(out.tops, chart.area.y + 1),
                     SheetOnPaper::partOf(out.lefts, chart.area.x + 1)});
    for (int cp = 0; cp < static_cast<int>(out.colStarts.size()); ++cp)
        for (int rp = 0; rp < static_cast<int>(out.rowStarts.size()); ++rp)
            if (full.count({rp, cp})) out.printed.push_back({rp, cp});
    return out;
}

// A text as it reads on paper: words of one line with less than a
// character's width between them read as one, and so do the characters of a
// slanted text, which the reader gives one by one; left to right.
struct PaperText {
    QString text;
    double x0, y0, x1, y1;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};

std::vector<PaperText> readAsOne(std::vector<PdfWord> words) {
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
    std::vector<std::size_t> group(words.size());
    std::iota(group.begin(), group.end(), std::size_t{0});
    const std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
        return group[i] == i ? i : group[i] = root(group[i]);
    };
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord &a = words[i], &b = words[j];
            const double least = std::min(a.y1 - a.y0, b.y1 - b.y0);
            const bool oneLine = std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > least / 4;
            if (oneLine && std::max(a.x0, b.x0) - std::min(a.x1, b.x1) < std::min(a.points(), b.points()))
                group[root(i)] = root(j);
        }
    std::map<std::size_t, PaperText> texts;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const PdfWord& w = words[i];
        auto [at, fresh] = texts.try_emplace(root(i), PaperText{w.text, w.x0, w.y0, w.x1, w.y1});
        if (fresh) continue;
        PaperText& t = at->second;
        t.text += w.text;
        t.x0 = std::min(t.x0, w.x0);
        t.y0 = std::min(t.y0, w.y0);
        t.x1 = std::max(t.x1, w.x1);
        t.y1 = std::max(t.y1, w.y1);
    }
    std::vector<PaperText> out;
    for (auto& [at, t] : texts)
        out.push_back(std::move(t));
    return out;
}

// A number as a chart's axis or a cell prints it ("16,000", "100%"), or
// nothing for any other word.
std::optional<double> printedNumber(QString text) {
    static const QRegularExpression number(QStringLiteral("^[0-9][0-9,]*%?$"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    return text.remove(u',').remove(u'%').toDouble();
}

// The value axis of each chart of "グループ値" as saved and on paper: from 0
// to an end a whole number of its steps, every step labelled, the end too
// (the largest number printed in the chart), so that no part of the axis
// runs past its last label. A chart of shares of 100 % ends at its labelled
// "100%" whatever the book keeps; a pie or a doughnut has no value axis and
// prints no number.
void expectValueAxesEndLabelled(const QJsonArray& stored, const std::vector<SheetOnPaper::Box>& boxes,
                                const PdfPage& page) {
    ASSERT_EQ(static_cast<std::size_t>(stored.size()), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::string name = "chart " + std::to_string(i + 1);
        std::set<double> labels;
        bool percent = false;
        for (const PdfWord& w : page.words)
            if (const auto n = printedNumber(w.text); n && boxes[i].holds(w)) {
                labels.insert(*n);
                percent = percent || w.text.endsWith(u'%');
            }
        QJsonObject axis;
        for (const QJsonValue& a : stored[static_cast<int>(i)].toObject()["axes"].toArray())
            if (a.toObject()["type"] == QStringLiteral("value")) axis = a.toObject();
        if (axis.isEmpty()) {
            EXPECT_TRUE(labels.empty())
                << name << " has no value axis but prints " << labels.size() << " numbers";
            continue;
        }
        ASSERT_FALSE(labels.empty()) << name << " prints no value";
        if (percent) {
            EXPECT_EQ(*labels.begin(), 0) << name;
            EXPECT_EQ(*labels.rbegin(), 100) << name;
            continue;
        }
        EXPECT_EQ(axis["min"].toVariant().toString().toStdString(), "0") << name;
        if (!axis["max"].isDouble() || !(axis["step"].toDouble() > 0)) {
            ADD_FAILURE() << name << ": the engine chooses the end or the step of the axis, which prints "
                          << labels.size() << " labels up to " << *labels.rbegin();
            continue;
        }
        const double end = axis["max"].toDouble(), step = axis["step"].toDouble();
        const double steps = end / step;
        EXPECT_EQ(steps, std::round(steps))
            << name << ": the end " << end << " is no whole number of steps " << step;
        std::set<double> marks;
        for (int k = 0; k <= static_cast<int>(std::round(steps)); ++k)
            marks.insert(k * step);
        std::vector<std::string> got;
        for (double v : labels)
            got.push_back(std::to_string(static_cast<long long>(v)));
        EXPECT_EQ(labels, marks) << name << " labels its axis of " << step << " a step up to " << end
                                 << " at " << ::testing::PrintToString(got);
    }
}

// The numbers of the table the charts read (C12:C17) stand clear of the
// names of the groups on their right (D12:D17): each reads as a word of its
// own, with at least a figure's width (half the size of the font) between
// them, the frame line of the cells in that gap.
void expectFeedNumbersClear(const SheetOnPaper& paper, const office::SheetArea& feedArea,
                            const PdfPage& page) {
    const SheetOnPaper::Box feed = paper.onPaper(feedArea);
    std::vector<const PdfWord*> numbers, names;
    for (const PdfWord& w : page.words) {
        if (!feed.holds(w)) continue;
        if (printedNumber(w.text))
            numbers.push_back(&w);
        else if (kGroupNames.contains(w.text))
            names.push_back(&w);
        else
            ADD_FAILURE() << "\"" << w.text.toStdString()
                          << "\" in the table for the charts runs into the next cell";
    }
    EXPECT_EQ(numbers.size(), 6u);
    EXPECT_EQ(names.size(), 6u);
    for (const PdfWord* n : numbers)
        for (const PdfWord* g : names) {
            const bool oneLine = std::min(n->y1, g->y1) - std::max(n->y0, g->y0) > n->points() / 2;
            if (oneLine && g->x0 > n->x0) {
                EXPECT_GE(g->x0 - n->x1, n->points() / 2)
                    << "\"" << n->text.toStdString() << "\" touches \"" << g->text.toStdString() << "\"";
            }
        }
}

// The charts of "グループ値" on paper, on the first page of the sheet, which
// holds the whole of it (the picture in the manual is that page): each chart
// inside the page with its title inside its own rectangle, and the names of
// the groups, in its legend or along an axis, each reading alone, whole and
// inside that rectangle. The three charts of shares on the right give the
// names alike: in one chart turned and in the next level, or the one
// running into the next, they would read as one. Every value axis ends on a
// labelled step, and the numbers of the table for the charts stand clear of
// the names beside them.
void expectGroupChartsOwnTexts(const QString& path, const Printed& out) {
    const QString sheet = rfmSheetName(RfmSheet::Group);
    SheetOnPaper paper;
    office::SheetArea b1Area, tablesArea, feedArea;
    {
        auto b = reopen(path);
        ASSERT_TRUE(b);
        paper = sheetOnPaper(*b, sheet);
        b1Area = b->rangeArea(sheet, QStringLiteral("B1")).value_or(office::SheetArea{});
        tablesArea = b->rangeArea(sheet, QStringLiteral("B2:E17")).value_or(office::SheetArea{});
        feedArea = b->rangeArea(sheet, QStringLiteral("C12:D17")).value_or(office::SheetArea{});
    }
    office::Session::instance().shutdown();
    // The sheet's first page is the one with its title, where the engine says.
    const PdfWord* heading = nullptr;
    std::size_t first = 0;
    for (; first < out.pages.size() && !heading; ++first)
        heading = out.pages[first].find(QStringLiteral("グループ別集計"));
    ASSERT_TRUE(heading);
    --first;
    const PdfPage& page = out.pages[first];
    const SheetOnPaper::Box b1 = paper.onPaper(b1Area);
    EXPECT_EQ(b1.page, 0);
    EXPECT_NEAR(heading->x0, b1.x0, 6);
    EXPECT_NEAR(heading->y1, b1.y1, 6);
    // The saved book keeps no names of charts: the chart of customers is the
    // one on the left, the charts of shares stand on its right, top down.
    ASSERT_EQ(paper.charts.size(), 4u);
    std::vector<office::ChartArea> charts = paper.charts;
    std::sort(charts.begin(), charts.end(), [](const office::ChartArea& a, const office::ChartArea& b) {
        return std::pair{a.area.x, a.area.y} < std::pair{b.area.x, b.area.y};
    });
    const char16_t* const titles[] = {u"人数", u"人数", u"購買金額", u"購買回数"};
    std::vector<SheetOnPaper::Box> boxes;
    for (std::size_t i = 0; i < charts.size(); ++i) {
        const std::string name = "chart " + std::to_string(i + 1);
        const SheetOnPaper::Box box = paper.onPaper(charts[i].area);
        boxes.push_back(box);
        EXPECT_EQ(box.page, 0) << name;
        EXPECT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= page.width && box.y1 <= page.height)
            << name << " (" << box.x0 << ", " << box.y0 << ") to (" << box.x1 << ", " << box.y1
            << ") on a page of " << page.width << " by " << page.height;
        const QString words = page.textWhere([&](const PdfWord& w) { return box.holds(w); });
        const QString title = QString::fromUtf16(titles[i]);
        EXPECT_TRUE((u'|' + words).contains(u'|' + title + u'|')) << name << " " << words.toStdString();
    }
    // The names of the groups outside the tables, as they read, each given to
    // the chart nearest to it.
    const SheetOnPaper::Box tables = paper.onPaper(tablesArea);
    const QString nameLetters = kGroupNames.join(QString());
    std::vector<PdfWord> nameWords;
    for (const PdfWord& w : page.words)
        if (!tables.holds(w) &&
            std::all_of(w.text.begin(), w.text.end(), [&](QChar ch) { return nameLetters.contains(ch); }))
            nameWords.push_back(w);
    auto distance = [](const PaperText& t, const SheetOnPaper::Box& b) {
        return std::max({0.0, b.x0 - t.x0, t.x1 - b.x1}) + std::max({0.0, b.y0 - t.y0, t.y1 - b.y1});
    };
    std::vector<std::map<QString, PaperText>> named(charts.size());
    std::vector<QStringList> read(charts.size());
    for (const PaperText& t : readAsOne(nameWords)) {
        std::size_t owner = 0;
        for (std::size_t i = 1; i < boxes.size(); ++i)
            if (distance(t, boxes[i]) < distance(t, boxes[owner])) owner = i;
        // A point of slack for the rounding of the boxes.
        EXPECT_LE(distance(t, boxes[owner]), 1.0)
            << "chart " << owner + 1 << ": \"" << t.text.toStdString() << "\" runs out of it: (" << t.x0
            << ", " << t.y0 << ") to (" << t.x1 << ", " << t.y1 << "), the chart (" << boxes[owner].x0 << ", "
            << boxes[owner].y0 << ") to (" << boxes[owner].x1 << ", " << boxes[owner].y1 << ")";
        read[owner] << t.text;
        named[owner].emplace(t.text, t);
    }
    for (std::size_t i = 0; i < charts.size(); ++i) {
        QStringList got = read[i];
        got.sort();
        EXPECT_EQ(got.join(u'|').toStdString(), kGroupNames.join(u'|').toStdString())
            << "chart " << i + 1 << " reads " << read[i].join(u'|').toStdString();
    }
    for (std::size_t i = 2; i < charts.size(); ++i)
        for (const QString& g : kGroupNames) {
            const auto one = named[1].find(g), other = named[i].find(g);
            if (one == named[1].end() || other == named[i].end()) continue;
            EXPECT_NEAR(one->second.width(), other->second.width(), 1.5)
                << "chart " << i + 1 << " " << g.toStdString();
            EXPECT_NEAR(one->second.height(), other->second.height(), 1.5)
                << "chart " << i + 1 << " " << g.toStdString();
        }
    expectValueAxesEndLabelled(readChartsWithXlrd(path)[sheet].toArray(), boxes, page);
    expectFeedNumbersClear(paper, feedArea, page);
}

// "RFM解析パラメータ" on paper: its two pages, the thresholds' and the next,
// print every text at 9 pt or more, as the other sheets but the lists do.
void expectParamSheetAtNinePoints(const Printed& out) {
    const PdfPage* first = pageWith(out.pages, QStringLiteral("ランクの区切り値"));
    ASSERT_TRUE(first);
    const auto at = static_cast<std::size_t>(first - out.pages.data());
    ASSERT_LT(at + 1, out.pages.size());
    EXPECT_TRUE(out.pages[at + 1].find(QStringLiteral("基準日"))) << out.pages[at + 1].text().toStdString();
    for (std::size_t i = at; i <= at + 1; ++i) {
        const auto& words = out.pages[i].words;
        const auto least =
            std::min_element(words.begin(), words.end(),
                             [](const PdfWord& a, const PdfWord& b) { return a.points() < b.points(); });
        ASSERT_NE(least, words.end());
        // A hundredth of a point for the reader's rounding.
        EXPECT_GE(least->points(), 8.99) << "page " << i + 1 << " \"" << least->text.toStdString() << "\"";
    }
}

// Items of a whole report on paper and on screen: readable print, nothing
// cut by a page break or hidden by a chart, labels whole.
void expectReportOnPaper(const QString& path, const Printed& out, const std::string& what) {
    expectReadable(out, what);
    expectNothingCut(path);
    expectChartsClearOfCells(path);
    office::Session::instance().shutdown();
    expectLabelsWhole(path);
    office::Session::instance().shutdown();
}

// The page with the numbers of the deciles' names ("デシル" "10") left out,
// where they print as words of their own: only the chart's values are left.
PdfPage withoutDecileNumbers(PdfPage page) {
    std::set<std::size_t> names;
    for (std::size_t i = 0; i < page.words.size(); ++i) {
        const PdfWord& w = page.words[i];
        if (!w.text.endsWith(QStringLiteral("デシル"))) continue;
        for (std::size_t j = 0; j < page.words.size(); ++j) {
            const PdfWord& n = page.words[j];
            const bool oneLine = std::min(n.y1, w.y1) - std::max(n.y0, w.y0) > n.points() / 2;
            if (oneLine && n.x0 >= w.x1 - 1 && n.x0 - w.x1 < n.points() / 2) names.insert(j);
        }
    }
    std::vector<PdfWord> kept;
    for (std::size_t i = 0; i < page.words.size(); ++i)
        if (!names.count(i)) kept.push_back(page.words[i]);
    page.words = std::move(kept);
    return page;
}

// The decile report on paper in every chart kind: the largest amount in
// full, the chart titled and naming the ten deciles, its value axis ending
// on a labelled step, and a customer list of 200 rows with its title row on
// top of every page and the pages numbered.
TEST(ReportLook, DecileReportOnPaper) {
    for (const char* kind : {"1", "2", "3", "4", "5", "6"}) {
        ReportRun r(ReportKind::Decile);
        r.decile.decKingaku[0] = 999999999999;
        r.input.settings.decileChart = QString::fromLatin1(kind);
        auto st = r.db.prepare(QStringLiteral(
            "INSERT INTO WrkInDat1 (T1KeyData1,T1KeyData2,T1KeyData3,T1KinGaku,DesiruTi,列005,列007) VALUES (?1,'D','k',?2,'04','','')"));
        for (int i = 4; i <= 200; ++i) {
            st->reset();
            st->bind(1, QStringLiteral("%1").arg(i, 4, 10, QChar(u'0')));
            st->bind(2, std::int64_t{i});
            ASSERT_TRUE(st->run());
        }
        ASSERT_TRUE(r.go()) << r.messages.texts.join(u'|').toStdString();
        const QString valueSheet = QStringLiteral("デシル値");
        SheetOnPaper paper;
        {
            auto b = reopen(r.input.settings.outBook);
            ASSERT_TRUE(b);
            const auto setup = b->pageSetup(QStringLiteral("デシル顧客一覧"));
            ASSERT_TRUE(setup) << kind;
            EXPECT_EQ(setup->titleFirstRow, 0) << kind;
            EXPECT_EQ(setup->titleLastRow, 0) << kind;
            paper = sheetOnPaper(*b, valueSheet);
        }
        office::Session::instance().shutdown();
        const Printed out = printed(r.input.settings.outBook, r.dir.filePath(QStringLiteral("d.pdf")));
        const auto& pages = out.pages;
        ASSERT_GT(pages.size(), 2u) << kind;
        for (const PdfPage& p : pages)
            EXPECT_FALSE(p.text().contains(QStringLiteral("###"))) << kind << " " << p.text().toStdString();
        const PdfPage* values = pageWith(pages, QStringLiteral("デシル分析"));
        ASSERT_TRUE(values) << kind;
        EXPECT_TRUE(values->find(QStringLiteral("999,999,999,999"))) << kind;
        // The chart prints on the page after the table's, alone.
        const auto at = static_cast<std::size_t>(values - pages.data());
        ASSERT_LT(at + 1, pages.size()) << kind;
        const QString chart = pages[at + 1].text();
        EXPECT_TRUE(chart.contains(QStringLiteral("デシル別購買金額"))) << kind << " " << chart.toStdString();
        for (int i = 1; i <= 10; ++i)
            EXPECT_TRUE(chart.contains(QRegularExpression(QStringLiteral("デシル\\|?%1\\|").arg(i))))
                << kind << " " << i << " " << chart.toStdString();
        {
            SCOPED_TRACE(std::string("kind ") + kind);
            ASSERT_EQ(paper.charts.size(), 1u);
            const SheetOnPaper::Box box = paper.onPaper(paper.charts[0].area);
            expectValueAxesEndLabelled(readChartsWithXlrd(r.input.settings.outBook)[valueSheet].toArray(),
                                       {box}, withoutDecileNumbers(pages[at + 1]));
        }
        // Every page of the list starts with the title row and carries its number.
        for (const PdfPage& p : pages) {
            if (&p == values || &p == &pages[at + 1]) continue;
            const auto top = std::min_element(p.words.begin(), p.words.end(),
                                              [](const PdfWord& a, const PdfWord& b) { return a.y0 < b.y0; });
            ASSERT_NE(top, p.words.end());
            EXPECT_EQ(top->text, QStringLiteral("キー１")) << kind;
            const QString foot =
                p.textWhere([&](const PdfWord& w) { return w.y0 > p.height * 0.9; }).remove(u'|');
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+ページ$")).match(foot).hasMatch())
                << kind << " " << foot.toStdString();
        }
    }
    expectNoEngineLeft();
}

// "グループ値" from the groups' tallies given, with the parameters beside it,
// in every kind of its two charts the user may choose, each report whole on
// paper and on screen, and its charts with their own texts.
void expectGroupSheetInEveryKind(const scoring::RfmTallies& groups, const std::string& what) {
    for (const GroupKinds& k : kGroupKinds) {
        const std::string kinds = what + ", left kind " + k.left + ", right kind " + k.right;
        SCOPED_TRACE(kinds);
        ReportRun r(ReportKind::Rfm);
        r.rfm.grpNinzu = groups.grpNinzu;
        r.rfm.grpKingaku = groups.grpKingaku;
        r.rfm.grpRaiten = groups.grpRaiten;
        r.input.settings.rfmSwitches.fill(QStringLiteral("0"));
        r.input.settings.rfmSwitches[static_cast<std::size_t>(RfmSheet::Param)] = QStringLiteral("1");
        r.input.settings.rfmSwitches[static_cast<std::size_t>(RfmSheet::Group)] = QStringLiteral("1");
        r.input.settings.chartLeft = QString::fromLatin1(k.left);
        r.input.settings.chartRight = QString::fromLatin1(k.right);
        ASSERT_TRUE(r.go()) << r.messages.texts.join(u'|').toStdString();
        office::Session::instance().shutdown();
        const QString path = r.input.settings.outBook;
        const Printed out = printed(path, r.dir.filePath(QStringLiteral("g.pdf")));
        expectReportOnPaper(path, out, kinds);
        expectGroupChartsOwnTexts(path, out);
        expectParamSheetAtNinePoints(out);
    }
}

const QString kSampleReport = QDir(kTemplateDir).filePath(QStringLiteral("分析パック見本.xls"));

// The sample report beside the menu on paper: nothing cut to "###", every
// sheet readable and whole, and every chart of "グループ値" titled and naming
// the groups inside its own rectangle.
TEST(ReportLook, SampleReportOnPaper) {
    QTemporaryDir dir;
    const Printed out = printed(kSampleReport, dir.filePath(QStringLiteral("見本.pdf")));
    ASSERT_FALSE(out.pages.empty());
    for (const PdfPage& p : out.pages)
        EXPECT_FALSE(p.text().contains(QStringLiteral("###"))) << p.text().toStdString();
    expectReportOnPaper(kSampleReport, out, "sample");
    expectGroupChartsOwnTexts(kSampleReport, out);
    expectParamSheetAtNinePoints(out);
    expectNoEngineLeft();
}

// The manual's picture of the sample's "グループ値" is the first page of the
// sheet printed alone, as its build prints it: that page holds the whole
// sheet at the scale the sheet prints at in the book, every chart inside it.
TEST(ReportLook, SampleGroupSheetPrintedAloneIsOnePage) {
    QTemporaryDir dir;
    const QString sheet = rfmSheetName(RfmSheet::Group);
    const Printed out = printed(kSampleReport, dir.filePath(QStringLiteral("グループ値.pdf")), {sheet});
    EXPECT_EQ(out.pages.size(), 1u);
    expectGroupChartsOwnTexts(kSampleReport, out);
    expectNoEngineLeft();
}

// The sample's groups in every kind of the charts.
TEST(ReportLook, SampleGroupsInEveryChartKind) {
    scoring::RfmTallies groups;
    {
        auto b = reopen(kSampleReport);
        ASSERT_TRUE(b);
        const auto table = b->values(rfmSheetName(RfmSheet::Group), QStringLiteral("C3:E8"));
        ASSERT_TRUE(table && table->size() == scoring::kGroupCount);
        for (std::size_t g = 0; g < scoring::kGroupCount; ++g) {
            const office::Row& row = (*table)[g];
            ASSERT_EQ(row.size(), 3u);
            groups.grpNinzu[g] = static_cast<std::int64_t>(std::get<double>(row[0]));
            groups.grpKingaku[g] = static_cast<std::int64_t>(std::get<double>(row[1]));
            groups.grpRaiten[g] = static_cast<std::int64_t>(std::get<double>(row[2]));
        }
    }
    office::Session::instance().shutdown();
    expectGroupSheetInEveryKind(groups, "sample");
    expectNoEngineLeft();
}

// ---- a report of many customers ----

constexpr int kLargeCustomers = 20000;

// Work files of 20 000 customers and four purchases each, a few of them very
// large, imported and scored as a run does; both reports, every sheet and
// list on, made once for the whole test binary and printed once.
struct LargeReports {
    kx::test::TempAppData appData;
    QTemporaryDir dir;
    QString rfm, decile;
    scoring::RfmTallies rfmTallies;
    Printed rfmOut, decileOut;
    QStringList messages;
};

void writeLargeFiles(const QString& dir) {
    QFile c(dir + QStringLiteral("/c.csv")), p(dir + QStringLiteral("/p.csv"));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly) && p.open(QIODevice::WriteOnly));
    c.write("KEY,NAME,AREA\r\n");
    p.write("KEY,AMOUNT,DATE\r\n");
    unsigned seed = 4711;
    for (int i = 0; i < kLargeCustomers; ++i) {
        c.write(
            QStringLiteral("%1,Customer %1,Area %2\r\n").arg(i, 6, 10, QChar(u'0')).arg(i % 47).toLatin1());
        for (int k = 0; k < 1 + i % 7; ++k) {
            seed = seed * 1103515245u + 12345u;
            const int amount = i % 4999 == 0 ? 987654321 : 100 + static_cast<int>((seed >> 4) % 50000);
            p.write(QStringLiteral("%1,%2,2023/%3/%4\r\n")
                        .arg(i, 6, 10, QChar(u'0'))
                        .arg(amount)
                        .arg(1 + static_cast<int>((seed >> 16) % 12))
                        .arg(1 + static_cast<int>((seed >> 12) % 28))
                        .toLatin1());
        }
    }
}

QString makeLargeReport(const QString& dir, bool rfmRun, QStringList& messages, scoring::RfmTallies& rt) {
    const scoring::RunKind kind = rfmRun ? scoring::RunKind::Rfm : scoring::RunKind::Decile;
    scoring::ImportSpec spec;
    spec.kind = kind;
    spec.twoFiles = true;
    spec.workFile = {dir + QStringLiteral("/c.csv"), dir + QStringLiteral("/p.csv")};
    spec.titleLine = {true, true};
    spec.keys[0][0] = {true, 1};
    spec.keys[1][0] = {true, 1};
    spec.amountPosition = 2;
    spec.datePosition = 3;
    spec.outputPositions = {2, 3};
    workdb::WorkDatabase db;
    EXPECT_TRUE(
        db.create(QDir(dir).filePath(rfmRun ? QStringLiteral("rfm.db") : QStringLiteral("decile.db"))));
    Lines lines;
    const scoring::ImportResult imported = scoring::SP_Import_Main(db, spec, lines);
    EXPECT_TRUE(imported.ok) << imported.error.toStdString();
    EXPECT_EQ(imported.customers, kLargeCustomers);
    scoring::DecileTallies dt;
    if (rfmRun) {
        scoring::RfmSettings rs;
        rs.baseDate = QStringLiteral("20240101");
        rs.rankR = {QString(), QStringLiteral("300"), QStringLiteral("200"), QStringLiteral("100"),
                    QStringLiteral("30")};
        rs.rankF = {QString(), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                    QStringLiteral("6")};
        rs.rankM = {QString(), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"),
                    QStringLiteral("150")};
        for (int i = 0; i < scoring::kCellCount; ++i)
            rs.groups[static_cast<std::size_t>(i)] =
                i % 7 == 6 ? QStringLiteral("X") : QString(QChar(u'A' + i % 5));
        EXPECT_TRUE(scoring::SP_Rfm_Score(db, imported.table, rs, lines, rt));
    } else {
        EXPECT_TRUE(scoring::SP_Decile_Score(db, imported.table, imported.customers, lines, dt));
    }
    ReportInput in;
    in.kind = rfmRun ? ReportKind::Rfm : ReportKind::Decile;
    ReportSettings& s = in.settings;
    s.rfmSwitches.fill(QStringLiteral("1"));
    s.groupSwitches.fill(QStringLiteral("1"));
    s.decileSwitches.fill(QStringLiteral("1"));
    s.listOrder = QStringLiteral("2");
    s.chartLeft = QStringLiteral("2");
    s.chartRight = QStringLiteral("1");
    s.decileSheet = s.decileList = s.decileChart = QStringLiteral("1");
    s.keyNamed = {true, false, false};
    s.extraColumns = {{QStringLiteral("NAME"), 2}, {QStringLiteral("AREA"), 3}};
    s.outBook = QDir(dir).filePath(rfmRun ? QStringLiteral("rfm.xls") : QStringLiteral("decile.xls"));
    in.rfm = &rt;
    in.decile = &dt;
    in.db = &db;
    in.table = imported.table;
    in.templatePath = QDir(kTemplateDir).filePath(rfmRun ? kRfmTemplateName : kDecileTemplateName);
    Messages said;
    const BuildResult built = buildReport(in);
    messages << said.texts;
    EXPECT_TRUE(built.saved) << said.texts.join(u'|').toStdString();
    return built.path;
}

const LargeReports& largeReports() {
    static std::unique_ptr<LargeReports> made;
    if (made) return *made;
    made = std::make_unique<LargeReports>();
    LargeReports& r = *made;
    const QString dir = r.dir.path();
    writeLargeFiles(dir);
    r.rfm = makeLargeReport(dir, true, r.messages, r.rfmTallies);
    scoring::RfmTallies none;
    r.decile = makeLargeReport(dir, false, r.messages, none);
    r.rfmOut = printed(r.rfm, dir + QStringLiteral("/rfm.pdf"));
    r.decileOut = printed(r.decile, dir + QStringLiteral("/decile.pdf"));
    return r;
}

// Reports of 20 000 customers on paper: every sheet readable, nothing cut by
// a page break, every label whole, each group chart with its own texts.
TEST(ReportLook, LargeRfmReportOnPaper) {
    const LargeReports& r = largeReports();
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'|').toStdString();
    ASSERT_FALSE(r.rfm.isEmpty());
    expectReportOnPaper(r.rfm, r.rfmOut, "RFM of 20000");
    expectGroupChartsOwnTexts(r.rfm, r.rfmOut);
    expectParamSheetAtNinePoints(r.rfmOut);
    expectNoEngineLeft();
}

// The groups of 20 000 customers in every kind of the charts.
TEST(ReportLook, LargeGroupsInEveryChartKind) {
    const LargeReports& r = largeReports();
    ASSERT_FALSE(r.rfm.isEmpty());
    expectGroupSheetInEveryKind(r.rfmTallies, "RFM of 20000");
    expectNoEngineLeft();
}

TEST(ReportLook, LargeDecileReportOnPaper) {
    const LargeReports& r = largeReports();
    ASSERT_FALSE(r.decile.isEmpty());
    expectReportOnPaper(r.decile, r.decileOut, "decile of 20000");
    expectNoEngineLeft();
}

}  // namespace
}  // namespace kx::report
