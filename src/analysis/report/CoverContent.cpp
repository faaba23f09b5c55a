/*
 * Builds the cover sheet's content: a title block, then one link for each RFM sheet the settings
 * turn on, in enum order.
 */
#include "analysis/report/CoverContent.h"

namespace kx::report {

QString rfmSheetName(RfmSheet sheet) {
    // Indexed by the RfmSheet value, so this order must match the enum's order.
    static const char16_t* const names[kRfmSheetCount] = {
        u"RFM解析パラメータ", u"グループ値", u"ＲＦＭ顧客一覧", u"Ｒ視点人数", u"Ｒ視点金額",
        u"Ｆ視点人数",        u"Ｆ視点金額", u"Ｍ視点人数",     u"Ｍ視点金額"};
    return QString::fromUtf16(names[static_cast<int>(sheet)]);
}

SheetContent coverContent(const ReportSettings& settings) {
    SheetContent c;
    c.blocks.push_back(
        {{0, 1}, {{QStringLiteral("RFM分析")}, {QStringLiteral("シート一覧(クリックでジャンプ）")}}});
    int row = 2;
    for (int i = 0; i < kRfmSheetCount; ++i) {
        const auto sheet = static_cast<RfmSheet>(i);
        // Only enabled sheets take a row, so the links stay contiguous: with three sheets on, they
        // fill rows 2, 3 and 4, and the font range covers rows 2 to 4 of column 1.
        if (!settings.rfmOn(sheet)) continue;
        const QString name = rfmSheetName(sheet);
        // Each link jumps to cell B1 of the sheet it names and shows that sheet's name as its
        // text.
        c.links.push_back({cellName(row, 1), name, QStringLiteral("B1"), name});
        ++row;
    }
    if (row > 2) c.fontSizeRange = rangeName(2, 1, row - 1, 1);
    c.autofit = true;
    return c;
}

}  // namespace kx::report
