#pragma once

#include <any>
#include <array>
#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/Guid.h"

namespace torvane {

// A 16-byte RFC 4122 id. Its three forms agree exactly: the lower-case hyphenated text, the
// 16-byte big-endian form, and the value itself (ordered as the big-endian bytes).
//
// Errors: text in a bad form throws FormatException; a short byte array or target, or an
// untyped comparison with something else, throws ArgumentException (foundation/core/Exceptions.h).
class UniqueId {
public:
    static constexpr std::size_t ByteCount = 16;
    using Bytes = std::array<uint8_t, ByteCount>;

    static const UniqueId Empty;
    static const UniqueId NamespaceDNS;
    static const UniqueId NamespaceURL;
    static const UniqueId NamespaceOID;
    static const UniqueId NamespaceX500;

    constexpr UniqueId() = default;
    constexpr UniqueId(uint32_t a, uint16_t b, uint16_t c, uint8_t d, uint8_t e, uint8_t f, uint8_t g, uint8_t h, uint8_t i, uint8_t j,
                       uint8_t k)
        : _a(static_cast<int32_t>(a)),
          _b(static_cast<int16_t>(b)),
          _c(static_cast<int16_t>(c)),
          _d(d),
          _e(e),
          _f(f),
          _g(g),
          _h(h),
          _i(i),
          _j(j),
          _k(k) {}
    constexpr UniqueId(int32_t a, int16_t b, int16_t c, uint8_t d, uint8_t e, uint8_t f, uint8_t g, uint8_t h, uint8_t i, uint8_t j,
                       uint8_t k)
        : _a(a), _b(b), _c(c), _d(d), _e(e), _f(f), _g(g), _h(h), _i(i), _j(j), _k(k) {}

    // The text forms Parse accepts.
    explicit UniqueId(std::string_view text);
    // Bytes 0..15 in big-endian order; later bytes are ignored.
    explicit UniqueId(std::span<const uint8_t> bytes);
    // As from bytes, then stamped with the RFC 4122 variant and this version.
    UniqueId(std::span<const uint8_t> bytes, int version);
    explicit constexpr UniqueId(const Guid& guid)
        : _a(guid.A),
          _b(guid.B),
          _c(guid.C),
          _d(guid.D),
          _e(guid.E),
          _f(guid.F),
          _g(guid.G),
          _h(guid.H),
          _i(guid.I),
          _j(guid.J),
          _k(guid.K) {}

    // Skips leading non-hex characters, then reads 32 hex digits, hyphenated 8-4-4-4-12 or plain;
    // anything behind the last digit is ignored.
    static UniqueId Parse(std::string_view text);
    // False and Empty for text Parse refuses.
    static bool TryParse(std::string_view text, UniqueId& id);

    constexpr int32_t A() const { return _a; }
    constexpr int16_t B() const { return _b; }
    constexpr int16_t C() const { return _c; }
    constexpr uint8_t D() const { return _d; }
    constexpr uint8_t E() const { return _e; }
    constexpr uint8_t F() const { return _f; }
    constexpr uint8_t G() const { return _g; }
    constexpr uint8_t H() const { return _h; }
    constexpr uint8_t I() const { return _i; }
    constexpr uint8_t J() const { return _j; }
    constexpr uint8_t K() const { return _k; }

    // 0 unless the variant bits are the RFC 4122 ones (10).
    constexpr int Version() const { return (_d & 0xC0) == 0x80 ? (static_cast<uint16_t>(_c) >> 12) & 0xF : 0; }

    // 36 characters, lower-case, big-endian, groups 8-4-4-4-12.
    std::string ToString() const;
    // Writes the 16 big-endian bytes at offset and returns 16.
    int GetBytes(std::span<uint8_t> data, std::size_t offset) const;
    Bytes ToByteArray() const;
    constexpr Guid ToGuid() const { return Guid{_a, _b, _c, _d, _e, _f, _g, _h, _i, _j, _k}; }

    explicit operator std::string() const { return ToString(); }
    explicit operator Bytes() const { return ToByteArray(); }
    explicit constexpr operator Guid() const { return ToGuid(); }

    // -1, 0 or 1 in the order of the big-endian bytes.
    constexpr int CompareTo(const UniqueId& other) const;
    // An empty value compares as null (1); anything but a UniqueId is an ArgumentException.
    int CompareTo(const std::any& obj) const;
    constexpr bool Equals(const UniqueId& other) const { return CompareTo(other) == 0; }
    bool Equals(const std::any& obj) const;
    int32_t GetHashCode() const;

    friend constexpr bool operator==(const UniqueId& x, const UniqueId& y) { return x.CompareTo(y) == 0; }
    friend constexpr std::strong_ordering operator<=>(const UniqueId& x, const UniqueId& y) { return x.CompareTo(y) <=> 0; }

    // Version 4 from the cryptographic random source.
    static UniqueId Generate();
    // Version 1 from the UTC clock, the clock sequence and a random node id.
    static UniqueId GenerateSequential();
    // Version 5: SHA-1 of the name space's bytes and the name's UTF-8 bytes.
    static UniqueId GenerateName(const UniqueId& namespaceId, std::string_view name);

    // Orders version 1 ids by their timestamp, then their clock sequence; node bytes are not
    // compared. Any other id throws FormatException.
    struct SequentialComparer {
        int Compare(const UniqueId& x, const UniqueId& y) const;
        bool operator()(const UniqueId& x, const UniqueId& y) const { return Compare(x, y) < 0; }
    };

    class TimeGenerator;

    // Each generator reuses one buffer and so runs under its own lock; the shared ones behind
    // Generate, GenerateSequential and GenerateName are created on first use.
    class RandomGenerator {
    public:
        using Source = std::function<void(std::span<uint8_t>)>;

        // Backed by the operating system's cryptographic source through OpenSSL.
        RandomGenerator();
        explicit RandomGenerator(Source source);

        UniqueId Generate();

    private:
        friend class TimeGenerator;

        std::mutex _lock;
        Source _rng;
        Bytes _bytes{};
    };

    class TimeGenerator {
    public:
        using Clock = std::function<std::chrono::system_clock::time_point()>;
        static constexpr int64_t TicksPerSecond = 10'000'000;
        // 1582-10-15 00:00:00 UTC, in 100 ns ticks before the Unix epoch.
        static constexpr int64_t UUIDEpochOffset = 122'192'928'000'000'000;

        // Draws the clock sequence and the node id from random under its lock.
        explicit TimeGenerator(RandomGenerator& random, Clock clock = std::chrono::system_clock::now);

        UniqueId Generate();

    private:
        int64_t ReadTicks() const;

        std::mutex _lock;
        Clock _clock;
        int64_t _time;
        uint16_t _clockSeq = 0;
        Bytes _bytes{};
    };

    class NameGenerator {
    public:
        NameGenerator();
        ~NameGenerator();
        NameGenerator(const NameGenerator&) = delete;
        NameGenerator& operator=(const NameGenerator&) = delete;

        UniqueId Generate(const UniqueId& namespaceId, std::string_view name);

    private:
        struct HasherDeleter {
            void operator()(void* hasher) const;
        };

        std::mutex _lock;
        std::unique_ptr<void, HasherDeleter> _hasher;
        std::vector<uint8_t> _buffer;
    };

private:
    void SetVersion(int version);

    int32_t _a = 0;
    int16_t _b = 0;
    int16_t _c = 0;
    uint8_t _d = 0, _e = 0, _f = 0, _g = 0, _h = 0, _i = 0, _j = 0, _k = 0;
};

inline constexpr UniqueId UniqueId::Empty{};
inline constexpr UniqueId UniqueId::NamespaceDNS{0x6ba7b810u, 0x9dadu, 0x11d1u, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
inline constexpr UniqueId UniqueId::NamespaceURL{0x6ba7b811u, 0x9dadu, 0x11d1u, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
inline constexpr UniqueId UniqueId::NamespaceOID{0x6ba7b812u, 0x9dadu, 0x11d1u, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
inline constexpr UniqueId UniqueId::NamespaceX500{0x6ba7b814u, 0x9dadu, 0x11d1u, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

constexpr int UniqueId::CompareTo(const UniqueId& other) const {
    const auto order = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (_a != other._a) return order(static_cast<uint32_t>(_a), static_cast<uint32_t>(other._a));
    if (_b != other._b) return order(static_cast<uint16_t>(_b), static_cast<uint16_t>(other._b));
    if (_c != other._c) return order(static_cast<uint16_t>(_c), static_cast<uint16_t>(other._c));
    const uint8_t mine[] = {_d, _e, _f, _g, _h, _i, _j, _k};
    const uint8_t theirs[] = {other._d, other._e, other._f, other._g, other._h, other._i, other._j, other._k};
    for (int n = 0; n < 8; ++n) {
        if (mine[n] != theirs[n]) return order(mine[n], theirs[n]);
    }
    return 0;
}

namespace UniqueIdExtensions {
constexpr UniqueId ToUniqueId(const Guid& guid) { return UniqueId(guid); }
}  // namespace UniqueIdExtensions

// One read-only id; every record, item and buyable kept in an id-keyed table.
// The property is spelled GetUniqueId because a member may not share the type's name.
class IUniquelyIdentified {
public:
    virtual ~IUniquelyIdentified() = default;
    virtual UniqueId GetUniqueId() const = 0;
};

// An identified object whose id may also be set (store orders).
class IUniquelyIdentifiable : public IUniquelyIdentified {
public:
    virtual void SetUniqueId(const UniqueId& id) = 0;
};

}  // namespace torvane

template <>
struct std::hash<torvane::UniqueId> {
    std::size_t operator()(const torvane::UniqueId& id) const noexcept { return static_cast<uint32_t>(id.GetHashCode()); }
};
