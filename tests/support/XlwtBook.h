#pragma once
// Books written as the workbook program writes them (python3-xlwt, with the
// records it lacks written by tests/support/write_xlwt_book.py), and what the
// BIFF record reader finds in a saved .xls: each sheet's view and each data
// validation.

#include "support/UserBooks.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace kx::test {

// Writes the book described in JSON (see write_xlwt_book.py) at path.
inline void writeXlwtBook(const QString& path, const QString& json) {
    runWriter(QStringLiteral("write_xlwt_book.py"), {path, json});
}

// A book of three sheets and a few hundred cells at `path`, and copies of
// it beside it, each damaged as damage_cfb.py damages it (a word of the
// allocation table sending the workbook stream's chain into the directory,
// the chain cut, the chain looping, the header's directory beyond the end
// of the file): the copies' paths.
inline QStringList writeDamagedBooks(const QString& path) {
    QStringList sheets;
    for (int s = 1; s <= 3; ++s) {
        QStringList cells;
        for (int r = 1; r <= 60; ++r)
            cells << QStringLiteral("[%1, 0, \"品目%1\"], [%1, 1, %2]").arg(r).arg(r * s * 10);
        sheets << QStringLiteral(R"({"name": "S%1", "cells": [%2]})")
                      .arg(s)
                      .arg(cells.join(QStringLiteral(", ")));
    }
    writeXlwtBook(path, QLatin1Char('[') + sheets.join(QStringLiteral(", ")) + QLatin1Char(']'));
    QString prefix = path;
    prefix.chop(4);
    runWriter(QStringLiteral("damage_cfb.py"), {path, prefix});
    QStringList out;
    for (const char* kind : {"crossed", "cut", "loop", "header"})
        out << prefix + QLatin1Char('-') + QLatin1String(kind) + QStringLiteral(".xls");
    return out;
}

// The lines "<sheet>\t<RECORD>\t<value>" read_biff.py lists with the option
// given (its page-setup and protection records without one).
inline QStringList biffLines(const QString& path, const QString& option) {
    QProcess py;
    QStringList args{QStringLiteral(SUITE_TEST_SUPPORT_DIR "/read_biff.py")};
    if (!option.isEmpty()) args << option;
    py.start(QStringLiteral("/usr/bin/python3"), args << path);
    py.waitForFinished(60000);
    if (py.exitCode() != 0) return {QString::fromUtf8(py.readAllStandardError())};
    return QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The PROTECT and PASSWORD records of the sheets, "<sheet>\t<RECORD>\t<value>".
inline QStringList protectionRecords(const QString& path) {
    QStringList out;
    for (const QString& line : biffLines(path, QString()))
        if (line.contains(QStringLiteral("\tPROTECT\t")) || line.contains(QStringLiteral("\tPASSWORD\t")))
            out << line;
    return out;
}

// How each sheet is shown and where its formulas and typed truth values and
// errors are, as read_biff.py --cells lists them.
inline QStringList storedCells(const QString& path) { return biffLines(path, QStringLiteral("--cells")); }

// Each sheet's view as the file holds it, one line a sheet in the book's
// order: "<sheet>\t<view>", the view as read_biff.py tells it ("frozen 1,0
// top=0,0 far=1,0 cell=4,1 panes=3:0,2 zoom=150").
inline std::string storedViews(const QString& path) {
    QStringList out;
    for (const QString& line : biffLines(path, QStringLiteral("--view")))
        out << line.section(QLatin1Char('\t'), 0, 0) + QLatin1Char('\t') + line.section(QLatin1Char('\t'), 2);
    return out.join(QLatin1Char('\n')).toStdString();
}

// A book of seven sheets, each with a view of its own: panes frozen at a row,
// at a column, at both; split across and along, in twips; none, scrolled
// down; each with its own active cell and zoom, and some with active cells
// of their other panes.
inline const QString kViewsBook = QStringLiteral(
    R"([{"name": "S1", "freeze": [1, 0], "cell": [4, 1], "pane cells": [[3, 0, 2]], "zoom": 150, "active": true},)"
    R"( {"name": "S2", "shown": [40, 2], "cell": [45, 3], "zoom": 75},)"
    R"( {"name": "S3", "freeze": [3, 2], "top": [10, 5], "cell": [12, 6]},)"
    R"( {"name": "S4", "split": [1500, 1998], "top": [20, 3], "cell": [22, 4],)"
    R"(  "pane cells": [[3, 2, 1], [1, 5, 6], [2, 21, 0]], "zoom": 120},)"
    R"( {"name": "S5", "freeze": [0, 1], "cell": [0, 3], "zoom": 85},)"
    R"( {"name": "S6", "shown": [7, 0], "cell": [9, 1]},)"
    R"( {"name": "S7", "split": [2400, 0], "top": [30, 0], "cell": [33, 0], "pane cells": [[3, 1, 0]], "zoom": 90}])");

// A book whose file stores results of its formulas the engine works out
// otherwise (a truth value compared with a number, the error of an inverse
// cosine, a truth value joined to a text) or cannot work out from the book
// (84 for B1*2, B1 being 5), and results stored as empty texts, as writers
// that do not work formulas out store them; with an error and a truth value
// typed into cells, which the engine writes as formulas, a very hidden sheet,
// which it writes hidden, and a sheet protected with a password, whose text
// results it cannot write. A sheet follows, so that the sheets' places in the
// file move when a text is stored.
inline const QString kStoredResultsBook = QStringLiteral(
    R"j([{"name": "Calc", "blank": true, "cells": [[0, 0, "品名"], [0, 1, 5]], "formulas": [)j"
    R"j(  [1, 1, "FALSE=0", false], [2, 1, "\"its \"&(2<3)&\" blue\"", "its TRUE blue"],)j"
    R"j(  [3, 1, "ACOSH(0.5)", {"error": "#NUM!"}], [4, 1, "B1*2", 84], [5, 1, "A1", "品名"],)j"
    R"j(  [6, 1, "NA()", {"error": "#N/A"}], [7, 1, "B1*3", ""], [8, 1, "A1&\"x\"", ""]],)j"
    R"j(  "typed": [[9, 1, "#DIV/0!"], [10, 1, true]]},)j"
    R"j( {"name": "Hidden", "hidden": "very"},)j"
    R"j( {"name": "Locked", "password": "secret", "formulas": [[1, 0, "\"a\"&\"b\"", "ab stored"]]},)j"
    R"j( {"name": "Tail", "cells": [[1, 1, "t"]]}])j");

// The view of a sheet that has none of its own: the one a new sheet gets.
inline const QString kFirstView = QStringLiteral("none top=0,0 cell=0,0 zoom=100");

// Every data validation of the file, "<sheet>\t<kind and ranges>", in file order.
inline QStringList storedValidations(const QString& path) {
    QStringList out;
    for (const QString& line : biffLines(path, QStringLiteral("--validations")))
        out << line.section(QLatin1Char('\t'), 0, 0) + QLatin1Char('\t') + line.section(QLatin1Char('\t'), 2);
    return out;
}

// The merged ranges of a sheet as xlrd reads them ("r1,c1:r2,c2", 0-based,
// inclusive) and the horizontal alignment of the first cell of each (xlrd's
// code: 2 centred, 6 centred across the selection).
inline QString storedMerges(const QString& path, const QString& sheet) {
    const char* script =
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=open('/dev/null', 'w'))\n"
        "s = b.sheet_by_name(sys.argv[2])\n"
        "for r1, r2, c1, c2 in s.merged_cells:\n"
        "    print('%d,%d:%d,%d align=%d' % (r1, c1, r2 - 1, c2 - 1,\n"
        "          b.xf_list[s.cell_xf_index(r1, c1)].alignment.hor_align))\n";
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QString::fromUtf8(script), path, sheet});
    py.waitForFinished(60000);
    return QString::fromUtf8(py.readAllStandardOutput()) + QString::fromUtf8(py.readAllStandardError());
}

}  // namespace kx::test
