/*
 * Converts between the record's one-character text fields and DecileChoices. Reading compares each
 * field with exact texts, so anything else keeps the struct's default. Storing writes every owned
 * field again.
 */
#include "analysis/steps/rkadout/DecileChoices.h"

namespace kx::rkadout {
namespace {

const QString kOne = QStringLiteral("1");

}  // namespace

DecileChoices choicesFromRecord(const typAnalysisParam& p) {
    DecileChoices c;
    c.values = p.strSprDeslBun == kOne;
    for (int kind = 1; kind <= kChartKinds; ++kind)
        if (p.strSprDeslGrf == QString::number(kind)) c.chart = kind;
    c.list = p.strSprDeslKit == kOne;
    c.byMember = p.strSprDeslSrt == kOne;
    // Record entries 1..10 map to array slots 0..9.
    for (std::size_t i = 1; i <= kShownDeciles; ++i)
        c.deciles[i - 1] = p.strSprDecRotP[i] == kOne;
    return c;
}

void storeChoices(const DecileChoices& c, typAnalysisParam& p) {
    const QString zero = QStringLiteral("0");
    p.strSprDeslBun = c.values ? kOne : zero;
    p.strSprDeslGrf = QString::number(c.chart);
    p.strSprDeslKit = c.list ? kOne : zero;
    // Decile order is written as "2", not "0"; reading back gives false for it as for any text
    // other than "1".
    p.strSprDeslSrt = c.byMember ? kOne : QStringLiteral("2");
    for (std::size_t i = 1; i <= kShownDeciles; ++i)
        p.strSprDecRotP[i] = c.deciles[i - 1] ? kOne : zero;
}

}  // namespace kx::rkadout
