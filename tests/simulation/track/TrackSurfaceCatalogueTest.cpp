/*
 * Checks the report that compares the surface ids named by cars with those the track catalogue
 * knows. One test feeds it a small catalogue and two handmade cars, the other the shipped
 * configuration. The report returns a count and logs warnings, so both tests capture the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/cars/CarDataJson.h"
#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/json/JsonMapping.h"
#include "simulation/track/TrackSurfaceCatalogue.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

// The first id is put into the test catalogue and the second is left out, which makes it the
// unknown one.
constexpr const char* kTarmac = "21139d16-ae46-56b5-80ca-b6f0685638aa";
constexpr const char* kGrass = "95c0df60-8f85-50bc-96d9-0fa86f09f388";

std::shared_ptr<CarData> Car(const std::string& titleKey, const std::string& id, const char* surfaceId) {
    auto car = std::make_shared<CarData>();
    // The car is read from JSON text. The arguments are pasted in without escaping, so they must
    // not contain quotes or backslashes.
    ReadJsonText(R"({"titleKey": ")" + titleKey + R"(", "id": ")" + id + R"(", "surfaceMultipliers": [{"surfaceId": ")" + surfaceId +
                     R"(", "slowdownStatsFactor": {"uTopSpeed": 0.8}}]})",
                 *car);
    return car;
}

TEST(TrackSurfaceCatalogueTest, WarnsOfACarSurfaceNoTrackCanHaveNamingCarAndSurface) {
    const auto catalogue =
        TrackSurfaceCatalogue::Parse(nlohmann::json::parse(std::string(R"({"surfaces": [{"id": ")") + kTarmac + R"("}]})"));
    // Parse hands back a result that is false on failure and carries the error text; stop here,
    // since the catalogue is dereferenced below.
    ASSERT_TRUE(catalogue) << catalogue.error;
    IdTable<CarData> cars;
    cars.Add(UniqueId::Parse("00000000-0000-4000-8000-000000000001"),
             Car("cars.known.title", "00000000-0000-4000-8000-000000000001", kTarmac));
    cars.Add(UniqueId::Parse("00000000-0000-4000-8000-000000000002"),
             Car("cars.lost.title", "00000000-0000-4000-8000-000000000002", kGrass));

    // Capture starts after the setup, so just the warnings from the report are counted.
    testing::LogCapture log;
    EXPECT_EQ(catalogue.catalogue->ReportUnknownSurfaces(cars), 1);
    const auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // The warning must name the car by its title key and give the surface id, or nobody could find
    // the entry to correct.
    EXPECT_NE(warnings[0].find("cars.lost.title"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(kGrass), std::string::npos) << warnings[0];
}

TEST(TrackSurfaceCatalogueTest, EveryShippedCarNamesOnlyShippedSurfaces) {
    const auto database = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    ASSERT_NE(database, nullptr);
    const TrackSurfaceCatalogue* catalogue = TrackSurfaceCatalogue::BuiltIn();
    ASSERT_NE(catalogue, nullptr);
    testing::LogCapture log;
    // The streamed text is evaluated when the check fails, so front() is not reached on an empty
    // list in a passing run. The loop after it rules out an empty success: a car with no
    // multipliers would have nothing to report.
    EXPECT_EQ(catalogue->ReportUnknownSurfaces(database->Cars()), 0) << log.Warnings().front();
    for (const auto& [id, car] : database->Cars()) EXPECT_FALSE(car->SurfaceMultipliers().empty()) << car->TitleKey();
}

}  // namespace
}  // namespace torvane
