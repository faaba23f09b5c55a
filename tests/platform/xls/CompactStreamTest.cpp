// A save holds the workbook stream of the book's file without the records no
// pass of it reads (its values, rows and shared strings): every reading a
// save or an open makes of the stream, and every pass putting it back into a
// book the engine wrote, makes the same of it as of the whole stream.

#include "platform/xls/Names.h"
#include "platform/xls/Records.h"
#include "platform/xls/SheetRecords.h"
#include "platform/xls/StoredResults.h"
#include "platform/xls/Views.h"
#include "platform/xls/WorkbookStream.h"

#include "support/XlwtBook.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace kx::xls;
namespace test = kx::test;

namespace {

constexpr quint16 kFormula = 0x0006, kString = 0x0207, kContinue = 0x003C, kNumber = 0x0203,
                  kBoundSheet = 0x0085, kSst = 0x00FC;

QByteArray word(quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); }

QByteArray dword(quint32 v) { return word(quint16(v & 0xFFFF)) + word(quint16(v >> 16)); }

QByteArray record(quint16 type, const QByteArray& data) {
    return word(type) + word(quint16(data.size())) + data;
}

QByteArray bof(quint16 kind) { return record(kBof, word(0x0600) + word(kind) + QByteArray(12, '\0')); }

// A cell's NUMBER record, as a value of the sheet the compact stream leaves out.
QByteArray number(int row, int col) {
    return record(kNumber, word(quint16(row)) + word(quint16(col)) + word(15) + QByteArray(8, '\x11'));
}

// The user's book: a sheet with the workbook program's own names and a split
// view; a sheet of results of every kind stored for its formulas (texts
// among them), typed truth values and errors, many texts of its own (the
// shared strings run on into CONTINUE records), its own printing and a
// frozen view; a very hidden one; one more with a text result; names the
// engine reads wrongly; the mark recommending to open it read-only.
QString userBook() {
    QStringList cells{QStringLiteral(R"([0, 0, "品名"], [0, 1, 5])")};
    for (int r = 20; r < 720; ++r)
        cells << QStringLiteral(R"([%1, 0, "品目%1の説明"], [%1, 1, %2], [%1, 2, %3.5])")
                     .arg(r)
                     .arg(r * 7)
                     .arg(r);
    return QStringLiteral(
               R"j({"sheets": [{"name": "Main", "own names": ["Print_Area", "Sheet_Title"], "split": [1500, 1998],)j"
               R"j(  "top": [20, 3], "cell": [22, 4], "pane cells": [[3, 2, 1], [1, 5, 6]]},)j"
               R"j( {"name": "Calc", "blank": true, "cells": [%1], "formulas": [)j"
               R"j(  [1, 1, "FALSE=0", false], [2, 1, "\"its \"&(2<3)&\" blue\"", "its TRUE blue"],)j"
               R"j(  [3, 1, "ACOSH(0.5)", {"error": "#NUM!"}], [4, 1, "B1*2", 84], [5, 1, "A1", "品名"],)j"
               R"j(  [6, 1, "A1&\"x\"", "品名x"], [7, 1, "A1&\"y\"", "品名y"], [8, 1, "A1&\"z\"", ""],)j"
               R"j(  [11, 1, "Main!A1*2", 2]],)j"
               R"j(  "typed": [[9, 1, "#DIV/0!"], [10, 1, true]],)j"
               R"j(  "print": {"draft": true, "black and white": true, "quality": 150},)j"
               R"j(  "freeze": [1, 0], "cell": [4, 1], "zoom": 150},)j"
               R"j( {"name": "Hidden", "hidden": "very"},)j"
               R"j( {"name": "Tail", "cells": [[1, 1, "t"]], "formulas": [[2, 1, "B2&\"!\"", "t!"]]}],)j"
               R"j( "names": [{"name": "Left", "scope": "Calc", "sheet": "Calc", "cells": "A1:A9"},)j"
               R"j(  {"name": "Both", "intersect": ["Left", "Right"]},)j"
               R"j(  {"name": "Right", "sheet": "Calc", "cells": "A1:B1"}],)j"
               R"j( "read-only recommended": true})j")
        .arg(cells.join(QStringLiteral(", ")));
}

// The same book as the engine writes it: its formulas' results worked out
// as numbers, the typed values as formulas, the very hidden sheet hidden,
// no printing of its own, the program's print area as a name of the user's.
const QString kEngineBook = QStringLiteral(
    R"j({"sheets": [{"name": "Main"}, {"name": "Calc", "blank": true, "cells": [[0, 0, "品名"], [0, 1, 5]],)j"
    R"j(  "formulas": [)j"
    R"j(  [1, 1, "FALSE=0", 0], [2, 1, "\"its \"&(2<3)&\" blue\"", 0], [3, 1, "ACOSH(0.5)", 0],)j"
    R"j(  [4, 1, "B1*2", 10], [5, 1, "A1", 0], [6, 1, "A1&\"x\"", 0], [7, 1, "A1&\"y\"", 0],)j"
    R"j(  [8, 1, "A1&\"z\"", 0], [9, 1, "1/0", 0], [10, 1, "1=1", 1], [11, 1, "Main!A1*2", 4]]},)j"
    R"j( {"name": "Hidden", "hidden": true},)j"
    R"j( {"name": "Tail", "cells": [[1, 1, "t"]], "formulas": [[2, 1, "B2&\"!\"", 0]]}],)j"
    R"j( "names": [{"name": "Excel_BuiltIn_Print_Area", "scope": "Main", "sheet": "Main", "cells": "A1:C3"}]})j");

// The stream with `added` after the record of Calc's formula in row `row`
// (column B), or after the STRING record of its text.
QByteArray addedAfterFormula(const QByteArray& stream, int row, bool afterText, const QByteArray& added) {
    return rewriteRecords(stream, [&] {
        return [&, text = false](const StreamRecord& r) mutable -> QByteArray {
            if (r.sheet != QLatin1String("Calc") || !r.own) return r.bytes;
            if (r.type == kFormula) {
                text = afterText && u16(r.bytes, 4) == row && u16(r.bytes, 6) == 1;
                return !afterText && u16(r.bytes, 4) == row && u16(r.bytes, 6) == 1 ? r.bytes + added
                                                                                    : r.bytes;
            }
            if (r.type == kString && text) {
                text = false;
                return r.bytes + added;
            }
            return r.bytes;
        };
    });
}

// The stream with a chart sheet at its end, after the others.
QByteArray withChartSheet(const QByteArray& stream) {
    const QByteArray name("Chart");
    // Named first at the book's own BOF, which the rewrite knows.
    QByteArray out = rewriteRecords(stream, [&] {
        return [&](const StreamRecord& r) -> QByteArray {
            if (r.sheet.isEmpty() && r.type == kEof)
                return record(kBoundSheet, dword(0) + word(0x0200) + char(name.size()) + char(0) + name) +
                       r.bytes;
            return r.bytes;
        };
    });
    for (qsizetype pos = 0; pos + 4 <= out.size(); pos += 4 + u16(out, pos + 2))
        if (u16(out, pos) == kBoundSheet && u32(out, pos + 4) == 0)
            out.replace(pos + 4, 4, dword(quint32(out.size())));
    return out + bof(0x0020) + record(0x1002, QByteArray(16, '\0')) + number(0, 0) + record(kEof, {});
}

// The types of the stream's records in order.
std::vector<quint16> types(const QByteArray& stream) {
    std::vector<quint16> out;
    for (qsizetype pos = 0; pos + 4 <= stream.size(); pos += 4 + u16(stream, pos + 2))
        out.push_back(u16(stream, pos));
    return out;
}

bool follows(const std::vector<quint16>& types, quint16 first, quint16 second) {
    for (size_t i = 0; i + 1 < types.size(); ++i)
        if (types[i] == first && types[i + 1] == second) return true;
    return false;
}

std::string viewsText(const std::map<QString, SheetView>& views) {
    std::string out;
    for (const auto& [name, v] : views)
        out += QStringLiteral("%1 %2 %3,%4 %5,%6 %7,%8 %9 %10,%11 %12 %13 %14 %15\n")
                   .arg(name)
                   .arg(v.frozen)
                   .arg(v.splitRows)
                   .arg(v.splitCols)
                   .arg(v.topRow)
                   .arg(v.leftCol)
                   .arg(v.farRow)
                   .arg(v.farCol)
                   .arg(v.activePane)
                   .arg(v.cursorRow)
                   .arg(v.cursorCol)
                   .arg(v.zoom)
                   .arg(v.stored)
                   .arg(v.windowOptions)
                   .arg(QString::fromLatin1(v.paneRecords.toHex()))
                   .toStdString();
    return out;
}

std::string lostText(const std::vector<LostName>& names) {
    std::string out;
    for (const LostName& n : names)
        out += (n.name + QLatin1Char('>') + n.usedName + QLatin1Char('\n')).toStdString();
    return out;
}

}  // namespace

// Over a book of every kind of result, view, name and sheet record, and the
// same with the records a formula's reading meets after it in every order
// it may (a shared or array formula's record, a text continued, a value or a
// chart between a formula and its text, a value continued), and with a chart
// sheet: the compact stream is far smaller, and gives the same sheets,
// results, views, names and marks, and the same book the engine wrote with
// everything put back, byte for byte.
TEST(CompactStream, EveryPassOfASaveMakesTheSameOfItAsOfTheWholeStream) {
    QTemporaryDir dir;
    const QString userPath = dir.filePath(QStringLiteral("user.xls"));
    const QString enginePath = dir.filePath(QStringLiteral("engine.xls"));
    test::writeXlwtBook(userPath, userBook());
    test::writeXlwtBook(enginePath, kEngineBook);
    const QByteArray user = workbookStream(userPath), written = workbookStream(enginePath);
    ASSERT_FALSE(user.isEmpty());
    ASSERT_FALSE(written.isEmpty());
    ASSERT_TRUE(follows(types(user), kSst, kContinue));
    ASSERT_TRUE(follows(types(user), kFormula, kString));
    // What the readings below compare is there to be read.
    ASSERT_EQ(resultsPutBack(user, QStringLiteral("Calc")).size(), 11U);
    ASSERT_EQ(lostText(lostNames(user)), "Both>Left\n");
    ASSERT_TRUE(readOnlyRecommended(user));
    ASSERT_GT(sheetViews(user)[QStringLiteral("Main")].splitRows, 0);

    const QByteArray shared = record(0x04BC, QByteArray(10, '\x01'));
    const QByteArray array = record(0x0221, QByteArray(14, '\x02'));
    const QByteArray chart = bof(0x0020) + record(0x1002, QByteArray(16, '\0')) + record(kEof, {});
    std::vector<std::pair<std::string, QByteArray>> cases{
        {"as written", user},
        {"a shared formula's record before a text", addedAfterFormula(user, 2, false, shared)},
        {"an array formula's record before a text", addedAfterFormula(user, 5, false, array)},
        {"a text continued", addedAfterFormula(user, 6, true, record(kContinue, QByteArray("\0more", 5)))},
        {"a value between a formula and its text", addedAfterFormula(user, 7, false, number(30, 5))},
        {"a value and a chart between a formula and its text",
         addedAfterFormula(user, 2, false, number(30, 5) + chart)},
        {"a value between a shared formula's record and its text",
         addedAfterFormula(user, 5, false, shared + number(30, 5))},
        {"a value continued after a text",
         addedAfterFormula(user, 6, true,
                           record(0x0204, QByteArray(9, 'v')) + record(kContinue, QByteArray("\0xyz", 4)))},
        {"a chart sheet", withChartSheet(user)},
    };
    for (const auto& [what, full] : cases) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(bookStreamOf(full).wb.isEmpty());
        const QByteArray compact = compactStream(full);
        ASSERT_FALSE(compact.isEmpty());
        EXPECT_LT(compact.size(), full.size() / 2);
        // Nothing more is left out of it a second time, and it is not copied.
        EXPECT_EQ(compactStream(compact).constData(), compact.constData());

        QStringList sheets, compactSheets;
        for (const auto& [at, name] : bookStreamOf(full).sheets)
            sheets << name;
        for (const auto& [at, name] : bookStreamOf(compact).sheets)
            compactSheets << name;
        EXPECT_EQ(compactSheets, sheets);
        EXPECT_EQ(resultsPutBack(compact), resultsPutBack(full));
        EXPECT_EQ(viewsText(sheetViews(compact)), viewsText(sheetViews(full)));
        EXPECT_EQ(landscapeWithoutPrinter(compact), landscapeWithoutPrinter(full));
        EXPECT_EQ(lostText(lostNames(compact)), lostText(lostNames(full)));
        EXPECT_EQ(readOnlyRecommended(compact), readOnlyRecommended(full));

        SheetSources fromFull, fromCompact;
        for (const QString& name : sheets) {
            fromFull[name] = {full, name};
            fromCompact[name] = {compact, name};
        }
        const std::set<QString> allAsStored{QStringLiteral("Tail")};
        const auto same = [&](const char* pass, const auto& made) {
            SCOPED_TRACE(pass);
            bool changed = false;
            const QByteArray want = made(fromFull, full, &changed);
            EXPECT_TRUE(changed);
            EXPECT_FALSE(want.isEmpty());
            EXPECT_TRUE(made(fromCompact, compact, nullptr) == want);
        };
        same("stored results", [&](const SheetSources& s, const QByteArray&, bool* changed) {
            return streamWithStoredResults(written, s, allAsStored, changed);
        });
        same("truth values", [&](const SheetSources& s, const QByteArray&, bool* changed) {
            return streamWithTruthValues(written, s, changed);
        });
        same("sheet records", [&](const SheetSources& s, const QByteArray&, bool* changed) {
            return streamWithSheetRecordsKept(written, s, changed);
        });
        same("own names", [&](const SheetSources& s, const QByteArray& loaded, bool* changed) {
            return streamWithOwnNames(written, s, loaded, changed);
        });
    }
}

// A stream the compaction does not understand is not made compact (the save
// keeps it whole): one that is no BIFF8 workbook, an encrypted one, one
// whose sheet lies where no BOF record begins. One with nothing to leave out
// is given back as it is, not copied.
TEST(CompactStream, AStreamNotUnderstoodOrWithNothingToLeaveOutStaysAsItIs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    test::writeXlwtBook(
        path, QStringLiteral(R"([{"name": "S1", "cells": [[1, 1, "a"], [2, 2, 3]]}, {"name": "S2"}])"));
    const QByteArray book = workbookStream(path);
    ASSERT_FALSE(compactStream(book).isEmpty());

    QByteArray biff5 = book;
    biff5.replace(4, 2, word(0x0500));
    const QByteArray encrypted = rewriteRecords(book, [] {
        return [](const StreamRecord& r) -> QByteArray {
            return r.type == kBof && r.sheet.isEmpty() ? r.bytes + record(0x002F, QByteArray(54, '\x05'))
                                                       : r.bytes;
        };
    });
    ASSERT_FALSE(encrypted.isEmpty());
    QByteArray misplaced = book;
    for (qsizetype pos = 0; pos + 4 <= misplaced.size(); pos += 4 + u16(misplaced, pos + 2))
        if (u16(misplaced, pos) == kBoundSheet) {
            misplaced.replace(pos + 4, 4, dword(u32(misplaced, pos + 4) + 4));
            break;
        }
    for (const auto& [what, stream] :
         std::vector<std::pair<std::string, QByteArray>>{{"no BIFF8 workbook", biff5},
                                                         {"encrypted", encrypted},
                                                         {"a sheet where no BOF begins", misplaced}}) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(compactStream(stream).isEmpty());
    }

    // Nothing but the book's and its sheets' own records.
    QByteArray bare =
        bof(0x0005) + record(kBoundSheet, dword(0) + word(0) + char(1) + char(0) + 'A') + record(kEof, {});
    bare.replace(bof(0x0005).size() + 4, 4, dword(quint32(bare.size())));
    bare += bof(0x0010) + record(0x023E, QByteArray(18, '\0')) + record(kEof, {});
    ASSERT_EQ(bookStreamOf(bare).sheets.size(), 1U);
    const QByteArray same = compactStream(bare);
    EXPECT_EQ(same, bare);
    EXPECT_EQ(same.constData(), bare.constData());
}
