#pragma once
// The names of the sample files beside the programs: the two workbooks of
// customers and purchases and the sample parameters of each analysis kind.

#include <QString>

namespace kx::params {

inline const QString kSampleCustomers = QStringLiteral("サンプル_顧客情報");
inline const QString kSamplePurchases = QStringLiteral("サンプル_購買情報");

// "サンプルパラメータ1.EXL" for the decile kind "1", else "サンプルパラメータ2.EXL".
inline QString sampleParamFileName(const QString& kind) {
    return kind == QStringLiteral("1") ? QStringLiteral("サンプルパラメータ1.EXL")
                                       : QStringLiteral("サンプルパラメータ2.EXL");
}

}  // namespace kx::params
