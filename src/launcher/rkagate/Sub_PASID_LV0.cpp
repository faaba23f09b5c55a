#include "launcher/rkagate/Sub_PASID_LV0.h"

#include "launcher/frame/SuiteSettings.h"
#include "platform/codec/Cp932.h"
#include "shared/csv/CsvSplit.h"
#include "shared/io/TextFiles.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/text/TextHelpers.h"

#include <crypt.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace kx::rkagate {
namespace {

constexpr int kMaxLines = 999;
const QString kMasterLevel = QStringLiteral("2");

// A comparison whose time does not tell how many leading bytes agree.
bool sameBytes(const char* a, const char* b) {
    const size_t n = std::strlen(a);
    if (n != std::strlen(b)) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool isHash(const QByteArray& stored) {
    if (!stored.startsWith('$')) return false;
    const int salt = crypt_checksalt(stored.constData());
    return salt == CRYPT_SALT_OK || salt == CRYPT_SALT_METHOD_LEGACY;
}

// The work one login may do, the master value's check and the user's line's
// together, in microseconds of a desktop of ours: every answer comes well
// within a second. The hashes an administrator makes stay far inside it.
constexpr double kLoginWorkUs = 800000;
constexpr quint64 kMaxCount = 999999999;  // no round count of nine digits or more is ever worth computing

const char kItoa64[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int fromItoa64(char c) {
    const char* at = std::strchr(kItoa64, c);
    return c != '\0' && at ? static_cast<int>(at - kItoa64) : -1;
}

// A decimal count of at most nine digits that ends at '$' or the end.
std::optional<quint64> countBefore(const QByteArray& s, qsizetype from, char end) {
    qsizetype to = s.indexOf(end, from);
    if (to < 0) to = s.size();
    if (to == from || to - from > 9) return std::nullopt;
    quint64 n = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        n = n * 10 + static_cast<quint64>(s[i] - '0');
    }
    return n;
}

// yescrypt's variable-length number of its parameter field, at pos.
std::optional<quint64> yescryptNumber(const QByteArray& s, qsizetype& pos, quint64 min) {
    if (pos >= s.size()) return std::nullopt;
    int c = fromItoa64(s[pos++]);
    if (c < 0) return std::nullopt;
    quint64 value = min;
    quint64 start = 0, end = 47, chars = 1, bits = 0;
    while (static_cast<quint64>(c) > end) {
        value += (end + 1 - start) << bits;
        start = end + 1;
        end = start + (62 - end) / 2;
        ++chars;
        bits += 6;
    }
    value += (static_cast<quint64>(c) - start) << bits;
    while (--chars) {
        if (pos >= s.size()) return std::nullopt;
        c = fromItoa64(s[pos++]);
        if (c < 0) return std::nullopt;
        bits -= 6;
        value += static_cast<quint64>(c) << bits;
    }
    return value;
}

// 2^nLog2 * r * p memory blocks, without overflowing; nothing when they are beyond any bound.
std::optional<double> memoryBlocks(quint64 nLog2, quint64 r, quint64 p) {
    if (nLog2 > 30 || r == 0 || p == 0 || r > kMaxCount || p > kMaxCount) return std::nullopt;
    return std::ldexp(static_cast<double>(r) * static_cast<double>(p), static_cast<int>(nLog2));
}

// The work, in microseconds, of hashing a phrase of that many bytes with the
// stored setting; looked at before any hashing, so a planted cost never
// holds the window up. Nothing when the cost cannot be told. The figures are
// per round (or per memory block) as measured here; a round of the sha-crypt
// and sha1 methods grows with the phrase, which hashes it more than once.
std::optional<double> hashWorkUs(const QByteArray& s, qsizetype phraseBytes) {
    const double len = static_cast<double>(phraseBytes);
    const auto rounds = [&](qsizetype at, quint64 byDefault) -> std::optional<double> {
        if (!s.mid(at).startsWith("rounds=")) return static_cast<double>(byDefault);
        const auto n = countBefore(s, at + 7, '$');
        if (!n) return std::nullopt;
        return static_cast<double>(*n);
    };
    const auto times = [](std::optional<double> count, double each) -> std::optional<double> {
        if (!count) return std::nullopt;
        return *count * each;
    };
    if (s.startsWith("$1$")) return 1000 * (1 + len / 64);  // a fixed 1000 rounds
    if (s.startsWith("$3$")) return len;                    // one round
    if (s.startsWith("$5$")) return times(rounds(3, 5000), 0.3 + 0.006 * len);
    if (s.startsWith("$6$")) return times(rounds(3, 5000), 0.25 + 0.004 * len);
    if (s.startsWith("$md5,")) {
        const auto n = rounds(5, 0);
        return times(n ? std::optional<double>(*n + 4096) : std::nullopt, 1.8);
    }
    if (s.startsWith("$md5$")) return 4096 * 1.8;
    if (s.startsWith("$sha1$")) {
        const auto n = countBefore(s, 6, '$');
        return times(n ? std::optional<double>(static_cast<double>(*n)) : std::nullopt, 0.6 + 0.003 * len);
    }
    if (s.size() >= 7 && s.startsWith("$2") && s[3] == '$' && s[6] == '$') {
        const auto cost = countBefore(s, 4, '$');
        if (!cost || *cost > 31) return std::nullopt;
        return std::ldexp(60000.0, static_cast<int>(*cost) - 10);  // 60 ms for 2^10 rounds
    }
    if (s.startsWith("$y$") || s.startsWith("$gy$")) {
        qsizetype pos = s.indexOf('$', 1) + 1;
        const auto flavor = yescryptNumber(s, pos, 0);
        const auto nLog2 = yescryptNumber(s, pos, 1);
        const auto r = yescryptNumber(s, pos, 1);
        // Further parameters (parallelism, time) are never made by the
        // system's tools; their cost is not told here.
        if (!flavor || !nLog2 || !r || pos >= s.size() || s[pos] != '$') return std::nullopt;
        return times(memoryBlocks(*nLog2, *r, 1), 1.1);
    }
    if (s.startsWith("$7$") && s.size() >= 14) {
        const int nLog2 = fromItoa64(s[3]);
        quint64 r = 0, p = 0;
        for (int i = 0; i < 5; ++i) {
            const int cr = fromItoa64(s[4 + i]), cp = fromItoa64(s[9 + i]);
            if (cr < 0 || cp < 0) return std::nullopt;
            r |= static_cast<quint64>(cr) << (6 * i);
            p |= static_cast<quint64>(cp) << (6 * i);
        }
        if (nLog2 < 0) return std::nullopt;
        return times(memoryBlocks(static_cast<quint64>(nLog2), r, p), 1.1);
    }
    return std::nullopt;
}

// Whether the typed password matches, computing a hash only when its work
// fits in what the login has left; the work done is taken from it.
bool matchesWithin(const QString& stored, const QString& typed, double& workLeftUs) {
    if (stored.isEmpty() || typed.isEmpty()) return false;
    const QByteArray setting = stored.toUtf8();
    if (!isHash(setting)) return stored.toUpper() == typed.toUpper();
    const QByteArray phrase = typed.toUpper().toUtf8();
    const std::optional<double> work = hashWorkUs(setting, phrase.size());
    if (!work || *work > workLeftUs) return false;
    workLeftUs -= *work;
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(phrase.constData(), setting.constData(), data.get(), sizeof(crypt_data));
    const bool same = hash && sameBytes(hash, setting.constData());
    // The typed password is in the buffer; it goes with it.
    explicit_bzero(data.get(), sizeof(crypt_data));
    return same;
}

}  // namespace

bool passwordMatches(const QString& stored, const QString& typed) {
    double work = kLoginWorkUs;
    return matchesWithin(stored, typed, work);
}

PasIdList SP_PasId_Read() {
    PasIdList list;
    const std::optional<QByteArray> bytes =
        io::readWholeFile(launch::suiteProgramFolder() + QStringLiteral("S1PASID.DAT"));
    if (!bytes) return list;
    const std::vector<QByteArrayView> lines = io::splitLines(*bytes, io::LineRule::Csv);
    QStringList fields;
    for (size_t i = 0; i < lines.size() && i < kMaxLines; ++i) {
        SP_Csv_Split(codec::cp932::decodeLossy(lines[i]), fields, 4);
        while (fields.size() < 4)
            fields << QString();
        const QString id = trimHalfWidth(fields[1]);
        if (id.isEmpty()) continue;
        list.level << trimHalfWidth(fields[0]);
        list.id << id;
        list.password << trimHalfWidth(fields[2]);
        list.extra << trimHalfWidth(fields[3]);
        ++list.count;
    }
    return list;
}

QString SP_PasId_Check(const QString& id, const QString& password, QString* level) {
    const QString typedId = trimHalfWidth(id).toUpper();
    const QString typed = trimHalfWidth(password);
    // The master value and the user's line share the work of one login.
    double work = kLoginWorkUs;
    if (matchesWithin(launcher::loginMaster(), typed, work)) {
        if (level) *level = kMasterLevel;
        return QStringLiteral("OK");
    }
    const PasIdList list = SP_PasId_Read();
    if (list.count == 0) return kNoPasswordFile;
    for (int i = 0; i < list.count; ++i) {
        if (list.id[i].toUpper() != typedId) continue;
        if (!matchesWithin(list.password[i], typed, work)) return kWrongPassword;
        if (level) *level = list.level[i];
        return QStringLiteral("OK");
    }
    return kUnknownId;
}

}  // namespace kx::rkagate
