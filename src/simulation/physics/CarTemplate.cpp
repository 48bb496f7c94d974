/*
 * Turns a car template's JSON into a CarTemplate, or into a reason why it can't be used. Load
 * fetches the document and logs failures; FromJson does the checking and can be used alone. The
 * Read helpers return false at the first problem and leave its text in error, and each caller puts
 * its own context in front, so the final message reads from the outside in. The collider is
 * checked before the wheels.
 */
#include "simulation/physics/CarTemplate.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "platform/engine/services/Resources.h"

namespace torvane {

namespace {

// Writes out only after all three items have passed, so a failure leaves the caller's vector as it
// was. Zero and negative numbers are accepted here.
bool ReadVector(const nlohmann::json& json, const char* name, Vector3& out, std::string& error) {
    const auto member = json.find(name);
    if (member == json.end() || !member->is_array() || member->size() != 3) {
        error = std::string("\"") + name + "\" must be three numbers";
        return false;
    }
    float values[3];
    for (int i = 0; i < 3; ++i) {
        const auto& item = (*member)[static_cast<size_t>(i)];
        // The finite test is made on the float, so a number that fits a double but becomes
        // infinite as a float, such as 1e39, is refused too.
        if (!item.is_number() || !std::isfinite(item.get<float>())) {
            error = std::string("\"") + name + "\" must be three finite numbers";
            return false;
        }
        values[i] = item.get<float>();
    }
    out = {values[0], values[1], values[2]};
    return true;
}

// An absent key counts as success and leaves out alone, which is how a wheel without
// springMaxLength keeps 0.4. A key that is present but null is an error.
bool ReadPositive(const nlohmann::json& json, const char* name, float& out, std::string& error) {
    const auto member = json.find(name);
    if (member == json.end()) return true;
    // Written as a negated comparison so that NaN fails along with zero and negative numbers.
    if (!member->is_number() || !(member->get<float>() > 0.0f) || !std::isfinite(member->get<float>())) {
        error = std::string("\"") + name + "\" must be a positive number";
        return false;
    }
    out = member->get<float>();
    return true;
}

bool ReadWheel(const nlohmann::json& wheels, const char* name, CarTemplate::Wheel& wheel, std::string& error) {
    const auto member = wheels.find(name);
    if (member == wheels.end() || !member->is_object()) {
        error = std::string("the wheel \"") + name + "\" is missing";
        return false;
    }
    if (!ReadVector(*member, "position", wheel.position, error) ||
        !ReadPositive(*member, "springMaxLength", wheel.springMaxLength, error) ||
        !ReadPositive(*member, "springStrengh", wheel.springStrengh, error) ||
        !ReadPositive(*member, "damperStrengh", wheel.damperStrengh, error)) {
        // Gives, for example: wheel "rearLeft": "position" must be three numbers.
        error = std::string("wheel \"") + name + "\": " + error;
        return false;
    }
    return true;
}

}  // namespace

std::optional<CarTemplate> CarTemplate::FromJson(const nlohmann::json& json, std::string& error) {
    CarTemplate result;
    const auto collider = json.find("collider");
    if (!json.is_object() || collider == json.end() || !collider->is_object()) {
        error = "the collider is missing";
        return std::nullopt;
    }
    if (!ReadVector(*collider, "center", result.colliderCenter, error) || !ReadVector(*collider, "size", result.colliderSize, error)) {
        error = "collider: " + error;
        return std::nullopt;
    }
    // ReadVector allows any sign because positions need it, so the box's sides get their own test.
    if (!(result.colliderSize.x > 0.0f && result.colliderSize.y > 0.0f && result.colliderSize.z > 0.0f)) {
        error = "collider: every side of \"size\" must be positive";
        return std::nullopt;
    }
    const auto wheels = json.find("wheels");
    if (wheels == json.end() || !wheels->is_object()) {
        error = "the wheels are missing";
        return std::nullopt;
    }
    if (!ReadWheel(*wheels, "rearRight", result.rearRight, error) || !ReadWheel(*wheels, "rearLeft", result.rearLeft, error) ||
        !ReadWheel(*wheels, "frontRight", result.frontRight, error) || !ReadWheel(*wheels, "frontLeft", result.frontLeft, error)) {
        return std::nullopt;
    }
    return result;
}

std::optional<CarTemplate> CarTemplate::Load(std::string_view resourcePath) {
    const auto json = platform::engine::Resources::LoadJson(resourcePath);
    if (!json) {
        Logger::LogError("[CarTemplate] The car template {0} could not be read.", resourcePath);
        return std::nullopt;
    }
    std::string error;
    auto result = FromJson(*json, error);
    if (!result) Logger::LogError("[CarTemplate] The car template {0} is unusable: {1}.", resourcePath, error);
    return result;
}

}  // namespace torvane
