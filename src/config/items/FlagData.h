#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/json/JsonMapFwd.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// A country flag a player shows next to the name; profiles keep its id.
class FlagData : public IUniquelyIdentified {
public:
    enum class Continent {
        Europe = 0,
        AfricaMiddleEastAndIndia = 1,
        LatinAmericaAndTheCaribbean = 2,
        AsiaPacific = 3,
        UnitedStatesCanadaAndPuertoRico = 4,
        Other = 5,
    };

    UniqueId GetUniqueId() const override { return _uniqueId; }
    bool IsDefault() const { return _isDefault; }
    const std::string& Name() const { return _countryName; }
    // Upper case, compared with region codes.
    const std::string& Code() const { return _countryCode; }
    Continent FlagContinent() const { return _continent; }
    // Ids of other flags; nothing reads them.
    const std::vector<UniqueId>& Enemys() const { return _enemys; }
    const std::string& SpritePath() const { return _spritePath; }

    // The member's name; a value outside the enumeration gives its decimal number.
    static std::string ContinentName(Continent continent);

private:
    friend struct JsonMap<FlagData>;

    UniqueId _uniqueId;
    std::string _countryName;
    std::string _countryCode;
    Continent _continent = Continent::Europe;
    bool _isDefault = false;
    std::string _spritePath;
    std::vector<UniqueId> _enemys;
};

// Queries over any sequence of flags.
namespace FlagDataExtensions {

// The flags of that continent ordered by country name (culture-aware; equal names keep their order).
std::vector<std::shared_ptr<FlagData>> OfContinent(const std::vector<std::shared_ptr<FlagData>>& flags, FlagData::Continent continent);
// The first flag whose code equals the given code in upper case; none when no flag has it.
std::shared_ptr<FlagData> Get(const std::vector<std::shared_ptr<FlagData>>& flags, std::string_view countryCode);

}  // namespace FlagDataExtensions

template <>
struct EnumNames<FlagData::Continent> {
    using C = FlagData::Continent;
    static constexpr std::array Members{
        std::pair{C::Europe, std::string_view("Europe")},
        std::pair{C::AfricaMiddleEastAndIndia, std::string_view("AfricaMiddleEastAndIndia")},
        std::pair{C::LatinAmericaAndTheCaribbean, std::string_view("LatinAmericaAndTheCaribbean")},
        std::pair{C::AsiaPacific, std::string_view("AsiaPacific")},
        std::pair{C::UnitedStatesCanadaAndPuertoRico, std::string_view("UnitedStatesCanadaAndPuertoRico")},
        std::pair{C::Other, std::string_view("Other")},
    };
};

}  // namespace torvane
