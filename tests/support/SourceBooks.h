#pragma once
// The source book of the analysis steps' tests, made by the engine at test
// time: the sheets "顧客", "Sheet 2" and "購買データ" (a title row and one
// purchase), saved in a folder as "three.xls" and, with the password "pw",
// as "locked.xls".

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>

namespace kx::test {

inline QStringList sourceSheets() {
    return {QStringLiteral("顧客"), QStringLiteral("Sheet 2"), QStringLiteral("購買データ")};
}

// The book with the given sheets, in their order ("購買データ" among them);
// fill, when given, writes more into it before it is saved.
inline void writeSourceBooks(const QString& dir, const QStringList& sheets = sourceSheets(),
                             const std::function<void(office::Workbook&)>& fill = {}) {
    auto book = office::Session::instance().newWorkbook();
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->renameSheet(book->sheetNames().value(0), sheets.value(0)).ok);
    for (int i = 1; i < sheets.size(); ++i)
        ASSERT_TRUE(book->addSheet(sheets[i], i).ok);
    ASSERT_TRUE(book->setValues(QStringLiteral("購買データ"), QStringLiteral("A1"),
                                office::Block{{QStringLiteral("会員番号"), QStringLiteral("金額")},
                                              {QStringLiteral("00123"), 1500.0}})
                    .ok);
    if (fill) fill(*book);
    const QDir folder(dir);
    ASSERT_TRUE(book->saveAs(folder.filePath(QStringLiteral("three.xls")), office::SaveFormat::Xls).ok);
    ASSERT_TRUE(book->saveAs(folder.filePath(QStringLiteral("locked.xls")), office::SaveFormat::Xls,
                             QStringLiteral("pw"))
                    .ok);
}

}  // namespace kx::test
