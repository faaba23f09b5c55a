#pragma once
// The warnings the report shows after an import, each as its two lines (the
// amount warning as one).

#include <QString>

namespace kx::scoring {

inline const QString kKeyMissWarning1 =
    QStringLiteral("購買情報に顧客情報と結びつくキーのデータがないものがありました");
inline const QString kKeyMissWarning2 = QStringLiteral("キーの指定が間違っている可能性があります。");
inline const QString kBadDateWarning1 =
    QStringLiteral("購買日の指定フィールドに日付ではないデータがありました");
inline const QString kBadDateWarning2 = QStringLiteral("2000/01/01 として計算しています。");
inline const QString kBadAmountWarning = QStringLiteral("金額が大きすぎるため０として扱ったデータがあります");
inline const QString kLineCutWarning1 = QStringLiteral("300000行を超える外部データがありました");
inline const QString kLineCutWarning2 = QStringLiteral("300000行を超えた分のデータは集計していません。");

}  // namespace kx::scoring
