#pragma once
// Users' books made by the engine at test time, and what an independent
// reader (xlrd) finds stored in an .xls: every cell's stored value and every
// defined name with its scope.

#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "support/Fixtures.h"
#include "support/FlatBook.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <utility>

namespace kx::test {

// A book as users have them: formulas whose results are text (a joined text,
// an empty text, a reference to a text cell, across sheets), some of them
// and a number result in cells formatted as text, numbers, and
// names scoped to the book and to each sheet, one of them spelt like
// another sheet's but for its case.
inline std::vector<FlatSheet> formulaBookSheets() {
    return {{QStringLiteral("Data"),
             {{QStringLiteral("abc"), QStringLiteral("5")},
              {QStringLiteral("=[.A1]&\" - report\""), QStringLiteral("=IF([.B1]=5;\"\";\"x\")")},
              {QStringLiteral("=\"\""), QStringLiteral("=[.A1]")},
              {QStringLiteral("=[.B1]*2"), QStringLiteral("=LocalRange")},
              {QStringLiteral("=BottomLine"), QStringLiteral("=[$Other.A1]&\"!\"")},
              {QStringLiteral("@=\"x\"&[.A1]"), QStringLiteral("@=[.B1]*3")},
              {QStringLiteral("@=[.A1]"), QStringLiteral("@=IF([.B1]=5;\"\";\"x\")")}},
             false,
             {{QStringLiteral("LocalRange"), QStringLiteral("[$Data.$B$1]")}}},
            {QStringLiteral("Other"),
             {{QStringLiteral("other"), QStringLiteral("9876")},
              {QStringLiteral("=localRange"), QStringLiteral("=UPPER(localRange&[.A1])")}},
             false,
             {{QStringLiteral("localRange"), QStringLiteral("[$Other.$B$1]")}}}};
}
inline std::vector<FlatName> formulaBookNames() {
    return {{QStringLiteral("BottomLine"), QStringLiteral("[$Other.$B$1]")}};
}

// A book whose sheets each have a name of their own, spelt alike, used on
// their own sheet and, qualified by the sheet, on another sheet and in a
// name of the book over all three.
inline std::vector<FlatSheet> sheetNamesBookSheets() {
    const auto sheet = [](const QString& name, const QString& value, std::vector<QStringList> more) {
        more.insert(more.begin(), {value});
        return FlatSheet{
            name,
            more,
            false,
            {{QStringLiteral("LocalRange"), QStringLiteral("[$") + name + QStringLiteral(".$A$1]")}}};
    };
    return {sheet(QStringLiteral("Sheet1"), QStringLiteral("1111"), {}),
            sheet(QStringLiteral("Sheet2"), QStringLiteral("2222"), {}),
            sheet(QStringLiteral("Sheet3"), QStringLiteral("9876"),
                  {{QStringLiteral("=Sheet1.LocalRange+3210")},
                   {QStringLiteral("=LocalRange")},
                   {QStringLiteral("=AllLocal")}})};
}
inline std::vector<FlatName> sheetNamesBookNames() {
    return {{QStringLiteral("AllLocal"),
             QStringLiteral("Sheet1.LocalRange+Sheet2.LocalRange+Sheet3.LocalRange")}};
}
// Why such a book is not saved in place (the path follows).
inline const QString kSheetNamesRefusal = QStringLiteral(
    "名前「AllLocal」はシート名付きでシートごとの名前を使っているため、このブックには保存できません。");

// The engine of the session writes the flat book as a workbook at path.
inline void makeBookWithEngine(const QString& path, const std::vector<FlatSheet>& sheets,
                               const std::vector<FlatName>& bookNames = {},
                               office::SaveFormat format = office::SaveFormat::Xls) {
    QTemporaryDir dir;
    const QString flat = dir.filePath(QStringLiteral("book.fods"));
    FlatBook described;
    described.sheets = sheets;
    described.names = bookNames;
    writeFlatBook(flat, described);
    office::Status st;
    auto book = office::Session::instance().open(flat, office::OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    st = book->saveAs(path, format);
    ASSERT_TRUE(st.ok) << st.error.toStdString();
}

// Runs a book writer of tests/support with the arguments given.
inline void runWriter(const QString& script, const QStringList& args) {
    QProcess py;
    py.setProcessChannelMode(QProcess::MergedChannels);
    py.start(QStringLiteral("/usr/bin/python3"),
             QStringList{QStringLiteral(SUITE_TEST_SUPPORT_DIR "/") + script} + args);
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAll().toStdString();
}

// An Excel 95 book with one sheet of that name, written by our own small
// writer: the engine reads the format but no longer writes it.
inline void writeExcel95Book(const QString& path, const QString& sheet) {
    runWriter(QStringLiteral("write_biff5.py"), {path, sheet});
}

// A book written by python3-xlwt: a sheet "Data" with the text "品名" in A1
// and the number given in B1, and a sheet "Calc" whose A1 is =Data!A1 and A2
// (B1 when sideBySide) =Data!B1*2; xlwt stores no results, the engine works
// them out. The sheet named in `locked` (Calc or Data), when given, is
// protected with the password.
inline void writeXlwtDataCalcBook(const QString& path, int number, bool sideBySide,
                                  const QString& locked = QString(), const QString& password = QString()) {
    const char* script =
        "import sys, xlwt\n"
        "b = xlwt.Workbook(encoding='utf-8')\n"
        "d = b.add_sheet('Data')\n"
        "d.write(0, 0, '品名')\n"
        "d.write(0, 1, int(sys.argv[2]))\n"
        "c = b.add_sheet('Calc')\n"
        "c.write(0, 0, xlwt.Formula('Data!A1'))\n"
        "c.write(*((0, 1) if sys.argv[3] == '1' else (1, 0)), xlwt.Formula('Data!B1*2'))\n"
        "if sys.argv[4]:\n"
        "    s = b.get_sheet(sys.argv[4])\n"
        "    s.protect = True\n"
        "    s.password = sys.argv[5]\n"
        "b.save(sys.argv[1])\n";
    QProcess py;
    py.setProcessChannelMode(QProcess::MergedChannels);
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QString::fromUtf8(script), path, QString::number(number),
              sideBySide ? QStringLiteral("1") : QStringLiteral("0"), locked, password});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAll().toStdString();
}

// That book with 5 in B1, the sheet named (Calc or Data) protected with the password given.
inline void writeXlwtProtectedBook(const QString& path, const QString& password,
                                   const QString& locked = QStringLiteral("Calc")) {
    writeXlwtDataCalcBook(path, 5, false, locked, password);
}

// What the Python script prints, given the arguments, with its errors after.
inline QString pythonOutput(const char* script, const QStringList& args) {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    py.waitForFinished(60000);
    return QString::fromUtf8(py.readAllStandardOutput()) + QString::fromUtf8(py.readAllStandardError());
}

// Every stored cell of the .xls as "sheet!A1 <type> <value>" and every
// defined name as "name <sheet of its scope or *> <what it names>", one a
// line, as xlrd reads them; sheets named in `skip` are left out.
inline QString storedContent(const QString& path, const QStringList& skip = {}) {
    const char* script =
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], logfile=open('/dev/null', 'w'))\n"
        "skip = set(sys.argv[2:])\n"
        "for s in b.sheets():\n"
        "    if s.name in skip: continue\n"
        "    for r in range(s.nrows):\n"
        "        for c in range(s.ncols):\n"
        "            v = s.cell(r, c)\n"
        "            print('%s!%s %d %r' % (s.name, xlrd.cellname(r, c), v.ctype, v.value))\n"
        "for n in b.name_obj_list:\n"
        "    scope = b.sheet_names()[n.scope] if n.scope >= 0 else '*'\n"
        "    if scope in skip: continue\n"
        "    print('%s %s %s' % (n.name, scope, n.result.text if n.result else n.formula_text))\n";
    return pythonOutput(script, QStringList{path} + skip);
}

// Every defined name of the .xls as "<name> <sheet, or * for the book> <1
// for one of the workbook program's own, else 0>", one a line, as xlrd reads them.
inline QString storedNames(const QString& path) {
    const char* script =
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], logfile=open('/dev/null', 'w'))\n"
        "for n in b.name_obj_list:\n"
        "    print('%s %s %d' % (n.name, b.sheet_names()[n.scope] if n.scope >= 0 else '*', n.builtin))\n";
    return pythonOutput(script, {path});
}

// Every note of the .xls as "sheet!A1 <shown 1 or 0> <text>", one a line,
// as xlrd reads them.
inline QString storedNotes(const QString& path) {
    const char* script =
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=open('/dev/null', 'w'))\n"
        "for s in b.sheets():\n"
        "    for (r, c), n in sorted(s.cell_note_map.items()):\n"
        "        print('%s!%s %d %r' % (s.name, xlrd.cellname(r, c), n.show, n.text))\n";
    return pythonOutput(script, {path});
}

// A book with a macro project of the workbook program's form, as users'
// books come with one: three sheets (a number, a text, a formula using the
// first), and one module whose sub writes a marker into the first sheet,
// written by the engine as an .xls with its macro storage.
inline const QString kMacroModule = QStringLiteral("Module1");
inline const QString kMacroCode =
    QStringLiteral("Sub WriteMarker()\n    Range(\"A9\").Value = \"ran\"\nEnd Sub");
inline const QStringList kMacroBookSheets{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")};

inline void makeMacroProjectBook(const QString& path) {
    FlatBook described;
    described.sheets = {{kMacroBookSheets[0], {{QStringLiteral("7")}}},
                        {kMacroBookSheets[1], {{QStringLiteral("x")}}},
                        {kMacroBookSheets[2], {{QStringLiteral("=[$S1.A1]*2")}}}};
    QTemporaryDir dir;
    const QString flat = dir.filePath(QStringLiteral("book.fods"));
    writeFlatBook(flat, described);
    office::Status st;
    auto book = office::Session::instance().open(flat, office::OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    st = book->addMacroModule(QStringLiteral("VBAProject"), kMacroModule, kMacroCode);
    ASSERT_TRUE(st.ok) << st.error.toStdString();
    st = book->saveAs(path, office::SaveFormat::Xls);
    ASSERT_TRUE(st.ok) << st.error.toStdString();
}

// The macro storage of the .xls as the independent reader finds it: the
// project's name, each module's name and its code (LF for the stored CR LF),
// and last a digest of every stream of the storage; the reader's error alone
// when the storage or a module is missing.
inline QStringList storedMacros(const QString& path) {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(SUITE_TEST_SUPPORT_DIR "/read_vba.py"), path});
    py.waitForFinished(60000);
    const QJsonObject stored = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    if (stored.isEmpty()) return {QString::fromUtf8(py.readAllStandardError())};
    QStringList out{stored[QStringLiteral("project")].toString()};
    for (const QJsonValue& module : stored[QStringLiteral("modules")].toArray())
        out << module[0].toString()
            << module[1].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out << stored[QStringLiteral("storage")].toString();
}

// Takes streams and storages out of the .xls's compound file, by path
// ("_VBA_PROJECT_CUR/VBA/Module1"), as some users' books come.
inline void pruneCompoundFile(const QString& path, const QStringList& inside) {
    runWriter(QStringLiteral("prune_cfb.py"), QStringList{path} + inside);
}

// Takes the records of the given types (hex, "00D3") out of the book's
// globals, where other writers leave them out.
inline void maskBiffRecords(const QString& path, const QStringList& types) {
    runWriter(QStringLiteral("mask_biff_record.py"), QStringList{path} + types);
}

// The macro storage of the .xls without reading its project: every path
// inside it (storages ending in "/") and last the digest of its streams; the
// reader's error alone when there is no storage.
inline QStringList storedMacroStorage(const QString& path) {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(SUITE_TEST_SUPPORT_DIR "/read_vba.py"), QStringLiteral("--storage"), path});
    py.waitForFinished(60000);
    const QJsonObject stored = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    if (stored.isEmpty()) return {QString::fromUtf8(py.readAllStandardError())};
    QStringList out;
    for (const QJsonValue& p : stored[QStringLiteral("paths")].toArray())
        out << p.toString();
    return out << stored[QStringLiteral("storage")].toString();
}

// A lock file beside the book such as an engine of ours on the profile
// folder writes.
inline void writeEngineLock(const QString& book, const QString& profile) {
    writeBytes(QFileInfo(book).absolutePath() + QStringLiteral("/.~lock.") + QFileInfo(book).fileName() +
                   QLatin1Char('#'),
               ",me," + QSysInfo::machineHostName().toUtf8() + ",01.01.2024 09:00," +
                   QUrl::fromLocalFile(profile).toEncoded() + ";");
}

// A lock file beside the book such as an engine of ours leaves when it dies
// with the book open: its profile is one of ours, and nothing runs on it.
inline void writeStaleLock(const QString& book) {
    writeEngineLock(book, office::privateProfilePrefix() + QStringLiteral("gone00"));
}

}  // namespace kx::test
