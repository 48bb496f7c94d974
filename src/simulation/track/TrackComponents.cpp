/*
 * Connects track components to templates and scenes: registered readers turn a template's JSON
 * fields into component settings, and registered scene callbacks assemble a track object in code.
 * Both routes get built tracks from TrackLibrary by resource path, so segments and art come from
 * the same data files. A reader throws on input it rejects, while the scene route logs a failed
 * track and creates no object. The two registrations are independent of each other.
 */
#include "simulation/track/TrackComponents.h"

#include <stdexcept>
#include <string>

#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "foundation/core/Logger.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/SceneManager.h"
#include "simulation/track/BrakeTrigger.h"
#include "simulation/track/ColliderEventTrigger.h"
#include "simulation/track/StartLightsController.h"
#include "simulation/track/Track.h"
#include "simulation/track/TrackBuilder.h"
#include "simulation/track/TrackController.h"
#include "simulation/track/TrackLibrary.h"
#include "simulation/track/TrackRenderer.h"

namespace torvane {

using platform::engine::ComponentRegistry;
using platform::engine::Entity;
using platform::engine::SceneManager;
using platform::engine::TemplateContext;
using Fields = nlohmann::json;

namespace {

// A missing member and a null one both give an empty text, so callers cannot tell them from an
// authored "". Another type throws with the member's name in the message.
std::string Text(const Fields& fields, const char* member) {
    const auto found = fields.find(member);
    if (found == fields.end() || found->is_null()) return {};
    if (!found->is_string()) throw std::invalid_argument(std::string(member) + " must be a text");
    return found->get<std::string>();
}

// Missing and null give the fallback. Numbers are not converted, so 0 or 1 throws instead of
// passing as a flag.
bool Flag(const Fields& fields, const char* member, bool fallback) {
    const auto found = fields.find(member);
    if (found == fields.end() || found->is_null()) return fallback;
    if (!found->is_boolean()) throw std::invalid_argument(std::string(member) + " must be true or false");
    return found->get<bool>();
}

// Turns the library's null into an exception, so readers can dereference the result unchecked. A
// missing member is looked up as an empty path.
std::shared_ptr<const BuiltTrack> TrackFile(const Fields& fields, const char* member) {
    const std::string path = Text(fields, member);
    auto track = TrackLibrary::Get(path);
    if (track == nullptr) throw std::invalid_argument("the track \"" + path + "\" cannot be built");
    return track;
}

// Returns a reference because a path that finds nothing throws. Whether the object carries the
// wanted component is left to the caller.
Entity& Object(const TemplateContext& context, const Fields& path) {
    if (!path.is_string()) throw std::invalid_argument("an object path must be a text");
    Entity* object = context.Find(path.get<std::string>());
    if (object == nullptr) throw std::invalid_argument("no object \"" + path.get<std::string>() + "\" in the template");
    return *object;
}

// The library is asked when the scene callback runs, not at registration, so a track that cannot
// be built affects its own scene only.
void BuildTrackScene(const std::string& resourcePath) {
    const auto built = TrackLibrary::Get(resourcePath);
    if (built == nullptr) {
        Logger::LogError("[Track] {0}: the track scene stays empty", resourcePath);
        return;
    }
    Entity* object = Entity::Create("Track");
    auto* renderer = object->AddComponent<TrackRenderer>();
    // The renderer gets an ArtKit of its own, made from the definition, and so does not need the
    // built track after this function returns.
    renderer->kit = std::make_shared<ArtKit>(built->definition.artKit);
    auto* track = object->AddComponent<Track>();
    track->segments = built->definition.segments;
    // Track and renderer refer to each other, so both links must be set. The "TrackRenderer"
    // reader does the same for templates.
    track->trackRenderer = renderer;
    renderer->track = track;
}

}  // namespace

void TrackComponents::Register() {
    ComponentRegistry::Register<TrackController>(
        "TrackController", [](TrackController& controller, const Fields& fields, const TemplateContext&) {
            // Both names are read before Setup, so a name of the wrong type throws before any
            // child object is created.
            controller.SetTemplateNames(Text(fields, "raceSpawnTemplate"), Text(fields, "brakeArrowTemplate"));
            controller.Setup(TrackFile(fields, "track"));
        });
    ComponentRegistry::Register<Track>("Track", [](Track& track, const Fields& fields, const TemplateContext&) {
        track.segments = TrackFile(fields, "track")->definition.segments;
    });
    ComponentRegistry::Register<TrackRenderer>(
        "TrackRenderer", [](TrackRenderer& renderer, const Fields& fields, const TemplateContext& context) {
            // An absent link is accepted, but a null one is not: Object takes only a text and
            // throws.
            if (const auto found = fields.find("track"); found != fields.end()) {
                // The Track component must already be on the target object when this reader runs,
                // otherwise the link is refused.
                Track* track = Object(context, *found).GetComponent<Track>();
                if (track == nullptr) throw std::invalid_argument("the track object has no Track");
                renderer.track = track;
                track->trackRenderer = &renderer;
            }
            if (fields.contains("artKit")) renderer.kit = std::make_shared<ArtKit>(TrackFile(fields, "artKit")->definition.artKit);
        });
    ComponentRegistry::Register<ColliderEventTrigger>(
        "ColliderEventTrigger", [](ColliderEventTrigger& trigger, const Fields& fields, const TemplateContext&) {
            // Tags are gathered before Setup is called, so a bad entry throws with the trigger
            // still untouched. Without the field the list stays empty.
            std::vector<std::string> tags;
            if (const auto found = fields.find("tags"); found != fields.end()) {
                if (!found->is_array()) throw std::invalid_argument("tags must be an array");
                for (const Fields& tag : *found) {
                    if (!tag.is_string()) throw std::invalid_argument("tags must be texts");
                    tags.push_back(tag.get<std::string>());
                }
            }
            trigger.Setup(Flag(fields, "enter", false), Flag(fields, "stay", false), Flag(fields, "exit", false), std::move(tags));
        });
    ComponentRegistry::Register<StartLightsController>(
        "StartLightsController", [](StartLightsController& lights, const Fields& fields, const TemplateContext& context) {
            if (const auto found = fields.find("redLights"); found != fields.end()) {
                if (!found->is_array()) throw std::invalid_argument("redLights must be an array");
                // Emptied first, so the lamps end up exactly in the order of the array. An absent
                // field keeps the lamps already listed.
                lights._redLights.clear();
                for (const Fields& path : *found) lights._redLights.emplace_back(&Object(context, path));
            }
            if (const auto found = fields.find("greenLights"); found != fields.end()) lights._greenLights = &Object(context, *found);
        });
    ComponentRegistry::Register<BrakeTrigger>("BrakeTrigger", [](BrakeTrigger& trigger, const Fields& fields, const TemplateContext&) {
        // An absent field keeps the component's own threshold; null counts as present and throws.
        if (const auto found = fields.find("minSpeedToBreak"); found != fields.end()) {
            if (!found->is_number()) throw std::invalid_argument("minSpeedToBreak must be a number");
            trigger.SetMinSpeedToBreak(found->get<float>());
        }
    });
}

void TrackComponents::RegisterScenes(const ConfigDatabase& database) {
    // A vector of its own, so the tutorial and playground tracks can be appended and go through
    // the same loop as the others.
    std::vector<std::shared_ptr<TrackData>> tracks = database.Tracks().Values();
    tracks.push_back(database.TutorialTrack());
    tracks.push_back(database.PlaygroundTrack());
    for (const auto& track : tracks) {
        if (track == nullptr || track->SceneName().empty()) continue;
        const std::string resourcePath = TrackBuilder::ResourcePath(track->Id());
        // The path is captured by value because the callback outlives the loop; it needs neither
        // the database nor the track data when it runs.
        SceneManager::Register(track->SceneName(), [resourcePath](platform::engine::Scene) { BuildTrackScene(resourcePath); });
    }
}

}  // namespace torvane
