/*
 * Creates both folders before the engine's static settings point at them, and undoes the settings
 * on destruction. Those settings are shared by the process, so two sandboxes alive at once would
 * overwrite each other's.
 */
#include "support/FoundationSandbox.h"

#include <fstream>

#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/Resources.h"

namespace torvane::testing {

using platform::engine::ApplicationPaths;
using platform::engine::PreferenceStore;
using platform::engine::Resources;

FoundationSandbox::FoundationSandbox() : _data(_folder.Path() / "data"), _persistent(_folder.Path() / "persistent") {
    std::filesystem::create_directories(_data);
    std::filesystem::create_directories(_persistent);
    Resources::SetDataFolder(_data);
    ApplicationPaths::SetPersistentDataPath(_persistent);
    PreferenceStore::UseFile(_persistent / "PlayerPrefs.json");
}

FoundationSandbox::~FoundationSandbox() {
    Resources::SetDataFolder({});
    ApplicationPaths::SetPersistentDataPath({});
    PreferenceStore::Reset();
}

void FoundationSandbox::Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line endings as given. The temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace torvane::testing
