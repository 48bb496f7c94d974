#include "platform/console/DebugConsole.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/render/GlRenderer.h"

namespace torvane::platform::console {

using render::InputEvent;

namespace {

// Offscreen keys are fed by name; ImGui's own key numbers index its key table.
constexpr std::array<std::pair<std::string_view, ImGuiKey_>, 22> kKeys{{
    {"Tab", ImGuiKey_Tab},
    {"Left", ImGuiKey_LeftArrow},
    {"Right", ImGuiKey_RightArrow},
    {"Up", ImGuiKey_UpArrow},
    {"Down", ImGuiKey_DownArrow},
    {"PageUp", ImGuiKey_PageUp},
    {"PageDown", ImGuiKey_PageDown},
    {"Home", ImGuiKey_Home},
    {"End", ImGuiKey_End},
    {"Insert", ImGuiKey_Insert},
    {"Delete", ImGuiKey_Delete},
    {"Backspace", ImGuiKey_Backspace},
    {"Space", ImGuiKey_Space},
    {"Return", ImGuiKey_Enter},
    {"Escape", ImGuiKey_Escape},
    {"Keypad Enter", ImGuiKey_KeyPadEnter},
    {"A", ImGuiKey_A},
    {"C", ImGuiKey_C},
    {"V", ImGuiKey_V},
    {"X", ImGuiKey_X},
    {"Y", ImGuiKey_Y},
    {"Z", ImGuiKey_Z},
}};

// Ours: 0 left, 1 middle, 2 right; ImGui's: 0 left, 1 right, 2 middle.
constexpr float kPanelWidth = 300.0f;

int ImGuiButton(int pointerButton) {
    switch (pointerButton) {
        case 1: return 2;
        case 2: return 1;
        default: return 0;
    }
}

bool IsPointer(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::PointerDown || kind == InputEvent::Kind::PointerMove || kind == InputEvent::Kind::PointerUp ||
           kind == InputEvent::Kind::Wheel;
}

bool IsKeyboard(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::KeyDown || kind == InputEvent::Kind::KeyUp || kind == InputEvent::Kind::Text;
}

// Makes the console's context current for a scope and puts back whatever was current.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(context); }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

// SDL hands every window event here as it is queued, before the window turns it into our
// records, so the window backend sees SDL's own events.
int WatchWindowEvents(void* user, SDL_Event* event) {
    ContextScope scope(static_cast<ImGuiContext*>(user));
    ImGui_ImplSDL2_ProcessEvent(event);
    return 0;
}

}  // namespace

struct DebugConsole::Backend {
    static constexpr int kMouseButtons = 3;
    struct Area {
        float x0, y0, x1, y1;
    };

    ImGuiContext* context = nullptr;
    bool rendererReady = false;
    bool windowBackend = false;
    bool pressedSinceFrame[kMouseButtons] = {};
    bool releaseAfterFrame[kMouseButtons] = {};
    // The panels' rectangles as last drawn, top-left origin.
    std::vector<Area> drawnAreas;
    bool pressOnPanel = false;
};

DebugConsole::DebugConsole(Options options) : options_(std::move(options)), backend_(std::make_unique<Backend>()) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = backend_->context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the console is kept between runs.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
            backend_->windowBackend = ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext());
            if (backend_->windowBackend) SDL_AddEventWatch(WatchWindowEvents, context);
        }
    }
    if (!backend_->windowBackend) {
        for (const auto& [name, key] : kKeys) io.KeyMap[key] = key;
    }
    ImGui::SetCurrentContext(previous);
}

DebugConsole::~DebugConsole() {
    {
        ContextScope scope(backend_->context);
        if (backend_->rendererReady) ImGui_ImplOpenGL3_Shutdown();
        if (backend_->windowBackend) {
            SDL_DelEventWatch(WatchWindowEvents, backend_->context);
            ImGui_ImplSDL2_Shutdown();
        }
    }
    ImGui::DestroyContext(backend_->context);
}

DebugConsole::PanelId DebugConsole::AddPanel(std::string title, DrawPanel draw) {
    panels_.push_back({++lastId_, std::move(title), std::move(draw)});
    return lastId_;
}

void DebugConsole::RemovePanel(PanelId id) {
    std::erase_if(panels_, [id](const Panel& panel) { return panel.id == id; });
}

bool DebugConsole::HandleInput(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::KeyDown && event.key == options_.toggleKey) {
        visible_ = !visible_;
        return true;
    }
    if (event.kind == InputEvent::Kind::KeyUp && event.key == options_.toggleKey) return true;
    if (!visible_) return false;
    ContextScope scope(backend_->context);
    if (!backend_->windowBackend) FeedOffscreenInput(event);
    if (IsPointer(event.kind)) return TakesPointer(event);
    return IsKeyboard(event.kind) && ImGui::GetIO().WantCaptureKeyboard;
}

bool DebugConsole::TakesPointer(const InputEvent& event) {
    const float x = event.position.x;
    const float y = frameHeight_ - event.position.y;
    const auto& areas = backend_->drawnAreas;
    const bool over = std::any_of(areas.begin(), areas.end(),
                                  [&](const Backend::Area& area) { return x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1; });
    switch (event.kind) {
        case InputEvent::Kind::PointerDown: backend_->pressOnPanel = over; return over;
        case InputEvent::Kind::PointerUp: {
            const bool taken = over || backend_->pressOnPanel;
            backend_->pressOnPanel = false;
            return taken;
        }
        case InputEvent::Kind::PointerMove: return over || backend_->pressOnPanel;
        default: return over;
    }
}

void DebugConsole::FeedOffscreenInput(const InputEvent& event) {
    ImGuiIO& io = ImGui::GetIO();
    // Our pixels count from the bottom left, ImGui's from the top left.
    const auto position = [&] { return ImVec2(event.position.x, frameHeight_ - event.position.y); };
    switch (event.kind) {
        case InputEvent::Kind::PointerMove: io.MousePos = position(); break;
        case InputEvent::Kind::PointerDown: {
            const int button = ImGuiButton(event.pointerButton);
            io.MousePos = position();
            io.MouseDown[button] = true;
            backend_->pressedSinceFrame[button] = true;
            break;
        }
        case InputEvent::Kind::PointerUp: {
            const int button = ImGuiButton(event.pointerButton);
            io.MousePos = position();
            // A press and release between two frames would never be seen as a click: the
            // release waits for the frame that saw the press.
            if (backend_->pressedSinceFrame[button]) {
                backend_->releaseAfterFrame[button] = true;
            } else {
                io.MouseDown[button] = false;
            }
            break;
        }
        case InputEvent::Kind::Wheel:
            io.MouseWheel += event.wheel.y;
            io.MouseWheelH += event.wheel.x;
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: {
            const bool down = event.kind == InputEvent::Kind::KeyDown;
            const std::string_view key = event.key;
            if (key.ends_with("Ctrl")) io.KeyCtrl = down;
            if (key.ends_with("Shift")) io.KeyShift = down;
            if (key.ends_with("Alt")) io.KeyAlt = down;
            for (const auto& [name, code] : kKeys) {
                if (name == key) io.KeysDown[code] = down;
            }
            break;
        }
        case InputEvent::Kind::Text: io.AddInputCharactersUTF8(event.key.c_str()); break;
        default: break;
    }
}

void DebugConsole::Frame(render::Renderer& renderer, float deltaTime) {
    frameHeight_ = static_cast<float>(renderer.frameHeight());
    if (!visible_ || !dynamic_cast<render::GlRenderer*>(&renderer)) return;
    if (renderer.frameWidth() <= 0 || renderer.frameHeight() <= 0) return;
    ContextScope scope(backend_->context);
    if (!backend_->rendererReady) {
        backend_->rendererReady = ImGui_ImplOpenGL3_Init("#version 330 core");
        if (!backend_->rendererReady) {
            engine::Debug::LogError("The debug console cannot draw on this OpenGL context");
            visible_ = false;
            return;
        }
    }
    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplOpenGL3_NewFrame();
    if (backend_->windowBackend) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(renderer.frameWidth()), frameHeight_);
        io.DeltaTime = std::isfinite(deltaTime) && deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    }
    ImGui::NewFrame();
    // A panel may add or remove panels while it draws; the frame draws the ones it began with.
    const std::vector<Panel> panels = panels_;
    backend_->drawnAreas.clear();
    const auto keepArea = [this] {
        const ImVec2 position = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        backend_->drawnAreas.push_back({position.x, position.y, position.x + size.x, position.y + size.y});
    };
    float offset = 10.0f;
    for (const Panel& panel : panels) {
        ImGui::SetNextWindowPos(ImVec2(offset, offset), ImGuiCond_FirstUseEver);
        // Wide enough for a field and its label; the height fits the panel's rows.
        ImGui::SetNextWindowSize(ImVec2(kPanelWidth, 0.0f), ImGuiCond_FirstUseEver);
        offset += 24.0f;
        ImGui::PushID(static_cast<int>(panel.id));
        if (ImGui::Begin(panel.title.c_str())) {
            PanelBuilder builder;
            panel.draw(builder);
        }
        keepArea();
        ImGui::End();
        ImGui::PopID();
    }
    if (panels.empty()) {
        ImGui::SetNextWindowPos(ImVec2(offset, offset), ImGuiCond_FirstUseEver);
        ImGui::Begin("Debug console");
        ImGui::TextUnformatted("No panels registered.");
        keepArea();
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    for (int button = 0; button < Backend::kMouseButtons; ++button) {
        backend_->pressedSinceFrame[button] = false;
        if (backend_->releaseAfterFrame[button]) {
            io.MouseDown[button] = false;
            backend_->releaseAfterFrame[button] = false;
        }
    }
}

}  // namespace torvane::platform::console
