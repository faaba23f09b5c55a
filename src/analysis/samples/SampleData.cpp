/*
 * Makes the sample members, their purchases and the two sample parameter records from one seeded
 * Dice, so the same sequence of draws gives the same rows on every run. makeSampleBooks first
 * gives each member a buying habit and shuffles the habits. For each member it then draws the
 * customer row and the purchases that member's habit calls for, and at the end it sorts the
 * purchases by date and member and numbers them. sampleParams fills an analysis parameter record
 * for either kind, taking every column position from the same column lists the books are written
 * from. Any change to the number or order of draws changes every row made after it.
 */
#include "analysis/samples/SampleData.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kx::samples {
namespace {

// splitmix64: our own generator, so the data do not change with the
// standard library's distributions.
class Dice {
public:
    // The whole state is one 64-bit counter. Each next() advances it by a fixed step and mixes the
    // result, so the seed fixes the entire sequence.
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return n <= 1 ? 0 : int(next() % std::uint64_t(n)); }
    // Inclusive at both ends: between(1, 5) is 1 + below(5), which gives 1 to 5.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // true with a chance of percent in 100
    bool chance(int percent) { return below(100) < percent; }
    // Inclusive of both dates, because below draws from daysTo + 1 days. When b is not after a,
    // the count is at most 1 and a itself is returned.
    QDate dateBetween(const QDate& a, const QDate& b) { return a.addDays(below(int(a.daysTo(b)) + 1)); }

private:
    std::uint64_t state_;
};

// A spelling and its reading. The name and reading columns are built from the same pair, so they
// match for every member.
struct Named {
    const char* kanji;
    const char* kana;
};

constexpr Named kFamilies[] = {
    {"佐藤", "サトウ"},   {"鈴木", "スズキ"},   {"高橋", "タカハシ"}, {"田中", "タナカ"},
    {"伊藤", "イトウ"},   {"渡辺", "ワタナベ"}, {"山本", "ヤマモト"}, {"中村", "ナカムラ"},
    {"小林", "コバヤシ"}, {"加藤", "カトウ"},   {"吉田", "ヨシダ"},   {"山田", "ヤマダ"},
    {"佐々木", "ササキ"}, {"山口", "ヤマグチ"}, {"松本", "マツモト"}, {"井上", "イノウエ"},
    {"木村", "キムラ"},   {"林", "ハヤシ"},     {"斎藤", "サイトウ"}, {"清水", "シミズ"},
    {"山崎", "ヤマザキ"}, {"森", "モリ"},       {"池田", "イケダ"},   {"橋本", "ハシモト"},
    {"阿部", "アベ"},     {"石川", "イシカワ"}, {"前田", "マエダ"},   {"藤田", "フジタ"},
    {"岡田", "オカダ"},   {"後藤", "ゴトウ"},
};
constexpr Named kMen[] = {
    {"翔", "ショウ"}, {"大輔", "ダイスケ"}, {"健一", "ケンイチ"}, {"誠", "マコト"},   {"隆", "タカシ"},
    {"浩", "ヒロシ"}, {"拓也", "タクヤ"},   {"和也", "カズヤ"},   {"直樹", "ナオキ"}, {"修", "オサム"},
    {"茂", "シゲル"}, {"博之", "ヒロユキ"}, {"亮", "リョウ"},     {"健太", "ケンタ"}, {"剛", "ツヨシ"},
};
constexpr Named kWomen[] = {
    {"陽子", "ヨウコ"},   {"恵子", "ケイコ"}, {"美穂", "ミホ"},     {"由美", "ユミ"}, {"智子", "トモコ"},
    {"真由美", "マユミ"}, {"明美", "アケミ"}, {"久美子", "クミコ"}, {"彩", "アヤ"},   {"美咲", "ミサキ"},
    {"裕子", "ユウコ"},   {"直美", "ナオミ"}, {"幸子", "サチコ"},   {"愛", "アイ"},   {"千尋", "チヒロ"},
};

// postal is written zero-padded to three digits, so 60 becomes 060.
struct Town {
    const char* prefecture;
    const char* town;
    int postal;  // the first three digits of the town's postal codes
};
constexpr Town kTowns[] = {
    {"北海道", "札幌市中央区大通西", 60},    {"宮城県", "仙台市青葉区一番町", 980},
    {"東京都", "世田谷区桜新町", 154},       {"東京都", "杉並区阿佐谷北", 166},
    {"東京都", "練馬区石神井町", 177},       {"神奈川県", "横浜市港北区日吉本町", 223},
    {"神奈川県", "川崎市中原区小杉町", 211}, {"埼玉県", "さいたま市浦和区高砂", 330},
    {"千葉県", "船橋市本町", 273},           {"静岡県", "静岡市葵区呉服町", 420},
    {"愛知県", "名古屋市千種区今池", 464},   {"京都府", "京都市左京区下鴨本町", 606},
    {"大阪府", "大阪市天王寺区上本町", 543}, {"兵庫県", "神戸市灘区六甲台町", 657},
    {"広島県", "広島市中区紙屋町", 730},     {"福岡県", "福岡市中央区天神", 810},
};

// premium marks the items that a member's premiumShare draws from. price multiplies the quantity
// to give a purchase's amount.
struct Product {
    const char* code;
    const char* name;
    int price;
    bool premium;
};
constexpr Product kProducts[] = {
    {"T001", "煎茶「若葉」100g", 1080, false},
    {"T002", "深蒸し茶 100g", 1296, false},
    {"T003", "玉露「白露」50g", 2160, true},
    {"T004", "ほうじ茶 200g", 864, false},
    {"T005", "玄米茶 200g", 756, false},
    {"T006", "抹茶「雲海」30g", 2700, true},
    {"T007", "和紅茶 50g", 1188, false},
    {"T008", "季節の茶詰合せ", 4320, true},
    {"S001", "本練り羊羹 1本", 1620, false},
    {"S002", "栗きんとん 6個入", 2376, false},
    {"S003", "最中詰合せ 10個入", 2160, false},
    {"S004", "どら焼き 5個入", 1350, false},
    {"S005", "季節の上生菓子 6個入", 3240, true},
    {"S006", "干菓子詰合せ", 1944, false},
    {"G001", "贈答用 茶と菓子の詰合せ", 5400, true},
    {"G002", "特撰 玉露と羊羹の詰合せ", 8640, true},
};

// Uniform pick from a built-in array. N comes from the array type, so the lists can grow without a
// count to update.
template <typename T, std::size_t N>
const T& pickFrom(Dice& d, const T (&list)[N]) {
    return list[d.below(int(N))];
}

// How a member buys.
enum class Habit { Heavy, Regular, Occasional, Once, Lapsed, Never };

// premiumShare is the percent chance that each purchase is a premium item. maxQuantity is the
// upper bound of the quantity, which is drawn from 1.
struct Buying {
    Habit habit;
    int premiumShare;  // percent of purchases from the premium items
    int maxQuantity;
};

// product indexes kProducts, and member is the 1-based member number.
struct Purchase {
    QDate date;
    int member;
    int product;
    int quantity;
};

// First decides premium or not by premiumShare, then draws products until one with that flag comes
// up. This ends because kProducts holds items of both kinds. index is set to the chosen item for
// the purchase record.
const Product& productFor(Dice& d, const Buying& b, int& index) {
    const bool premium = d.chance(b.premiumShare);
    for (;;) {
        index = d.below(int(std::size(kProducts)));
        if (kProducts[index].premium == premium) return kProducts[index];
    }
}

// Zero-padded member number: 1 gives 000001.
QString sixDigits(int n) { return QStringLiteral("%1").arg(n, 6, 10, QChar('0')); }

}  // namespace

// Function-local static, built once on the first call. Positions elsewhere are indexes into this
// list plus 1.
const QStringList& customerColumns() {
    static const QStringList c = {
        QStringLiteral("会員番号"), QStringLiteral("氏名"),     QStringLiteral("フリガナ"),
        QStringLiteral("性別"),     QStringLiteral("生年月日"), QStringLiteral("郵便番号"),
        QStringLiteral("都道府県"), QStringLiteral("住所"),     QStringLiteral("入会日"),
    };
    return c;
}

const QStringList& purchaseColumns() {
    static const QStringList c = {
        QStringLiteral("受注番号"),   QStringLiteral("会員番号"), QStringLiteral("購入日"),
        QStringLiteral("商品コード"), QStringLiteral("商品名"),   QStringLiteral("単価"),
        QStringLiteral("数量"),       QStringLiteral("金額"),
    };
    return c;
}

// 1-based position of a title; a title not in the list gives 0.
int customerColumn(const QString& title) { return int(customerColumns().indexOf(title)) + 1; }

int purchaseColumn(const QString& title) { return int(purchaseColumns().indexOf(title)) + 1; }

SampleBooks makeSampleBooks() {
    // The fixed seed. Every draw below comes from this one Dice in program order.
    Dice d(20240331);
    SampleBooks books;

    // Who buys how: a few heavy buyers, regulars, occasional and one-time
    // buyers, members who stopped, and a handful who never bought.
    std::vector<Buying> buying;
    // Default habit values are a 20 percent premium share and up to 2 items per purchase. Heavy
    // buyers get 70 and 5; regulars get a share of 0 to 80 in steps of 10 and a maximum of 2, 3,
    // 4, 6 or 8.
    const auto add = [&](Habit h, int count) {
        for (int i = 0; i < count; ++i) {
            Buying b{h, 20, 2};
            if (h == Habit::Heavy) b = {h, 70, 5};
            if (h == Habit::Regular) b = {h, d.between(0, 8) * 10, std::array{2, 3, 4, 6, 8}[d.below(5)]};
            buying.push_back(b);
        }
    };
    // 424 members in all: 6 heavy, 110 regular, 150 occasional, 110 once, 40 lapsed and 8 never.
    add(Habit::Heavy, 6);
    add(Habit::Regular, 110);
    add(Habit::Occasional, 150);
    add(Habit::Once, 110);
    add(Habit::Lapsed, 40);
    add(Habit::Never, 8);
    // Members in the order they joined, whatever their habit.
    for (std::size_t i = buying.size(); i > 1; --i)
        std::swap(buying[i - 1], buying[std::size_t(d.below(int(i)))]);

    std::vector<Purchase> purchases;
    // Member m+1 gets the habit at position m after the shuffle. The shuffle swaps each slot from
    // the end with a random slot at or before it, so member numbers do not follow the habit
    // groups.
    const int members = int(buying.size());
    for (int m = 0; m < members; ++m) {
        const Buying& b = buying[std::size_t(m)];
        // 40 percent are men, and the list of given names follows the drawn sex.
        const bool man = d.chance(40);
        const Named& family = pickFrom(d, kFamilies);
        const Named& given = man ? pickFrom(d, kMen) : pickFrom(d, kWomen);
        const Town& town = pickFrom(d, kTowns);
        const QDate joined = d.dateBetween(QDate(2018, 1, 10), QDate(2021, 3, 31));
        // The braced list is evaluated left to right, so its draws happen in column order and the
        // sequence stays fixed. A postal prefix of 60 and a draw of 123 give 060-0123.
        books.customers.push_back({
            sixDigits(m + 1),
            QString::fromUtf8(family.kanji) + QStringLiteral("　") + QString::fromUtf8(given.kanji),
            QString::fromUtf8(family.kana) + QStringLiteral("　") + QString::fromUtf8(given.kana),
            man ? QStringLiteral("男") : QStringLiteral("女"),
            d.dateBetween(QDate(1945, 1, 1), QDate(2000, 12, 31)),
            QStringLiteral("%1-%2")
                .arg(town.postal, 3, 10, QChar('0'))
                .arg(d.below(10000), 4, 10, QChar('0')),
            QString::fromUtf8(town.prefecture),
            QString::fromUtf8(town.town) +
                QStringLiteral("%1-%2-%3").arg(d.between(1, 5)).arg(d.between(1, 30)).arg(d.between(1, 20)),
            joined,
        });

        int count = 0;
        // first stays at kFirstPurchase for every habit; only last, the newest purchase date,
        // depends on the habit.
        QDate first = kFirstPurchase, last = kLastPurchase;
        switch (b.habit) {
            // Heavy and regular members buy until near the end of the period: their last purchase
            // is at most 19 and 74 days before kLastPurchase respectively.
            case Habit::Heavy:
                count = d.between(55, 80);
                last = kLastPurchase.addDays(-d.below(20));
                break;
            case Habit::Regular:
                count = d.between(10, 39);
                last = kLastPurchase.addDays(-d.below(75));
                break;
            case Habit::Occasional:
                count = d.between(2, 8);
                last = d.dateBetween(kFirstPurchase.addDays(60), kLastPurchase);
                break;
            case Habit::Once:
                count = 1;
                last = d.dateBetween(kFirstPurchase, kLastPurchase);
                break;
            // Lapsed members stop by a fixed cutoff before kLastPurchase.
            case Habit::Lapsed:
                count = d.between(2, 9);
                last = d.dateBetween(kFirstPurchase.addDays(30), QDate(2022, 9, 30));
                break;
            case Habit::Never: break;
        }
        // Never members keep their customer row but get no purchases.
        if (count == 0) continue;
        std::int64_t total = 0;
        // Each purchase adds price times quantity to total in 64 bits.
        const auto buy = [&](const QDate& when) {
            int index = 0;
            const Product& p = productFor(d, b, index);
            const int quantity = d.between(1, b.maxQuantity);
            purchases.push_back({when, m + 1, index, quantity});
            total += std::int64_t(p.price) * quantity;
        };
        // The first purchase is dated exactly last, so last is the member's newest purchase date.
        // The other count - 1 purchases fall anywhere from first to last.
        buy(last);
        for (int i = 1; i < count; ++i)
            buy(d.dateBetween(first, last));
        // The heaviest buyers pass a million yen.
        while (b.habit == Habit::Heavy && total <= 1000000)
            buy(d.dateBetween(first, last));
    }

    // The sort is stable, so purchases of one member on one date keep the order they were drawn
    // in.
    std::stable_sort(purchases.begin(), purchases.end(), [](const Purchase& a, const Purchase& b) {
        return a.date != b.date ? a.date < b.date : a.member < b.member;
    });
    // Order numbers count up in sorted order, starting at 210001.
    int order = 0;
    for (const Purchase& p : purchases) {
        const Product& product = kProducts[p.product];
        // The amount cell is price times quantity in 64 bits, the same product the total used.
        books.purchases.push_back({
            QStringLiteral("%1").arg(++order + 210000),
            sixDigits(p.member),
            p.date,
            QString::fromLatin1(product.code),
            QString::fromUtf8(product.name),
            double(product.price),
            double(p.quantity),
            double(std::int64_t(product.price) * p.quantity),
        });
    }

    // Lines of the note sheet, one per row.
    books.notes = {
        QStringLiteral("この見本について"),
        QStringLiteral("お茶と和菓子の通信販売を営む小さなお店の会員と購買の見本データです。"),
        QStringLiteral(
            "「顧客情報」シートに会員の一覧があり、会員番号で「サンプル_購買情報」の購買と結び付きます。"),
        QStringLiteral("氏名・住所などはすべて架空のもので、実在の人物とは関係ありません。"),
        QStringLiteral("購買の期間は2021年4月1日から2024年3月31日までです。"),
    };
    return books;
}

// Any kind other than 1 gets the second setup.
typAnalysisParam sampleParams(const QString& kind) {
    typAnalysisParam p;
    // Starts from the initialized record. The arrays set below are used from index 1.
    SP_Param_Init(p);
    const QString one = QStringLiteral("1");
    p.strSprFormatS = one;
    p.strSprKobSyKb = QStringLiteral("2");
    p.strSprSentoTt[1] = p.strSprSentoTt[2] = one;
    p.strSprGaiShet[1] = kCustomerSheet;
    p.strSprGaiShet[2] = kPurchaseSheet;
    // The customer side lists two sheets, the data sheet and the note sheet; the purchase side
    // lists one.
    p.intSprGaiSheS[1] = 2;
    p.strSprGaiSheN[1][1] = kCustomerSheet;
    p.strSprGaiSheN[1][2] = kNoteSheet;
    p.intSprGaiSheS[2] = 1;
    p.strSprGaiSheN[2][1] = kPurchaseSheet;
    // Stores the title count and the titles at 1-based slots, straight from the column lists, so
    // the record matches the written books.
    const auto titles = [&p](int side, const QStringList& columns) {
        p.intSprGaiRetS[std::size_t(side)] = std::int16_t(columns.size());
        for (int j = 0; j < columns.size(); ++j)
            p.strSprGaiRetN[std::size_t(side)][std::size_t(j + 1)] = columns[j];
    };
    titles(1, customerColumns());
    titles(2, purchaseColumns());
    const QString key = QStringLiteral("会員番号");
    // The member number is the key on both sides. Its positions are stored as text: column 1 of
    // the customer sheet and column 2 of the purchase sheet.
    p.strSprKtKeyD1[1] = p.strSprKtKeyD1[2] = key;
    p.intSprKtKeyD1[1] = QString::number(customerColumn(key));
    p.intSprKtKeyD1[2] = QString::number(purchaseColumn(key));

    // The customer list shows the name and the prefecture, in sheet order.
    int listed = 0;
    // Gives the name at position 2 and the prefecture at position 7 of the customer columns.
    // listed ends at 2 and becomes the title count.
    for (const QString& title : {QStringLiteral("氏名"), QStringLiteral("都道府県")}) {
        ++listed;
        p.strRtaM1Sitei[std::size_t(listed)] = title;
        p.intRtaM1Sitei[std::size_t(listed)] = QString::number(customerColumn(title));
    }
    p.intRtaM1TitSu = std::int16_t(listed);

    // Sets the value column and the quantity column; an empty quantity stores position 0. Kind 1
    // uses the unit price and the quantity (positions 6 and 7); the other kind uses the amount
    // column (8) with no quantity.
    const auto amount = [&p](const QString& title, const QString& quantity) {
        p.strSprRetSi20 = title;
        p.intSprRetSi20 = QString::number(purchaseColumn(title));
        p.strSprRetSi30 = quantity;
        p.intSprRetSi30 =
            quantity.isEmpty() ? QStringLiteral("0") : QString::number(purchaseColumn(quantity));
    };
    if (kind == one) {
        amount(QStringLiteral("単価"), QStringLiteral("数量"));
        p.strSprDeslBun = one;
        p.strSprDeslKit = one;
        p.strSprDeslGrf = one;
        p.strSprDeslSrt = QStringLiteral("2");
        // All ten slots from 1 get the value 1.
        for (int i = 1; i <= 10; ++i)
            p.strSprDecRotP[std::size_t(i)] = one;
        return p;
    }

    amount(QStringLiteral("金額"), QString());
    p.strRfmRfmHizk = QStringLiteral("購入日");
    // The date column's position, 3, is stored as a number here rather than as text like the
    // positions above.
    p.intRfmRfmHizk = std::int16_t(purchaseColumn(p.strRfmRfmHizk));
    p.strRfmKijyunB = QStringLiteral("20240331");
    // Rank 5 to rank 1; the record holds them by rank, rank 1 first.
    const std::array<const char*, 5> r = {"30", "60", "90", "180", "180"};
    const std::array<const char*, 5> f = {"50", "30", "10", "2", "2"};
    const std::array<const char*, 5> m = {"1000", "500", "200", "100", "100"};
    // i = 0 writes slot 5 and i = 4 writes slot 1, so the first entry of each array lands at rank
    // 5.
    for (std::size_t i = 0; i < 5; ++i) {
        p.strRfmRanktiR[5 - i] = QString::fromLatin1(r[i]);
        p.strRfmRanktiF[5 - i] = QString::fromLatin1(f[i]);
        p.strRfmRanktiM[5 - i] = QString::fromLatin1(m[i]);
    }
    // The grid's sample assignment, cell 1 (code 555) to cell 125 (code 111).
    const QString letters = QStringLiteral(
        "AAABBAAABCBBBCCCCCCDCCCCD"
        "AAABCBBBCCBBCCDBCCDDCCDDE"
        "AABCDBBCDDBCDDDCDDEEDDDEE"
        "ABCDDBCDDECDDEEDDEEEDDEEE"
        "BDEEEDEEEEEEEEEEEEXXEEEXX");
    // Letter i, counted from 0, fills cell i + 1. The string is five runs of 25 letters, 125 in
    // all.
    for (int i = 0; i < kParamGroupCells; ++i)
        p.strRfmGrpAtiG[std::size_t(i + 1)] = letters.mid(i, 1);
    p.strRfmRanOptG = QStringLiteral("6");
    // Each listed switch is set to 1.
    for (auto* s : {&p.strRfmWrtP100, &p.strRfmWrtP200, &p.strRfmWrtP250, &p.strRfmWrtP300, &p.strRfmWrtP310,
                    &p.strRfmWrtP400, &p.strRfmWrtP410, &p.strRfmWrtP500, &p.strRfmWrtP510, &p.strRfmOutGrA0,
                    &p.strRfmOutGrB0, &p.strRfmOutGrC0, &p.strRfmOutGrD0, &p.strRfmOutGrE0, &p.strRfmOutGrX0})
        *s = one;
    p.strRfmWrtG200 = one;
    p.strRfmWrtG300 = one;
    p.strSprDeslSrt = one;
    return p;
}

}  // namespace kx::samples
