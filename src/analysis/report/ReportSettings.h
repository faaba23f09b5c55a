#pragma once
// The settings of the analysis parameter record that the report reads; the
// run program copies them from the record it loaded.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace kx::report {

// One sheet of the RFM report after the cover, in workbook order.
enum class RfmSheet {
    Param,
    Group,
    CustList,
    ViewRCount,
    ViewRAmount,
    ViewFCount,
    ViewFAmount,
    ViewMCount,
    ViewMAmount
};
inline constexpr int kRfmSheetCount = 9;

// The output sheet name of each RFM sheet, in workbook order.
QString rfmSheetName(RfmSheet sheet);

struct ExtraColumn {
    QString title;  // the title of the chosen column of the customer file
    int position;   // its position in the customer file, 1..255
};

struct ReportSettings {
    // RFM: strRfmWrtP100, P200, P250, P300, P310, P400, P410, P500, P510.
    std::array<QString, kRfmSheetCount> rfmSwitches;
    QString chartLeft;                     // strRfmWrtG200
    QString chartRight;                    // strRfmWrtG300
    QString listOrder;                     // strSprDeslSrt
    std::array<QString, 6> groupSwitches;  // strRfmOutGrA0 .. E0, X0
    // Decile: strSprDeslBun, strSprDeslKit, strSprDeslGrf, strSprDecRotP(1..10).
    QString decileSheet;
    QString decileList;
    QString decileChart;
    std::array<QString, 10> decileSwitches;
    // Both: which of the three keys of the customer file are named, and the
    // extra output columns of the customer lists.
    std::array<bool, 3> keyNamed{};
    std::vector<ExtraColumn> extraColumns;
    // strSprOutBokN as the user gave it.
    QString outBook;

    bool rfmOn(RfmSheet s) const { return rfmSwitches[static_cast<std::size_t>(s)] == u"1"; }
};

}  // namespace kx::report
