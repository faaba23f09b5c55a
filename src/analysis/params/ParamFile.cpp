/*
 * Reads and writes the analysis parameter record as a text file. On writing, paramValueLines turns
 * each field into a "[name]:NNNN:value" line, and writeFile puts the comment header and a date and
 * time stamp before these lines and "[END]" after them. It checks that every line encodes in CP932
 * before it writes the whole file at once. On reading, readFile decodes the lines up to "[END]"
 * and drops comment and blank lines. applyParamLines then resets the record to its defaults and
 * passes each line to a setter looked up by its bracketed key. SP_FileIo_Syori chooses the
 * direction and fills in the default path.
 */
#include "analysis/params/ParamFile.h"

#include "analysis/params/Blanks.h"
#include "platform/app/Clock.h"
#include "platform/app/ProgramEnd.h"
#include "platform/codec/Cp932.h"
#include "platform/ui/MessageBox.h"
#include "shared/io/TextFiles.h"
#include "shared/text/VbFormat.h"

#include <QHash>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace kx {

namespace {

// The reader stops at the first line equal to this after half-width blanks are trimmed. A file
// without it is rejected as a whole.
const QString kEnd = QStringLiteral("[END]");
// Only this many lines are examined, so an "[END]" placed after them counts as missing and the
// read fails.
constexpr int kMaxReadLines = 30000;

// The comment header: part of the format, skipped by every reader.
const QStringList& headerComments() {
    // Written verbatim ahead of the stamp. Every line starts with "!" except the empty one, which
    // the reader drops as a blank line, so none of them reaches the setters.
    static const QStringList lines = {
        QStringLiteral("!******************************************************"),
        QStringLiteral(""),
        QStringLiteral("!******************************************************"),
        QStringLiteral("!strSprVerSion As String             '=='V1'"),
        QStringLiteral(
            "!strSprParmNam As String             '==パラメータ名(テンプレート名でもある）''なら新"),
        QStringLiteral("!strSprFormatS As String             '==外部データの種別 1:EXCEL 2:CSV 3:MD"),
        QStringLiteral(
            "!strSprKobSyKb As String             '=='1':お客様マスタと購買情報は同じの外部ファイル  2:別"),
        QStringLiteral("!....................................下記は添え字1:顧客情報  2:購買情"),
        QStringLiteral("!strSprGaiFnam(1 To 2) As String     '==取り込む外部ファイル"),
        QStringLiteral("!strSprSentoTt(1 To 2) As String     '=='1':１行目はタイトル行(EXCEL/CSVの場合"),
        QStringLiteral("!strSprGaiShet(1 To 2) As String     '==EXCELの場合のシート名/MDBのテーブル"),
        QStringLiteral("!strSprKtKeyD1(1 To 2) As String     '==マッチングキー"),
        QStringLiteral("!strSprKtKeyD2(1 To 2) As String     '==マッチングキー"),
        QStringLiteral("!strSprKtKeyD3(1 To 2) As String     '==マッチングキー"),
        QStringLiteral("!intSprKtKeyD1(1 To 2) As String     '==マッチングキー1(列位置"),
        QStringLiteral("!intSprKtKeyD2(1 To 2) As String     '==マッチングキー2(列位置"),
        QStringLiteral("!intSprKtKeyD3(1 To 2) As String     '==マッチングキー3(列位置"),
        QStringLiteral(
            "!....................................外部ファイルがEXCELの場合のブックに含まれるシート"),
        QStringLiteral("!intSprGaiSheS(1 To 2) As Integer    '==シート"),
        QStringLiteral("!strSprGaiSheN(1 To 2, 1 To 255) As String '==シート"),
        QStringLiteral("!..................................."),
        QStringLiteral("!strSprRetSi20 As String             '==外部データ 購買金額(または単価）の"),
        QStringLiteral("!strSprRetSi30 As String             '==外部データ "
                       "個数　単価個数に分かれていない場合はここは''の"),
        QStringLiteral("!intSprRetSi20 As String             '==外部データ 購買金額(または単価）の列(列位置"),
        QStringLiteral("!intSprRetSi30 As String             '==外部データ "
                       "個数　単価個数に分かれていない場合はここは''の列(列位置"),
        QStringLiteral("!..................................."),
        QStringLiteral("!intSprGaiRetS(1 To 2) As Integer    '==列"),
        QStringLiteral("!strSprGaiRetN(1 To 2, 1 To 255) As String '==列"),
        QStringLiteral("!....................................顧客一"),
        QStringLiteral("!intRtaM1TitSu As Integer            '==下記配列有効"),
        QStringLiteral("!strRtaM1Title(1 To 100) As String    '==お客様マスタ上のタイトル　未使用か"),
        QStringLiteral("!strRtaM1Sitei(1 To 100) As String    '==外部データ出力指定"),
        QStringLiteral("!intRtaM1Sitei(1 To 100) As String    '==外部データ出力指定列(列位置"),
        QStringLiteral("!....................................デシルパラメー"),
        QStringLiteral("!strSprDeslBun As String             '==出力有無:分析"),
        QStringLiteral("!strSprDeslGrf As String             '==分析値出力：グラフ種"),
        QStringLiteral("!strSprDeslKit As String             '==出力有無:デシル顧客一"),
        QStringLiteral("!strSprDeslSrt As String             '==顧客一覧出力順"),
        QStringLiteral("!strSprDecRotP(1 To 100) As String   "
                       "'==顧客一覧出力　'1':そのデシル値データを出力（添え字がデシル値）いまは１～10が有"),
        QStringLiteral("!....................................RFMルパラメー"),
        QStringLiteral("!strRfmRfmHizk As String             '==外部データ 購買"),
        QStringLiteral("!intRfmRfmHizk As INTEGER            '==外部データ 購買日(列位置"),
        QStringLiteral("!strRfmKijyunB As String             '==基準日 YYYYMMD"),
        QStringLiteral("!strRfmRanktiR(1 TO 5) As String     '==Rのラン"),
        QStringLiteral("!strRfmRanktiF(1 TO 5) As String     '==Fのラン"),
        QStringLiteral("!strRfmRanktiM(1 TO 5) As String     '==Mのラン"),
        QStringLiteral("!strRfmRanOptG          As String     '==画面規定値（設定するグループ"),
        QStringLiteral("!strRfmGrpAtiG(1 TO 125) As String    '==グループ"),
        QStringLiteral("!strRfmWrtP100 As String              '==1:RMF解析パラメータを出"),
        QStringLiteral("!strRfmWrtP200 As String              '==1:グループ値を出"),
        QStringLiteral("!strRfmWrtP250 As String              '==1:顧客一覧を出"),
        QStringLiteral("!strRfmWrtP300 As String              '==1:R視点人数を出"),
        QStringLiteral("!strRfmWrtP310 As String              '==1:R視点人数を金"),
        QStringLiteral("!strRfmWrtP400 As String              '==1:F視点人数を出"),
        QStringLiteral("!strRfmWrtP410 As String              '==1:F視点人数を金"),
        QStringLiteral("!strRfmWrtP500 As String              '==1:M視点人数を出"),
        QStringLiteral("!strRfmWrtP510 As String              '==1:M視点人数を金"),
        QStringLiteral("!strRfmWrtG200 As String              '==グループ値のグラフ種別"),
        QStringLiteral("!strRfmWrtG300 As String              '==グループ値のグラフ種別"),
        QStringLiteral("!strRfmOutGrA0 As String             '=='1':顧客一覧にグループAのものを出力す"),
        QStringLiteral("!strRfmOutGrB0 As String             '=='1':顧客一覧にグループBのものを出力す"),
        QStringLiteral("!strRfmOutGrC0 As String             '=='1':顧客一覧にグループCのものを出力す"),
        QStringLiteral("!strRfmOutGrD0 As String             '=='1':顧客一覧にグループDのものを出力す"),
        QStringLiteral("!strRfmOutGrE0 As String             '=='1':顧客一覧にグループEのものを出力す"),
        QStringLiteral("!strRfmOutGrX0 As String             '=='1':顧客一覧にグループXのものを出力す"),
        QStringLiteral("!..................................."),
        QStringLiteral("!strSprOutBokN As String             '==分析結果エクセルブック（フルパス"),
        QStringLiteral("!"),
    };
    return lines;
}

// The number a text begins with, as the classic Val reads it: blanks, tabs and
// line feeds are skipped anywhere, then a sign, digits, a point and an
// exponent; 0 when there is no number.
double leadingNumber(QStringView text) {
    // Keeps the ASCII characters and skips blanks, tabs and line feeds wherever they are. The
    // first non-ASCII character ends the text, so a full-width digit stops the number. For
    // example, " 1 2x" becomes "12x" and reads as 12.
    std::string s;
    for (QChar c : text) {
        if (c == QChar(' ') || c == QChar('\t') || c == QChar('\n')) continue;
        if (c.unicode() > 0x7F) break;
        s += static_cast<char>(c.unicode());
    }
    std::size_t i = 0;
    std::string num;
    // Only one sign is taken, and only at the very start: "--1" has no digits after its first sign
    // and reads as 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        num += s[i++], digits = true;
    if (i < s.size() && s[i] == '.') {
        num += s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            num += s[i++], digits = true;
    }
    // A bare sign or point such as "-" or "." has no digits and gives 0, as does an empty text.
    if (!digits) return 0;
    // A "D" exponent is read like "E". An exponent without digits is dropped and the mantissa
    // stands alone: "1.5e" gives 1.5 and "2D3" gives 2000.
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::string exp = "e";
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            exp += s[j++], expDigits = true;
        if (expDigits) num += exp;
    }
    // Any text after the number has already been left out of num, so strtod sees only the number.
    // An overflow such as "1e999" comes back as infinity and is turned into 0.
    const double v = std::strtod(num.c_str(), nullptr);
    return std::isfinite(v) ? v : 0;
}

// Rounded half to even, as the classic integer conversion does, and kept in range.
std::int64_t roundedInRange(double v, std::int64_t lo, std::int64_t hi) {
    // nearbyint follows the current rounding mode, which is round half to even by default: 2.5
    // gives 2 and 3.5 gives 4. The value is then clamped, so 70000 with an int16 range gives
    // 32767.
    const double r = std::nearbyint(v);
    if (r < static_cast<double>(lo)) return lo;
    if (r > static_cast<double>(hi)) return hi;
    return static_cast<std::int64_t>(r);
}

// A position held as digits, in the file's number form: " 7", "-2". A text
// without a number is written as 0, as the reader would take it.
QString numberForm(const QString& digits) { return vbStr(leadingNumber(digits)); }
// Widening to int64 selects vbStr's integer form, so a short value is written the way the reader
// parses it back.
QString numberForm(std::int16_t value) { return vbStr(static_cast<std::int64_t>(value)); }

// The key names are 13 characters long, so "[key]" takes columns 0 to 14, the index columns 16 to
// 19 and the value starts at 21, which are the offsets applyParamLines uses. For example,
// ("strSprGaiFnam", 2, "a") gives "[strSprGaiFnam]:0002:a".
QString lineOf(const QString& name, int index, const QString& value) {
    return QChar('[') + name + QStringLiteral("]:") + QStringLiteral("%1").arg(index, 4, 10, QChar('0')) +
           QChar(':') + value;
}

// ---- reading: one setter per key ---------------------------------------------------------------

using Setter = std::function<void(typAnalysisParam&, int index, const QString& value)>;

// The arrays are indexed from 1, so slot 0 is rejected along with anything at or past size(). A
// line with an out-of-range index is ignored silently.
template <class Array>
bool inBounds(const Array& a, int index) {
    return index >= 1 && static_cast<std::size_t>(index) < a.size();
}

// A scalar field takes the value as it stands, full-width blanks included, and ignores the line's
// index.
Setter text(QString typAnalysisParam::*field) {
    return [field](typAnalysisParam& p, int, const QString& v) { p.*field = v; };
}
template <class Array>
Setter textAt(Array typAnalysisParam::*field) {
    return [field](typAnalysisParam& p, int i, const QString& v) {
        if (inBounds(p.*field, i)) (p.*field)[i] = v;
    };
}
// Normalises a position to its bare number form: " 7x" gives "7", and a text without a number
// gives "0". trimmed() removes the blank vbStr puts before a positive number.
QString digitsOf(const QString& v) { return vbStr(leadingNumber(v)).trimmed(); }
Setter digits(QString typAnalysisParam::*field) {
    return [field](typAnalysisParam& p, int, const QString& v) { p.*field = digitsOf(v); };
}
template <class Array>
Setter digitsAt(Array typAnalysisParam::*field) {
    return [field](typAnalysisParam& p, int i, const QString& v) {
        if (inBounds(p.*field, i)) (p.*field)[i] = digitsOf(v);
    };
}
// The bounds are chosen for each key, so a value outside them is clamped rather than wrapped when
// cast to int16.
Setter integer(std::int16_t typAnalysisParam::*field, int lo, int hi) {
    return [=](typAnalysisParam& p, int, const QString& v) {
        p.*field = static_cast<std::int16_t>(roundedInRange(leadingNumber(v), lo, hi));
    };
}
// A count is kept between 0 and hi, so it never goes negative or past the capacity of the name
// arrays.
Setter count(SourceCounts typAnalysisParam::*field, int hi) {
    return [=](typAnalysisParam& p, int i, const QString& v) {
        if (inBounds(p.*field, i))
            (p.*field)[i] = static_cast<std::int16_t>(roundedInRange(leadingNumber(v), 0, hi));
    };
}
// The source number is fixed by the key ("...1" or "...2") and the line's index picks the name
// within it. The inner array's own bounds are checked.
Setter name(SourceNames typAnalysisParam::*field, int source) {
    return [=](typAnalysisParam& p, int i, const QString& v) {
        if (inBounds((p.*field)[source], i)) (p.*field)[source][i] = v;
    };
}

// The table is built on the first call and shared afterwards. Each key is stored with its
// brackets, so the first 15 characters of a value line look it up directly. Lines whose key is
// absent are skipped.
const QHash<QString, Setter>& setters() {
    using P = typAnalysisParam;
    static const QHash<QString, Setter> table = [] {
        QHash<QString, Setter> t;
        auto add = [&t](const char* key, Setter s) {
            t.insert(QChar('[') + QLatin1String(key) + QChar(']'), s);
        };
        add("strSprVerSion", text(&P::strSprVerSion));
        add("strSprParmNam", text(&P::strSprParmNam));
        add("strSprFormatS", text(&P::strSprFormatS));
        add("strSprKobSyKb", text(&P::strSprKobSyKb));
        add("strSprGaiFnam", textAt(&P::strSprGaiFnam));
        add("strSprSentoTt", textAt(&P::strSprSentoTt));
        add("strSprGaiShet", textAt(&P::strSprGaiShet));
        add("strSprKtKeyD1", textAt(&P::strSprKtKeyD1));
        add("strSprKtKeyD2", textAt(&P::strSprKtKeyD2));
        add("strSprKtKeyD3", textAt(&P::strSprKtKeyD3));
        add("intSprKtKeyD1", digitsAt(&P::intSprKtKeyD1));
        add("intSprKtKeyD2", digitsAt(&P::intSprKtKeyD2));
        add("intSprKtKeyD3", digitsAt(&P::intSprKtKeyD3));
        add("strSprRetSi20", text(&P::strSprRetSi20));
        add("strSprRetSi30", text(&P::strSprRetSi30));
        add("intSprRetSi20", digits(&P::intSprRetSi20));
        add("intSprRetSi30", digits(&P::intSprRetSi30));
        // Capped at kParamOutCols, the size the output column arrays are iterated to.
        add("intRtaM1TitSu", integer(&P::intRtaM1TitSu, 0, kParamOutCols));
        add("strRtaM1Title", textAt(&P::strRtaM1Title));
        add("strRtaM1Sitei", textAt(&P::strRtaM1Sitei));
        add("intRtaM1Sitei", digitsAt(&P::intRtaM1Sitei));
        add("intSprGaiSheS", count(&P::intSprGaiSheS, kParamNames));
        // Each name line carries only one index, so the two sources get separate keys and each key
        // binds its source here.
        add("strSprGaiShe1", name(&P::strSprGaiSheN, 1));
        add("strSprGaiShe2", name(&P::strSprGaiSheN, 2));
        add("intSprGaiRetS", count(&P::intSprGaiRetS, kParamNames));
        add("strSprGaiRet1", name(&P::strSprGaiRetN, 1));
        add("strSprGaiRet2", name(&P::strSprGaiRetN, 2));
        add("strSprDeslBun", text(&P::strSprDeslBun));
        add("strSprDeslGrf", text(&P::strSprDeslGrf));
        add("strSprDeslKit", text(&P::strSprDeslKit));
        add("strSprDeslSrt", text(&P::strSprDeslSrt));
        add("strSprDecRotP", textAt(&P::strSprDecRotP));
        add("strSprOutBokN", text(&P::strSprOutBokN));
        add("strRfmRfmHizk", text(&P::strRfmRfmHizk));
        // The full int16 range, so the only change is clamping at its ends.
        add("intRfmRfmHizk", integer(&P::intRfmRfmHizk, std::numeric_limits<std::int16_t>::min(),
                                     std::numeric_limits<std::int16_t>::max()));
        add("strRfmKijyunB", text(&P::strRfmKijyunB));
        add("strRfmRanOptG", text(&P::strRfmRanOptG));
        add("strRfmWrtP100", text(&P::strRfmWrtP100));
        add("strRfmWrtP200", text(&P::strRfmWrtP200));
        add("strRfmWrtP250", text(&P::strRfmWrtP250));
        add("strRfmWrtP300", text(&P::strRfmWrtP300));
        add("strRfmWrtP310", text(&P::strRfmWrtP310));
        add("strRfmWrtP400", text(&P::strRfmWrtP400));
        add("strRfmWrtP410", text(&P::strRfmWrtP410));
        add("strRfmWrtP500", text(&P::strRfmWrtP500));
        add("strRfmWrtP510", text(&P::strRfmWrtP510));
        add("strRfmWrtG200", text(&P::strRfmWrtG200));
        add("strRfmWrtG300", text(&P::strRfmWrtG300));
        add("strRfmOutGrA0", text(&P::strRfmOutGrA0));
        add("strRfmOutGrB0", text(&P::strRfmOutGrB0));
        add("strRfmOutGrC0", text(&P::strRfmOutGrC0));
        add("strRfmOutGrD0", text(&P::strRfmOutGrD0));
        add("strRfmOutGrE0", text(&P::strRfmOutGrE0));
        add("strRfmOutGrX0", text(&P::strRfmOutGrX0));
        add("strRfmRanktiR", textAt(&P::strRfmRanktiR));
        add("strRfmRanktiF", textAt(&P::strRfmRanktiF));
        add("strRfmRanktiM", textAt(&P::strRfmRanktiM));
        add("strRfmGrpAtiG", textAt(&P::strRfmGrpAtiG));
        return t;
    }();
    return table;
}

// The whole text is built and checked in memory first, so a line that cannot be encoded stops the
// write before the file is touched.
void writeFile(QString& path, QString& result, const typAnalysisParam& p) {
    QStringList lines = headerComments();
    lines << QStringLiteral("[作成日時]");
    lines << QStringLiteral("DATE:") + vbFormatDate(app::now(), QStringLiteral("yyyymmdd"));
    lines << QStringLiteral("TIME:") + vbFormatDate(app::now(), QStringLiteral("hhnnss"));
    // The dotted separator starts with "!", so readers skip it like the header.
    lines << QStringLiteral("!") + QString(80, QChar('.'));
    lines << paramValueLines(p);
    lines << kEnd;
    // A character the code page cannot hold would come back as "?", so a path
    // or a title would silently change: nothing is written instead.
    for (const QString& line : lines) {
        if (!codec::cp932::encode(line)) {
            // mid(21) shows a value line from its value column onward, which names the offending
            // path or title.
            ui::showMessage(
                QStringLiteral("パラメータファイルに保存できない文字が含まれています: ") + line.mid(21),
                ui::Buttons::Ok, ui::Icon::Exclamation);
            result = QStringLiteral("NG");
            return;
        }
    }
    // The lines are encoded to CP932 here. A failure reports the path and sets "NG".
    if (!io::writeWholeFile(path, io::cp932Lines(lines))) {
        ui::showMessage(QStringLiteral("パラメータファイルに書き込めません: ") + path, ui::Buttons::Ok,
                        ui::Icon::Exclamation);
        result = QStringLiteral("NG");
        return;
    }
    result = QStringLiteral("OK");
}

// The record is changed only after the read succeeds and "[END]" is found. Every early return
// leaves p as it was.
void readFile(QString& path, QString& result, typAnalysisParam& p) {
    QString error;
    const auto data = io::readWholeFile(path, &error);
    if (!data) {
        ui::showMessage(QStringLiteral("パラメータファイルを読み込めません: ") + path, ui::Buttons::Ok,
                        ui::Icon::Exclamation);
        result = QStringLiteral("NG");
        return;
    }
    const auto raw = io::splitLines(*data, io::LineRule::Param);
    QStringList buffer;
    bool ended = false;
    const std::size_t limit = std::min<std::size_t>(raw.size(), kMaxReadLines);
    for (std::size_t n = 0; n < limit; ++n) {
        // Bytes that are not valid CP932 are replaced in the decoded text rather than failing the
        // read.
        const QString line = codec::cp932::decodeLossy(raw[n]);
        const QString trimmed = trimHalfWidthBlanks(line);
        // Trimming lets "  [END] " end the file as well. Nothing after it is read.
        if (trimmed == kEnd) {
            ended = true;
            break;
        }
        // The comment test looks at the line as it stands: " !x" is a value line.
        if (!line.startsWith(QChar('!')) && !trimmed.isEmpty()) buffer << trimmed;
    }
    if (!ended) {
        ui::showMessage(QStringLiteral("パラメータファイルの終わりを示す[END]がありません"), ui::Buttons::Ok);
        result = QStringLiteral("NG");
        return;
    }
    // The buffer holds trimmed value lines only, in file order, which is the form applyParamLines
    // expects.
    applyParamLines(buffer, p);
    result = QStringLiteral("OK");
}

}  // namespace

// The order here is the file's fixed layout. The source, rank and group arrays are written in
// full. Empty slots of the title, output, sheet, column and decile arrays are skipped, and on
// reading the defaults from SP_Param_Init stand in for them.
QStringList paramValueLines(const typAnalysisParam& p) {
    QStringList out;
    auto put = [&out](const char* key, int index, const QString& value) {
        out << lineOf(QLatin1String(key), index, value);
    };
    put("strSprVerSion", 0, p.strSprVerSion);
    put("strSprParmNam", 0, p.strSprParmNam);
    put("strSprFormatS", 0, p.strSprFormatS);
    put("strSprKobSyKb", 0, p.strSprKobSyKb);
    for (int i = 1; i <= kParamSources; ++i) {
        put("strSprGaiFnam", i, p.strSprGaiFnam[i]);
        put("strSprSentoTt", i, p.strSprSentoTt[i]);
        put("strSprGaiShet", i, p.strSprGaiShet[i]);
        put("strSprKtKeyD1", i, p.strSprKtKeyD1[i]);
        put("strSprKtKeyD2", i, p.strSprKtKeyD2[i]);
        put("strSprKtKeyD3", i, p.strSprKtKeyD3[i]);
        // Positions go through numberForm, so a text without a number is written as 0, which is
        // what the reader would make of it anyway.
        put("intSprKtKeyD1", i, numberForm(p.intSprKtKeyD1[i]));
        put("intSprKtKeyD2", i, numberForm(p.intSprKtKeyD2[i]));
        put("intSprKtKeyD3", i, numberForm(p.intSprKtKeyD3[i]));
    }
    put("strSprRetSi20", 0, p.strSprRetSi20);
    put("strSprRetSi30", 0, p.strSprRetSi30);
    put("intSprRetSi20", 0, numberForm(p.intSprRetSi20));
    put("intSprRetSi30", 0, numberForm(p.intSprRetSi30));
    put("intRtaM1TitSu", 0, numberForm(p.intRtaM1TitSu));
    for (int i = 1; i <= kParamOutCols; ++i) {
        // An output position is written only alongside a non-empty strRtaM1Sitei, so an unused
        // slot leaves no stray position line.
        if (!p.strRtaM1Title[i].isEmpty()) put("strRtaM1Title", i, p.strRtaM1Title[i]);
        if (!p.strRtaM1Sitei[i].isEmpty()) {
            put("strRtaM1Sitei", i, p.strRtaM1Sitei[i]);
            put("intRtaM1Sitei", i, numberForm(p.intRtaM1Sitei[i]));
        }
    }
    for (int i = 1; i <= kParamSources; ++i)
        put("intSprGaiSheS", i, numberForm(p.intSprGaiSheS[i]));
    // Names of the two sources are interleaved under each index j. Their different keys keep them
    // apart on reading.
    for (int j = 1; j <= kParamNames; ++j) {
        if (!p.strSprGaiSheN[1][j].isEmpty()) put("strSprGaiShe1", j, p.strSprGaiSheN[1][j]);
        if (!p.strSprGaiSheN[2][j].isEmpty()) put("strSprGaiShe2", j, p.strSprGaiSheN[2][j]);
    }
    for (int i = 1; i <= kParamSources; ++i)
        put("intSprGaiRetS", i, numberForm(p.intSprGaiRetS[i]));
    for (int j = 1; j <= kParamNames; ++j) {
        if (!p.strSprGaiRetN[1][j].isEmpty()) put("strSprGaiRet1", j, p.strSprGaiRetN[1][j]);
        if (!p.strSprGaiRetN[2][j].isEmpty()) put("strSprGaiRet2", j, p.strSprGaiRetN[2][j]);
    }
    put("strSprDeslBun", 0, p.strSprDeslBun);
    put("strSprDeslGrf", 0, p.strSprDeslGrf);
    put("strSprDeslKit", 0, p.strSprDeslKit);
    put("strSprDeslSrt", 0, p.strSprDeslSrt);
    for (int i = 1; i <= kParamDeciles; ++i)
        if (!p.strSprDecRotP[i].isEmpty()) put("strSprDecRotP", i, p.strSprDecRotP[i]);
    put("strSprOutBokN", 0, p.strSprOutBokN);
    put("strRfmRfmHizk", 0, p.strRfmRfmHizk);
    put("intRfmRfmHizk", 0, numberForm(p.intRfmRfmHizk));
    put("strRfmKijyunB", 0, p.strRfmKijyunB);
    put("strRfmRanOptG", 0, p.strRfmRanOptG);
    put("strRfmWrtP100", 0, p.strRfmWrtP100);
    put("strRfmWrtP200", 0, p.strRfmWrtP200);
    put("strRfmWrtP250", 0, p.strRfmWrtP250);
    put("strRfmWrtP300", 0, p.strRfmWrtP300);
    put("strRfmWrtP310", 0, p.strRfmWrtP310);
    put("strRfmWrtP400", 0, p.strRfmWrtP400);
    put("strRfmWrtP410", 0, p.strRfmWrtP410);
    put("strRfmWrtP500", 0, p.strRfmWrtP500);
    put("strRfmWrtP510", 0, p.strRfmWrtP510);
    put("strRfmWrtG200", 0, p.strRfmWrtG200);
    put("strRfmWrtG300", 0, p.strRfmWrtG300);
    put("strRfmOutGrA0", 0, p.strRfmOutGrA0);
    put("strRfmOutGrB0", 0, p.strRfmOutGrB0);
    put("strRfmOutGrC0", 0, p.strRfmOutGrC0);
    put("strRfmOutGrD0", 0, p.strRfmOutGrD0);
    put("strRfmOutGrE0", 0, p.strRfmOutGrE0);
    put("strRfmOutGrX0", 0, p.strRfmOutGrX0);
    for (int i = 1; i <= kParamRanks; ++i) {
        put("strRfmRanktiR", i, p.strRfmRanktiR[i]);
        put("strRfmRanktiF", i, p.strRfmRanktiF[i]);
        put("strRfmRanktiM", i, p.strRfmRanktiM[i]);
    }
    for (int i = 1; i <= kParamGroupCells; ++i)
        put("strRfmGrpAtiG", i, p.strRfmGrpAtiG[i]);
    return out;
}

// The defaults are reset first, so keys missing from the lines keep their defaults and no values
// from an earlier record survive. If a key and index appear twice, the later line wins.
void applyParamLines(const QStringList& lines, typAnalysisParam& p) {
    SP_Param_Init(p);
    const auto& table = setters();
    for (const QString& line : lines) {
        // The first 15 characters hold the bracketed key. A line that is shorter or unknown finds
        // nothing and is skipped.
        const auto it = table.constFind(line.left(15));
        if (it == table.constEnd()) continue;
        // Columns 16 to 19 hold the index: "0007" gives 7. The clamp keeps any text within int,
        // and a missing index reads as 0, which the array setters reject. Scalar setters ignore
        // the index.
        const auto index = roundedInRange(leadingNumber(QStringView(line).mid(16, 4)), -1, 100000);
        (*it)(p, static_cast<int>(index), line.mid(21));
    }
}

// paramDataFolder ends with "/", so the name is simply appended.
QString paramFilePath() { return paramDataFolder() + QStringLiteral("RKAV000.RKA"); }

void SP_FileIo_Syori(const QString& strFcd, QString& path, QString& result, typAnalysisParam& p) {
    const bool write = strFcd == QLatin1String("WRT");
    // Only "WRT" and "RED" are accepted.
    if (!write && strFcd != QLatin1String("RED")) {
        ui::showMessage(QStringLiteral("SP_FileIo_Syori の strFcd が不正 (") + strFcd + QChar(')'),
                        ui::Buttons::Ok);
        app::endProgram(1);
    }
    // The path is replaced in place, so the caller learns which file was used.
    if (path.isEmpty()) path = paramFilePath();
    if (write)
        writeFile(path, result, p);
    else
        readFile(path, result, p);
}

}  // namespace kx
