#pragma once
// The analysis parameter record: every setting of one analysis. It crosses
// programs only as the text file RKAV000.RKA (see ParamFile.h): each program
// reads it whole, changes the fields of its own step and writes it back whole.
//
// Arrays keep the classic 1-based indexes: element 0 is never used, so
// strSprGaiFnam[1] is the customer source and strSprGaiFnam[2] the purchase
// source. The two name arrays are indexed [source][j], j = 1 .. 255.
// Fields named int... that are QString hold a column position as decimal digits.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace kx {

inline constexpr int kParamSources = 2;    // 1 customer information, 2 purchase information
inline constexpr int kParamNames = 255;    // sheet names and column titles per source
inline constexpr int kParamOutCols = 100;  // extra output columns of the customer list
inline constexpr int kParamDeciles = 100;
inline constexpr int kParamRanks = 5;
inline constexpr int kParamGroupCells = 125;

template <int N>
using VbStrings = std::array<QString, N + 1>;  // 1 .. N
using SourceStrings = VbStrings<kParamSources>;
using SourceNames = std::array<VbStrings<kParamNames>, kParamSources + 1>;  // [1..2][1..255]
using SourceCounts = std::array<std::int16_t, kParamSources + 1>;

struct typAnalysisParam {
    QString strSprVerSion;
    QString strSprParmNam;
    QString strSprFormatS;  // "1" workbook, "2" CSV, "3" database
    QString strSprKobSyKb;  // "1" one source file, "2" two
    SourceStrings strSprGaiFnam;
    SourceStrings strSprSentoTt;  // "1": the first row is the title row
    SourceStrings strSprGaiShet;
    SourceStrings strSprKtKeyD1;
    SourceStrings strSprKtKeyD2;
    SourceStrings strSprKtKeyD3;
    SourceStrings intSprKtKeyD1;
    SourceStrings intSprKtKeyD2;
    SourceStrings intSprKtKeyD3;
    SourceCounts intSprGaiSheS{};
    SourceNames strSprGaiSheN;
    QString strSprRetSi20;
    QString strSprRetSi30;
    QString intSprRetSi20;
    QString intSprRetSi30;
    SourceCounts intSprGaiRetS{};
    SourceNames strSprGaiRetN;
    std::int16_t intRtaM1TitSu = 0;
    VbStrings<kParamOutCols> strRtaM1Title;
    VbStrings<kParamOutCols> strRtaM1Sitei;
    VbStrings<kParamOutCols> intRtaM1Sitei;
    QString strSprDeslBun;
    QString strSprDeslGrf;
    QString strSprDeslKit;
    QString strSprDeslSrt;
    VbStrings<kParamDeciles> strSprDecRotP;
    QString strRfmRfmHizk;
    std::int16_t intRfmRfmHizk = 0;
    QString strRfmKijyunB;
    VbStrings<kParamRanks> strRfmRanktiR;
    VbStrings<kParamRanks> strRfmRanktiF;
    VbStrings<kParamRanks> strRfmRanktiM;
    QString strRfmRanOptG;
    VbStrings<kParamGroupCells> strRfmGrpAtiG;
    QString strRfmWrtP100;
    QString strRfmWrtP200;
    QString strRfmWrtP250;
    QString strRfmWrtP300;
    QString strRfmWrtP310;
    QString strRfmWrtP400;
    QString strRfmWrtP410;
    QString strRfmWrtP500;
    QString strRfmWrtP510;
    QString strRfmWrtG200;
    QString strRfmWrtG300;
    QString strRfmOutGrA0;
    QString strRfmOutGrB0;
    QString strRfmOutGrC0;
    QString strRfmOutGrD0;
    QString strRfmOutGrE0;
    QString strRfmOutGrX0;
    QString strSprOutBokN;

    bool operator==(const typAnalysisParam&) const = default;
};

// The record of the running program. It starts with the SP_Param_Init values,
// so a record that was never read can still be written.
typAnalysisParam& analysisParam();

// The two work CSV files, [1] customer data (or the only data), [2] purchase data.
SourceStrings& strWrkFile();

// Sets the defaults. The one-or-two-files choice and the sheet and column
// lists are kept: they describe the source files, which new settings reuse.
void SP_Param_Init(typAnalysisParam& p);
inline void SP_Param_Init() { SP_Param_Init(analysisParam()); }

// The position 1 .. intSprGaiRetS(side) of title among the column titles of
// source side in the record (exact comparison), or 0.
int SP_Column_Index(const typAnalysisParam& p, int side, const QString& title);

// True when the result book named as typed (strSprOutBokN) would replace one
// of the files: the book is never saved over what the analysis reads.
bool resultReplacesAny(const QString& outBook, const QStringList& files);
inline const QString kResultIsSourceMessage =
    QStringLiteral("外部データのファイルと同じファイル名は指定できません");

}  // namespace kx
