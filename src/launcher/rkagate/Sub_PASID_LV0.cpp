#include "launcher/rkagate/Sub_PASID_LV0.h"

#include "launcher/frame/SuiteSettings.h"
#include "platform/codec/Cp932.h"
#include "shared/csv/CsvSplit.h"
#include "shared/io/TextFiles.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/text/TextHelpers.h"

#include <crypt.h>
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

// The bounds of the work a stored hash may ask for: about a second at most
// on a desktop. The hashes an administrator makes stay well inside them.
constexpr quint64 kMaxRounds = 1000000;         // sha-256, sha-512, sha1, Sun MD5
constexpr int kMaxBcryptCost = 14;              // 2^14 rounds
constexpr quint64 kMaxMemoryBlocks = 1u << 20;  // yescrypt and scrypt N * r (* p): 128 MiB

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

// Whether 2^nLog2 * r * p blocks stay inside the bound, without overflowing.
bool blocksWithinBound(quint64 nLog2, quint64 r, quint64 p) {
    if (nLog2 > 20 || r == 0 || p == 0) return false;
    quint64 blocks = quint64{1} << nLog2;
    if (r > kMaxMemoryBlocks / blocks) return false;
    blocks *= r;
    return p <= kMaxMemoryBlocks / blocks;
}

// Whether the work the stored hash asks for stays inside the bounds; looked
// at before any hashing, so a planted cost never holds the window up. A
// method whose cost cannot be told is not computed either.
bool costWithinBound(const QByteArray& s) {
    const auto rounds = [&](qsizetype at) {
        if (!s.mid(at).startsWith("rounds=")) return true;  // the method's default
        const auto n = countBefore(s, at + 7, '$');
        return n && *n <= kMaxRounds;
    };
    if (s.startsWith("$1$") || s.startsWith("$3$")) return true;  // a fixed cost
    if (s.startsWith("$5$") || s.startsWith("$6$")) return rounds(3);
    if (s.startsWith("$md5,")) return rounds(5);
    if (s.startsWith("$md5$")) return true;
    if (s.startsWith("$sha1$")) {
        const auto n = countBefore(s, 6, '$');
        return n && *n <= kMaxRounds;
    }
    if (s.size() >= 7 && s.startsWith("$2") && s[3] == '$' && s[6] == '$') {
        const auto cost = countBefore(s, 4, '$');
        return cost && *cost <= kMaxBcryptCost;
    }
    if (s.startsWith("$y$") || s.startsWith("$gy$")) {
        qsizetype pos = s.indexOf('$', 1) + 1;
        const auto flavor = yescryptNumber(s, pos, 0);
        const auto nLog2 = yescryptNumber(s, pos, 1);
        const auto r = yescryptNumber(s, pos, 1);
        // Further parameters (parallelism, time) are never made by the
        // system's tools; their cost is not told here.
        if (!flavor || !nLog2 || !r || pos >= s.size() || s[pos] != '$') return false;
        return blocksWithinBound(*nLog2, *r, 1);
    }
    if (s.startsWith("$7$") && s.size() >= 14) {
        const int nLog2 = fromItoa64(s[3]);
        quint64 r = 0, p = 0;
        for (int i = 0; i < 5; ++i) {
            const int cr = fromItoa64(s[4 + i]), cp = fromItoa64(s[9 + i]);
            if (cr < 0 || cp < 0) return false;
            r |= static_cast<quint64>(cr) << (6 * i);
            p |= static_cast<quint64>(cp) << (6 * i);
        }
        return nLog2 >= 0 && blocksWithinBound(static_cast<quint64>(nLog2), r, p);
    }
    return false;
}

}  // namespace

bool passwordMatches(const QString& stored, const QString& typed) {
    if (stored.isEmpty() || typed.isEmpty()) return false;
    const QByteArray setting = stored.toUtf8();
    if (!isHash(setting)) return stored.toUpper() == typed.toUpper();
    if (!costWithinBound(setting)) return false;
    auto data = std::make_unique<crypt_data>();
    const QByteArray phrase = typed.toUpper().toUtf8();
    const char* hash = crypt_rn(phrase.constData(), setting.constData(), data.get(), sizeof(crypt_data));
    const bool same = hash && sameBytes(hash, setting.constData());
    // The typed password is in the buffer; it goes with it.
    explicit_bzero(data.get(), sizeof(crypt_data));
    return same;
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
    if (passwordMatches(launcher::loginMaster(), typed)) {
        if (level) *level = kMasterLevel;
        return QStringLiteral("OK");
    }
    const PasIdList list = SP_PasId_Read();
    if (list.count == 0) return kNoPasswordFile;
    for (int i = 0; i < list.count; ++i) {
        if (list.id[i].toUpper() != typedId) continue;
        if (!passwordMatches(list.password[i], typed)) return kWrongPassword;
        if (level) *level = list.level[i];
        return QStringLiteral("OK");
    }
    return kUnknownId;
}

}  // namespace kx::rkagate
