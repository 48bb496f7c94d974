/*
 * Reads, writes, compares and generates 16-byte ids, with the big-endian byte array as the common
 * form between them. Text is decoded to bytes and then to fields, while printing goes back through
 * the same bytes. The generators fill a byte buffer from random data, the clock or a SHA-1 digest,
 * stamp variant and version over it, and build the id from the result. The static generating
 * functions share one lazily created generator of each kind, and each generator holds its lock
 * while it uses its buffer.
 */
#include "foundation/core/UniqueId.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <thread>

#include "foundation/core/Exceptions.h"

namespace torvane {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects 16 readable bytes; callers check the length. The three leading fields are assembled by
// shifts, so the result doesn't depend on the machine's byte order.
UniqueId FromBigEndian(const uint8_t* b) {
    const uint32_t a = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    const auto high = static_cast<uint16_t>((b[4] << 8) | b[5]);
    const auto low = static_cast<uint16_t>((b[6] << 8) | b[7]);
    return UniqueId(a, high, low, b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

UniqueId ParseText(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && HexValue(text[start]) < 0) ++start;
    const std::size_t remaining = text.size() - start;
    // The length test comes first so that the hyphen lookups stay inside the text. Hyphenated text
    // cut below 36 characters is taken as plain and fails at its first hyphen or for its length.
    const bool hyphenated =
        remaining >= 36 && text[start + 8] == '-' && text[start + 13] == '-' && text[start + 18] == '-' && text[start + 23] == '-';
    if (!hyphenated && remaining < 32) throw FormatException("Unrecognized format");

    uint8_t bytes[UniqueId::ByteCount];
    std::size_t position = start;
    for (std::size_t n = 0; n < UniqueId::ByteCount; ++n) {
        // Bytes 4, 6, 8 and 10 open a new group, so the hyphen before each is stepped over.
        if (hyphenated && (n == 4 || n == 6 || n == 8 || n == 10)) ++position;
        const int high = HexValue(text[position]);
        const int low = HexValue(text[position + 1]);
        if (high < 0 || low < 0) throw FormatException("Not a hex character");
        bytes[n] = static_cast<uint8_t>((high << 4) | low);
        position += 2;
    }
    return FromBigEndian(bytes);
}

// Overwrites six bits: the top two of byte 8 become the variant 10, and the high half of byte 6
// becomes the version. With version 4, a byte 6 of 0xAB turns into 0x4B. It has to run after the
// buffer is filled.
void StampVersion(UniqueId::Bytes& bytes, int version) {
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | (version << 4));
}

void DrawCryptographic(std::span<uint8_t> bytes) {
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("The cryptographic random source failed");
    }
}

UniqueId::RandomGenerator& SharedRandom() {
    static UniqueId::RandomGenerator generator;
    return generator;
}

UniqueId::TimeGenerator& SharedTime() {
    // Constructing this one first creates the shared random generator, which is needed only for
    // the starting clock sequence and node id.
    static UniqueId::TimeGenerator generator(SharedRandom());
    return generator;
}

UniqueId::NameGenerator& SharedName() {
    static UniqueId::NameGenerator generator;
    return generator;
}

}  // namespace

UniqueId::UniqueId(std::string_view text) : UniqueId(ParseText(text)) {}

UniqueId::UniqueId(std::span<const uint8_t> bytes) {
    if (bytes.size() < ByteCount) throw ArgumentException("Array length should be at least 16");
    *this = FromBigEndian(bytes.data());
}

UniqueId::UniqueId(std::span<const uint8_t> bytes, int version) : UniqueId(bytes) { SetVersion(version); }

UniqueId UniqueId::Parse(std::string_view text) { return ParseText(text); }

// Writes id on both paths, so a caller's earlier value doesn't survive a failed parse. Only
// FormatException is turned into false.
bool UniqueId::TryParse(std::string_view text, UniqueId& id) {
    try {
        id = ParseText(text);
        return true;
    } catch (const FormatException&) {
        id = Empty;
        return false;
    }
}

// The same stamp as StampVersion, applied to the fields: _d is byte 8, and the top four bits of _c
// are the high half of byte 6.
void UniqueId::SetVersion(int version) {
    _d = static_cast<uint8_t>((_d & 0x3F) | 0x80);
    _c = static_cast<int16_t>((static_cast<uint16_t>(_c) & 0x0FFF) | (version << 12));
}

std::string UniqueId::ToString() const {
    static constexpr char Digits[] = "0123456789abcdef";
    const Bytes bytes = ToByteArray();
    std::string text;
    text.reserve(36);
    for (std::size_t n = 0; n < ByteCount; ++n) {
        if (n == 4 || n == 6 || n == 8 || n == 10) text += '-';
        text += Digits[bytes[n] >> 4];
        text += Digits[bytes[n] & 0xF];
    }
    return text;
}

int UniqueId::GetBytes(std::span<uint8_t> data, std::size_t offset) const {
    // The offset is compared first because the unsigned subtraction would wrap for an offset
    // beyond the end.
    if (offset > data.size() || data.size() - offset < ByteCount) throw ArgumentException("Array doesn't fit data");
    uint8_t* out = data.data() + offset;
    const auto a = static_cast<uint32_t>(_a);
    const auto b = static_cast<uint16_t>(_b);
    const auto c = static_cast<uint16_t>(_c);
    out[0] = static_cast<uint8_t>(a >> 24);
    out[1] = static_cast<uint8_t>(a >> 16);
    out[2] = static_cast<uint8_t>(a >> 8);
    out[3] = static_cast<uint8_t>(a);
    out[4] = static_cast<uint8_t>(b >> 8);
    out[5] = static_cast<uint8_t>(b);
    out[6] = static_cast<uint8_t>(c >> 8);
    out[7] = static_cast<uint8_t>(c);
    out[8] = _d;
    out[9] = _e;
    out[10] = _f;
    out[11] = _g;
    out[12] = _h;
    out[13] = _i;
    out[14] = _j;
    out[15] = _k;
    return static_cast<int>(ByteCount);
}

UniqueId::Bytes UniqueId::ToByteArray() const {
    Bytes bytes{};
    GetBytes(bytes, 0);
    return bytes;
}

int UniqueId::CompareTo(const std::any& obj) const {
    if (!obj.has_value()) return 1;
    if (const auto* other = std::any_cast<UniqueId>(&obj)) return CompareTo(*other);
    throw ArgumentException("Argument of UniqueId.CompareTo should be a UniqueId", "obj");
}

// Unlike the untyped CompareTo, an empty value or another type gives false instead of a special
// result or an exception.
bool UniqueId::Equals(const std::any& obj) const {
    const auto* other = std::any_cast<UniqueId>(&obj);
    return other != nullptr && Equals(*other);
}

int32_t UniqueId::GetHashCode() const {
    // _c is widened with its sign, so a set top bit of _c covers _b's bits with ones.
    const auto c = static_cast<uint32_t>(static_cast<int32_t>(_c));
    const uint32_t b = uint32_t{static_cast<uint16_t>(_b)} << 16;
    // XORs the id as four 32-bit words: _a, then _b with _c, then bytes 8 to 11 and bytes 12 to
    // 15.
    const uint32_t hash = static_cast<uint32_t>(_a) ^ (c | b) ^ (uint32_t{_d} << 24) ^ (uint32_t{_e} << 16) ^ (uint32_t{_f} << 8) ^ _g ^
                          (uint32_t{_h} << 24) ^ (uint32_t{_i} << 16) ^ (uint32_t{_j} << 8) ^ _k;
    return static_cast<int32_t>(hash);
}

UniqueId UniqueId::Generate() { return SharedRandom().Generate(); }

UniqueId UniqueId::GenerateSequential() { return SharedTime().Generate(); }

UniqueId UniqueId::GenerateName(const UniqueId& namespaceId, std::string_view name) { return SharedName().Generate(namespaceId, name); }

// The timestamp's highest bits lie in _c, the middle ones in _b and the lowest in _a, so the
// fields are compared in that order. CompareTo starts with _a and would put a later id first once
// the low 32 bits have wrapped. The version bits in _c are equal here and don't affect the order.
int UniqueId::SequentialComparer::Compare(const UniqueId& x, const UniqueId& y) const {
    if (x.Version() != 1 || y.Version() != 1) throw FormatException("UniqueId's must be version 1");
    const auto order = [](auto p, auto q) { return p < q ? -1 : (p > q ? 1 : 0); };
    if (x._c != y._c) return order(static_cast<uint16_t>(x._c), static_cast<uint16_t>(y._c));
    if (x._b != y._b) return order(static_cast<uint16_t>(x._b), static_cast<uint16_t>(y._b));
    if (x._a != y._a) return order(static_cast<uint32_t>(x._a), static_cast<uint32_t>(y._a));
    if (x._d != y._d) return order(x._d, y._d);
    return order(x._e, y._e);
}

UniqueId::RandomGenerator::RandomGenerator() : _rng(DrawCryptographic) {}

UniqueId::RandomGenerator::RandomGenerator(Source source) : _rng(std::move(source)) {}

UniqueId UniqueId::RandomGenerator::Generate() {
    std::lock_guard lock(_lock);
    _rng(_bytes);
    StampVersion(_bytes, 4);
    return UniqueId(std::span<const uint8_t>(_bytes));
}

UniqueId::TimeGenerator::TimeGenerator(RandomGenerator& random, Clock clock) : _clock(std::move(clock)) {
    // With the start time recorded, the first Generate already waits for a different tick or
    // notices a clock set back.
    _time = ReadTicks();
    {
        // Borrows the random generator's own buffer, so its lock must cover both the draw and the
        // copy. Of the 16 bytes drawn, the last eight here become clock sequence and node id.
        std::lock_guard lock(random._lock);
        random._rng(random._bytes);
        std::copy_n(random._bytes.begin(), 8, _bytes.begin() + 8);
    }
    _clockSeq = static_cast<uint16_t>((_bytes[8] << 8) | _bytes[9]);
    // Marked multicast and locally administered: a random node id never clashes with a real card's address.
    _bytes[10] |= 0x03;
}

// Counts 100 ns ticks since the 1582 epoch; a clock reading of exactly 1970-01-01 gives
// UUIDEpochOffset.
int64_t UniqueId::TimeGenerator::ReadTicks() const {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, TicksPerSecond>>;
    return std::chrono::floor<Ticks>(_clock().time_since_epoch()).count() + UUIDEpochOffset;
}

UniqueId UniqueId::TimeGenerator::Generate() {
    std::lock_guard lock(_lock);
    int64_t now = ReadTicks();
    // A clock that went back could repeat earlier timestamps, so the clock sequence moves on to
    // tell the new ids apart.
    if (now < _time) {
        ++_clockSeq;
        _bytes[8] = static_cast<uint8_t>(_clockSeq >> 8);
        _bytes[9] = static_cast<uint8_t>(_clockSeq);
    } else {
        // Waits until the tick changes, so two ids in a row never carry the same timestamp. The
        // lock is held meanwhile, so an injected clock must move on by itself.
        while (now == _time) {
            std::this_thread::yield();
            now = ReadTicks();
        }
    }
    _time = now;

    // Spreads the low 60 bits over the fields, lowest part first: 0x0123456789ABCDEF gives bytes
    // 89 AB CD EF, 45 67 and 01 23, and the version stamp then turns 01 into 11.
    const auto t = static_cast<uint64_t>(now);
    _bytes[0] = static_cast<uint8_t>(t >> 24);
    _bytes[1] = static_cast<uint8_t>(t >> 16);
    _bytes[2] = static_cast<uint8_t>(t >> 8);
    _bytes[3] = static_cast<uint8_t>(t);
    _bytes[4] = static_cast<uint8_t>(t >> 40);
    _bytes[5] = static_cast<uint8_t>(t >> 32);
    _bytes[6] = static_cast<uint8_t>((t >> 56) & 0x0F);
    _bytes[7] = static_cast<uint8_t>(t >> 48);
    StampVersion(_bytes, 1);
    return UniqueId(std::span<const uint8_t>(_bytes));
}

void UniqueId::NameGenerator::HasherDeleter::operator()(void* hasher) const { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(hasher)); }

UniqueId::NameGenerator::NameGenerator() : _hasher(EVP_MD_CTX_new()), _buffer(256) {
    if (!_hasher) throw std::runtime_error("SHA-1 is not available");
}

UniqueId::NameGenerator::~NameGenerator() = default;

// The same name space and name bytes give the same id every time; the name is hashed as it stands,
// without any change of case or encoding.
UniqueId UniqueId::NameGenerator::Generate(const UniqueId& namespaceId, std::string_view name) {
    std::lock_guard lock(_lock);
    const std::size_t needed = ByteCount + name.size();
    // Grows to a power of two and never shrinks: a 300-byte name needs 316 bytes and gets 512. Old
    // contents may be dropped, as both parts are written afresh below.
    if (_buffer.size() < needed) _buffer.assign(std::bit_ceil(needed), 0);
    namespaceId.GetBytes(_buffer, 0);
    std::copy(name.begin(), name.end(), _buffer.begin() + ByteCount);

    auto* hasher = static_cast<EVP_MD_CTX*>(_hasher.get());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Initialising again lets one context serve every call. Only the needed bytes are hashed, so
    // leftovers of a longer earlier name don't count.
    if (EVP_DigestInit_ex(hasher, EVP_sha1(), nullptr) != 1 || EVP_DigestUpdate(hasher, _buffer.data(), needed) != 1 ||
        EVP_DigestFinal_ex(hasher, digest, &length) != 1) {
        throw std::runtime_error("SHA-1 digest failed");
    }
    Bytes bytes{};
    // SHA-1 yields 20 bytes; the last four are dropped.
    std::copy_n(digest, ByteCount, bytes.begin());
    StampVersion(bytes, 5);
    return UniqueId(std::span<const uint8_t>(bytes));
}

}  // namespace torvane
