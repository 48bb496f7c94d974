/*
 * Reads the list of track surfaces from JSON, keeps one shared copy of the built-in list and looks
 * surfaces up by id. Parse checks the entries in order with the small readers above it, which
 * throw on a wrong type; it turns the first failure into an error text and returns no catalogue.
 * BuiltIn runs Parse on the resource and logs a failure. Find serves both the duplicate check
 * while parsing and the later check of the cars' surface multipliers.
 */
#include "simulation/track/TrackSurfaceCatalogue.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "config/cars/CarData.h"
#include "config/cars/CarDataJson.h"
#include "config/game/PhysicsStatsFactorJson.h"
#include "config/json/JsonMapping.h"
#include "foundation/core/Logger.h"
#include "platform/engine/services/Resources.h"

namespace torvane {

namespace {

// A missing member and an explicit null both read as an empty text; any other type that is not a
// string throws, and Parse reports it with the entry's index.
std::string ReadText(const nlohmann::json& json, const char* member) {
    const auto found = json.find(member);
    if (found == json.end() || found->is_null()) return {};
    if (!found->is_string()) throw std::invalid_argument(std::string(member) + " must be a text");
    return found->get<std::string>();
}

float ReadFloat(const nlohmann::json& json, const char* member, float fallback) {
    const auto found = json.find(member);
    if (found == json.end() || found->is_null()) return fallback;
    if (!found->is_number()) throw std::invalid_argument(std::string(member) + " must be a number");
    return found->get<float>();
}

PhysicsStatsFactor ReadFactor(const nlohmann::json& json, const char* member) {
    // Starting from zeros means a member that is absent goes through the same zero rule as an
    // authored 0, and so ends up neutral rather than wiping out the value it scales.
    PhysicsStatsFactor factor(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const auto found = json.find(member);
    if (found != json.end()) {
        ReadJsonValue(Json(*found), factor);
    }
    factor.ApplyAuthoredZeroRule();
    return factor;
}

}  // namespace

TrackSurfaceCatalogue::Result TrackSurfaceCatalogue::Parse(const nlohmann::json& json) {
    const auto list = json.is_object() ? json.find("surfaces") : json.end();
    // The order of the tests matters: `list` may be dereferenced only once it is known not to be
    // the end iterator.
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        return {std::nullopt, "the catalogue needs a surfaces array"};
    }
    TrackSurfaceCatalogue catalogue;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        const std::string where = "surfaces[" + std::to_string(i) + "] ";
        // The readers know the member but not the entry, so the catch below adds the position. A
        // third entry without an id gives "surfaces[2] needs an id".
        try {
            if (!entry.is_object()) throw std::invalid_argument("must be an object");
            auto surface = std::make_shared<PhysicsModifierData>();
            // An id that parses can still be the empty one, which is refused as well.
            if (!UniqueId::TryParse(ReadText(entry, "id"), surface->_id) || surface->_id == UniqueId::Empty) {
                throw std::invalid_argument("needs an id");
            }
            surface->_slowdownStatsFactor = ReadFactor(entry, "slowdownStatsFactor");
            surface->_gripStatsFactor = ReadFactor(entry, "gripStatsFactor");
            surface->_groundParticles = ReadText(entry, "groundParticles");
            surface->_groundParticlesRearView = ReadText(entry, "groundParticlesRearView");
            surface->_modifyShaderProperty = ReadText(entry, "modifyShaderProperty");
            // The field's own initial value is the fallback, so an absent member leaves the
            // default of PhysicsModifierData in place.
            surface->_shaderPropertyDefault = ReadFloat(entry, "shaderPropertyDefault", surface->_shaderPropertyDefault);
            surface->_shaderPropertyIncreasePerFrame =
                ReadFloat(entry, "shaderPropertyIncreasePerFrame", surface->_shaderPropertyIncreasePerFrame);
            surface->_shaderPropertyMin = ReadFloat(entry, "shaderPropertyMin", surface->_shaderPropertyMin);
            surface->_shaderPropertyMax = ReadFloat(entry, "shaderPropertyMax", surface->_shaderPropertyMax);
            // Find returns the first match, so a second surface with the same id could never be
            // reached. The check runs before the push, or the entry would find itself.
            if (catalogue.Find(surface->_id) != nullptr) throw std::invalid_argument("repeats an id");
            catalogue._surfaces.push_back(std::move(surface));
        } catch (const std::exception& error) {
            // One bad entry rejects the whole list; the surfaces read so far are dropped with the
            // local catalogue.
            return {std::nullopt, where + error.what()};
        }
    }
    return {std::move(catalogue), {}};
}

const TrackSurfaceCatalogue* TrackSurfaceCatalogue::BuiltIn() {
    static std::once_flag once;
    static std::optional<TrackSurfaceCatalogue> builtIn;
    // A failed load returns normally and so counts as the one run: the error is logged once, and
    // later calls get null without trying again.
    std::call_once(once, [] {
        const auto json = platform::engine::Resources::LoadJson(kResourcePath);
        if (!json) {
            Logger::LogError("[Track] {0}: the surface catalogue cannot be read", kResourcePath);
            return;
        }
        Result result = Parse(*json);
        if (!result) {
            Logger::LogError("[Track] {0}: {1}", kResourcePath, result.error);
            return;
        }
        builtIn = std::move(result.catalogue);
    });
    // The pointer leads into the function's static, which is not changed after the first run, so
    // callers may keep it but do not own it.
    return builtIn ? &*builtIn : nullptr;
}

std::shared_ptr<const PhysicsModifierData> TrackSurfaceCatalogue::Find(const UniqueId& id) const {
    for (const auto& surface : _surfaces) {
        if (surface->Id() == id) return surface;
    }
    return nullptr;
}

int TrackSurfaceCatalogue::ReportUnknownSurfaces(const IdTable<CarData>& cars) const {
    // Counts multipliers, not distinct surfaces: two cars that name the same unlisted id add 2.
    int unknown = 0;
    for (const auto& [id, car] : cars) {
        for (const CarData::SurfaceMultiplier& multiplier : car->SurfaceMultipliers()) {
            if (Find(multiplier.SurfaceId()) != nullptr) continue;
            ++unknown;
            Logger::LogWarning(
                "[Car] The car {0} ({1}) has a surface multiplier for the surface {2}, which the track surface catalogue does not list; it never applies.",
                car->TitleKey(), id.ToString(), multiplier.SurfaceId().ToString());
        }
    }
    return unknown;
}

}  // namespace torvane
