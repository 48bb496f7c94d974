/*
 * Keeps one process-wide table from type name to two callbacks: one adds the component to an
 * object, the other reads its template fields. Add and Read look the name up separately, and the
 * reader casts without a check, so Read needs the same name that made the component.
 */
#include "platform/engine/core/ComponentRegistry.h"

#include <map>

namespace torvane::platform::engine {

namespace {

// A template because Entry is private to ComponentRegistry and cannot be named out here.
template <class Entry>
std::map<std::string, Entry, std::less<>>& Entries() {
    // Built on first use, so registering during static initialisation finds a ready map.
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}

}  // namespace

void ComponentRegistry::RegisterEntry(std::string typeName, Entry entry) { Entries<Entry>()[std::move(typeName)] = std::move(entry); }

bool ComponentRegistry::IsRegistered(std::string_view typeName) {
    const auto& entries = Entries<Entry>();
    return entries.find(typeName) != entries.end();
}

Component* ComponentRegistry::Add(std::string_view typeName, Entity& object) {
    const auto& entries = Entries<Entry>();
    auto found = entries.find(typeName);
    return found == entries.end() ? nullptr : found->second.add(object);
}

void ComponentRegistry::Read(std::string_view typeName, Component& component, const nlohmann::json& fields,
                             const TemplateContext& context) {
    const auto& entries = Entries<Entry>();
    auto found = entries.find(typeName);
    if (found != entries.end() && found->second.read) {
        found->second.read(component, fields, context);
    }
}

}  // namespace torvane::platform::engine
