#include "platform/ui/UiTemplate.h"

#include <functional>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"

namespace torvane::platform::ui {

namespace {

std::map<std::string, std::shared_ptr<const UiTemplate>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<const UiTemplate>, std::less<>> templates;
    return templates;
}

void GiveEveryObjectARect(engine::Transform& node) {
    RectTransform::Of(*node.entity());
    for (int i = 0; i < node.childCount(); ++i) GiveEveryObjectARect(*node.GetChild(i));
}

std::string FirstUnknownType(const engine::ObjectTemplate::Node& node, const std::string& where) {
    for (const auto& component : node.components) {
        if (!engine::ComponentRegistry::IsRegistered(component.type))
            return where + " has the unknown component \"" + component.type + "\"";
    }
    for (const auto& child : node.children) {
        std::string fault = FirstUnknownType(child, where + "/" + child.name);
        if (!fault.empty()) return fault;
    }
    return {};
}

// Logs of the engine while it lives go to `lines` instead of the sink.
class LogCollector {
public:
    explicit LogCollector(std::vector<std::string>& lines)
        : previous_(engine::Debug::SetSink([&lines](engine::LogType type, std::string_view text) {
              if (type != engine::LogType::Log) lines.emplace_back(text);
          })) {}
    ~LogCollector() { engine::Debug::SetSink(previous_); }
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

private:
    engine::LogSink previous_;
};

}  // namespace

engine::Entity& UiInstance::Object(std::string_view reference) const {
    const auto found = references_.find(reference);
    if (found == references_.end()) {
        throw std::logic_error("UI template \"" + templateName_ + "\" declares no reference \"" + std::string(reference) + "\"");
    }
    if (!found->second) {
        throw std::logic_error("UI template \"" + templateName_ + "\": the object of reference \"" + std::string(reference) + "\" is gone");
    }
    return *found->second;
}

std::shared_ptr<const UiTemplate> UiTemplate::Load(std::string_view name, std::string& error) {
    RegisterUiComponents();
    if (const auto found = cache().find(name); found != cache().end()) return found->second;
    const std::string quoted = "The UI template \"" + std::string(name) + "\"";
    const std::string path = "ui/" + std::string(name) + ".json";
    if (name.empty()) {
        error = "A UI template needs a name";
        return nullptr;
    }
    const auto text = engine::Resources::LoadText(path);
    if (!text) {
        error = quoted + " is missing (" + path + " under " + engine::Resources::DataFolder().string() + ")";
        return nullptr;
    }
    std::string parseError;
    auto objects = engine::ObjectTemplate::Parse(*text, path, parseError);
    if (!objects) {
        error = quoted + " is malformed: " + parseError;
        return nullptr;
    }
    std::map<std::string, std::string, std::less<>> references;
    const auto document = nlohmann::json::parse(*text, nullptr, false);
    if (const auto refs = document.find("refs"); refs != document.end()) {
        if (!refs->is_object()) {
            error = quoted + " is malformed: \"refs\" must map names to object paths";
            return nullptr;
        }
        for (const auto& [reference, target] : refs->items()) {
            if (!target.is_string()) {
                error = quoted + " is malformed: reference \"" + reference + "\" must be an object path";
                return nullptr;
            }
            references.emplace(reference, target.get<std::string>());
        }
    }
    if (std::string unknown = FirstUnknownType(objects->root(), objects->root().name); !unknown.empty()) {
        error = quoted + " is malformed: " + unknown;
        return nullptr;
    }
    std::shared_ptr<const UiTemplate> loaded(new UiTemplate(std::string(name), std::move(*objects), std::move(references)));

    // Build it once under an inactive holder, where no Awake runs, so that every field reader
    // and every reference has spoken before anyone relies on the template.
    std::vector<std::string> complaints;
    std::string missingReference;
    {
        LogCollector collector(complaints);
        auto* holder = engine::Entity::Create("[UI template check]");
        holder->SetActive(false);
        engine::Entity* probe = engine::Object::Instantiate(loaded->objects_, holder->transform());
        for (const auto& [reference, target] : loaded->references_) {
            if (missingReference.empty() && !probe->transform()->Find(target) && !target.empty()) {
                missingReference = "reference \"" + reference + "\" names no object: \"" + target + "\"";
            }
        }
        engine::Object::DestroyImmediate(holder);
    }
    if (!missingReference.empty()) {
        error = quoted + " is malformed: " + missingReference;
        return nullptr;
    }
    if (!complaints.empty()) {
        error = quoted + " is malformed: " + complaints.front();
        return nullptr;
    }
    cache().emplace(std::string(name), loaded);
    return loaded;
}

std::shared_ptr<const UiTemplate> UiTemplate::LoadOrThrow(std::string_view name) {
    std::string error;
    auto loaded = Load(name, error);
    if (!loaded) throw std::runtime_error(error);
    return loaded;
}

UiInstance UiTemplate::Instantiate(RectTransform* parent) const {
    engine::Entity* root = engine::Object::Instantiate(objects_, parent ? parent->transform() : nullptr);
    GiveEveryObjectARect(*root->transform());
    std::map<std::string, engine::Ref<engine::Entity>, std::less<>> resolved;
    for (const auto& [reference, target] : references_) {
        engine::Transform* found = target.empty() ? root->transform() : root->transform()->Find(target);
        resolved.emplace(reference, found ? found->entity() : nullptr);
    }
    RectTransform::Of(*root).Refresh();
    return UiInstance(name_, root, std::move(resolved));
}

}  // namespace torvane::platform::ui
