#pragma once
// The sample data of the wizard's trial: the members of a small mail-order
// shop for tea and Japanese sweets and three years of their purchases, made
// up from our own lists with a fixed seed, so every build gives the same
// files. The columns of the two sheets are defined once here: the books are
// written from them and the sample parameters take their positions from them.

#include "analysis/params/AnalysisParam.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace kx::samples {

inline const QString kCustomerSheet = QStringLiteral("顧客情報");
inline const QString kNoteSheet = QStringLiteral("説明");
inline const QString kPurchaseSheet = QStringLiteral("購買情報");

// Column titles in sheet order; positions are 1-based indexes into these.
const QStringList& customerColumns();
const QStringList& purchaseColumns();
int customerColumn(const QString& title);
int purchaseColumn(const QString& title);

inline const QDate kFirstPurchase{2021, 4, 1};
inline const QDate kLastPurchase{2024, 3, 31};

// A cell: text, a number, or a date.
using Cell = std::variant<QString, double, QDate>;
using SheetRows = std::vector<std::vector<Cell>>;  // without the title row

struct SampleBooks {
    SheetRows customers;
    SheetRows purchases;
    QStringList notes;  // the lines of the note sheet
};

SampleBooks makeSampleBooks();

// The sample parameters: "1" decile, "2" RFM.
typAnalysisParam sampleParams(const QString& kind);

}  // namespace kx::samples
