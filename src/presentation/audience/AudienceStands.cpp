/*
 * Turns a scene's JSON stand list into seated crowds beside the track. Load finds the file, Read
 * checks it and fills the stand records, and Build creates for each stand a root with seats, step
 * blocks and a crowd under one renderer, then returns the managers that set off reactions. A bad
 * entry rejects the whole list before anything is built. Within Build the order counts: people are
 * placed from the grid's seats, and gathering and painting reach only what already exists.
 */
#include "presentation/audience/AudienceStands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/services/Random.h"
#include "platform/engine/services/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "presentation/audience/AudienceAnimator.h"
#include "presentation/audience/AudienceGrid.h"
#include "presentation/audience/AudienceManager.h"
#include "presentation/audience/AudienceSeat.h"
#include "presentation/audience/CrowdBake.h"
#include "presentation/audience/CrowdRenderer.h"
#include "simulation/track/BuiltTrack.h"

namespace torvane {

using nlohmann::json;
using platform::engine::Entity;
using platform::engine::Quaternion;
using platform::engine::Vector3;

namespace {

// Seats per stand are bounded so that one stand's crowd stays one reasonable draw.
constexpr int kMaxRows = 40;
// At both limits a stand has 40 * 200 = 8000 seats.
constexpr int kMaxPerRow = 200;

// A missing key succeeds and leaves the default in `value`. A wrong type, a non-finite number or
// one outside the inclusive range fails, possibly after `value` was overwritten, so the caller
// must then discard it.
bool ReadNumber(const json& object, const char* key, float& value, float low, float high) {
    if (!object.contains(key)) return true;
    const json& field = object.at(key);
    if (!field.is_number()) return false;
    value = field.get<float>();
    return std::isfinite(value) && value >= low && value <= high;
}

// Finds the first section at or past the distance, taken round the lap. The sections must be
// sorted by ascending distance, as the search is binary and the last one's distance serves as the
// lap length.
const TrackSection* SectionAt(const BuiltTrack& track, float distance) {
    const auto& sections = track.sections;
    if (sections.empty()) return nullptr;
    const float length = sections.back().distance;
    // The second fmod brings negative distances into the lap: with a length of 1000, -50 becomes
    // 950 and 1050 becomes 50.
    if (length > 0.0f) distance = std::fmod(std::fmod(distance, length) + length, length);
    const auto found = std::lower_bound(sections.begin(), sections.end(), distance,
                                        [](const TrackSection& section, float d) { return section.distance < d; });
    // Without a positive length the distance is not wrapped and can lie past the end; the last
    // section then answers.
    return found == sections.end() ? &sections.back() : &*found;
}

// One cube, made on first use and shared by the steps of all stands.
std::shared_ptr<const platform::render::Mesh> StepMesh() {
    static const std::shared_ptr<const platform::render::Mesh> cube = platform::render::Mesh::Cube();
    return cube;
}

}  // namespace

// Appends to `stands`. On failure the entries read before the bad one stay in it, so the caller
// must drop the list; the number in the error counts from zero when the list starts empty.
bool AudienceStands::Read(const json& document, std::vector<Stand>& stands, std::string& error) {
    if (!document.is_object() || !document.contains("stands") || !document.at("stands").is_array()) {
        error = "no stand list";
        return false;
    }
    for (const json& entry : document.at("stands")) {
        const std::string at = "stand " + std::to_string(stands.size());
        if (!entry.is_object()) {
            error = at + " is not an object";
            return false;
        }
        Stand stand;
        // Counts go through the same float range check and are cut to whole numbers afterwards, so
        // 12.7 rows become 12. Starting from the defaults keeps them for a missing key.
        float rows = static_cast<float>(stand.rows);
        float perRow = static_cast<float>(stand.perRow);
        const bool good =
            ReadNumber(entry, "distance", stand.distance, -1e6f, 1e6f) && ReadNumber(entry, "side", stand.side, -1.0f, 1.0f) &&
            ReadNumber(entry, "gap", stand.gap, 0.0f, 100.0f) && ReadNumber(entry, "rows", rows, 1.0f, kMaxRows) &&
            ReadNumber(entry, "perRow", perRow, 1.0f, kMaxPerRow) && ReadNumber(entry, "rowHeight", stand.rowHeight, 0.0f, 10.0f) &&
            ReadNumber(entry, "rowDepth", stand.rowDepth, 0.1f, 10.0f) && ReadNumber(entry, "seatWidth", stand.seatWidth, 0.1f, 10.0f) &&
            ReadNumber(entry, "occupancy", stand.occupancy, 0.0f, 1.0f);
        // Zero names neither side of the road. Build uses only the sign, so 0.3 and 1 place a
        // stand alike.
        if (!good || stand.side == 0.0f) {
            error = at + " has a value out of range";
            return false;
        }
        if (entry.contains("seatColor")) {
            const json& colour = entry.at("seatColor");
            if (!colour.is_array() || colour.size() != 3 || !colour[0].is_number() || !colour[1].is_number() || !colour[2].is_number()) {
                error = at + " has a bad seat colour";
                return false;
            }
            stand.seatColor = platform::engine::Color(colour[0].get<float>(), colour[1].get<float>(), colour[2].get<float>(), 1.0f);
        }
        stand.rows = static_cast<int>(rows);
        stand.perRow = static_cast<int>(perRow);
        stands.push_back(stand);
    }
    return true;
}

std::vector<AudienceManager*> AudienceStands::Build(const BuiltTrack& track, const std::vector<Stand>& stands,
                                                    platform::engine::Transform* parent) {
    std::vector<AudienceManager*> managers;
    const CrowdBake& bake = CrowdBake::Default();
    for (std::size_t s = 0; s < stands.size(); ++s) {
        const Stand& stand = stands[s];
        const TrackSection* section = SectionAt(track, stand.distance);
        // Depends on the track alone: without sections no stand can be placed, so the loop ends.
        if (section == nullptr) break;
        const float side = stand.side > 0.0f ? 1.0f : -1.0f;
        Vector3 towardRoad = section->lateral * -side;
        // Flattened before normalising, so a banked road does not tilt the stand.
        towardRoad.y = 0.0f;
        towardRoad = towardRoad.Normalized();
        // Measured from the road's edge: a half width of 6 and a gap of 4 pass 10 or -10, by side.
        const Vector3 front = section->Across(side * (section->halfWidth + stand.gap));
        // The grid's +x faces the road: its rows climb away from it.
        const Quaternion facing = Quaternion::LookRotation(Vector3::Cross(towardRoad, Vector3::Up()), Vector3::Up());

        Entity* root = Entity::Create("Stand" + std::to_string(s));
        root->transform()->SetParent(parent, false);
        root->transform()->SetPosition(front + Vector3(0.0f, 0.5f, 0.0f));
        root->transform()->SetRotation(facing);
        auto* grid = root->AddComponent<AudienceGrid>();
        grid->_rowCount = stand.rows;
        grid->_rowHeight = stand.rowHeight;
        grid->_rowDepth = stand.rowDepth;
        grid->_meshesPerRow = stand.perRow;
        grid->_meshWidth = stand.seatWidth;
        grid->_alignmentFactor = 0.1f;
        // Has to run before the steps and the crowd are parented to the root, since it destroys
        // the root's children first.
        grid->CreateGrid();
        auto* sector = root->AddComponent<AudienceSector>();
        sector->seatColor = stand.seatColor;
        sector->occupancy = stand.occupancy;

        // One step block per row, coloured by the sector.
        const float width = stand.seatWidth * static_cast<float>(stand.perRow) + 1.0f;
        for (int row = 0; row < stand.rows; ++row) {
            Entity* step = Entity::Create("Row" + std::to_string(row));
            step->transform()->SetParent(root->transform(), false);
            // Row 2 at a row height of 0.5 has its top at 1 and a height of 1.5, so its centre is
            // at 0.25 and it reaches down to -0.5. That undoes the root's lift of 0.5, so the
            // blocks stand at the front's level, and the front row still has some height.
            const float top = stand.rowHeight * static_cast<float>(row);
            const float height = top + 0.5f;
            // The half seat along z matches the grid, whose seat places centre on minus half a
            // seat width rather than on zero.
            step->transform()->SetLocalPosition(
                Vector3(-stand.rowDepth * static_cast<float>(row), top - height * 0.5f, -stand.seatWidth * 0.5f));
            step->transform()->SetLocalScale(Vector3(stand.rowDepth, height, width));
            auto* renderer = step->AddComponent<platform::render::MeshRenderer>();
            renderer->mesh = StepMesh();
            renderer->material = platform::render::Material(platform::render::Shader::Lit(), "AudienceSeat");
            renderer->material.SetVector("_LightDirection", platform::engine::Vector4(-0.35f, -1.0f, 0.45f, 0.0f));
            step->AddComponent<AudienceSeat>();
        }

        Entity* crowd = Entity::Create("Crowd");
        crowd->transform()->SetParent(root->transform(), false);
        auto* renderer = crowd->AddComponent<CrowdRenderer>();
        renderer->mesh = bake.mesh;
        renderer->SetSheet(*bake.sheet);
        // The grid's forward runs along its rows; the quarter turn about the vertical points each
        // person's forward at the road.
        const Quaternion seated = facing * Quaternion::Euler(0.0f, 90.0f, 0.0f);
        for (platform::engine::Transform* seat : grid->Grid()) {
            // Drawn per seat, so an occupancy of 0.8 leaves about a fifth of the seats empty, not
            // an exact number.
            if (platform::engine::Random::Range(0.0f, 1.0f) > stand.occupancy) continue;
            Entity* person = Entity::Create("Person");
            // Inactive until its fields are set: its creation step reads them.
            person->SetActive(false);
            person->transform()->SetParent(crowd->transform(), false);
            person->transform()->SetPosition(seat->position());
            person->transform()->SetRotation(seated);
            auto* member = person->AddComponent<AudiencePerson>();
            member->meshRenderer = renderer;
            member->animationSheet = bake.sheet;
            person->SetActive(true);
        }
        auto* manager = crowd->AddComponent<AudienceManager>();
        manager->rootNode = crowd->transform();
        // Runs once the people are active, as inactive ones are left out of the list.
        manager->OnValidate();
        // Paints now instead of waiting for the sector's Start. The grid's seats carry no mesh
        // renderer and are passed over; the step blocks take the colour.
        sector->UpdateParams();
        managers.push_back(manager);
    }
    return managers;
}

std::vector<AudienceManager*> AudienceStands::Load(std::string_view sceneName, const BuiltTrack& track,
                                                   platform::engine::Transform* parent) {
    const std::string path = "Audience/" + std::string(sceneName) + ".json";
    // A scene without a file is a normal case and gives no crowd and no message; a file that is
    // present but unreadable or invalid is logged as an error.
    if (!platform::engine::Resources::Resolve(path) || !std::filesystem::exists(*platform::engine::Resources::Resolve(path))) return {};
    const auto document = platform::engine::Resources::LoadJson(path);
    std::vector<Stand> stands;
    std::string error;
    if (!document || !Read(*document, stands, error)) {
        Logger::LogError("[Audience] {0}: {1}; no crowd is placed", path, document ? error : std::string("not readable"));
        return {};
    }
    return Build(track, stands, parent);
}

}  // namespace torvane
