/*
 * Draws registered panels over a GL frame with Dear ImGui and tells the caller which input events
 * the console has claimed. Input reaches ImGui by one of two routes, chosen once in the
 * constructor: an SDL event watch when a GL window is current, otherwise the records passed to
 * HandleInput. Frame runs the panels' callbacks and stores their rectangles, and HandleInput tests
 * pointer events against those until the next drawn frame. Frame, HandleInput, the destructor and
 * the SDL watch each switch to the console's own ImGui context and switch back on return.
 */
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

// Swaps middle and right: our 1 becomes ImGui's 2 and our 2 becomes 1. Any other number counts as
// left, so the result is 0 to 2 and can index MouseDown and the Backend button arrays without a
// range check.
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
    // The member initialiser reads the current context before the body replaces it; the destructor
    // relies on that order. Scopes may nest, since each one remembers its own predecessor.
    explicit ContextScope(ImGuiContext* context) : _previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(context); }
    ~ContextScope() { ImGui::SetCurrentContext(_previous); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* _previous;
};

// SDL hands every window event here as it is queued, before the window turns it into our
// records, so the window backend sees SDL's own events.
int WatchWindowEvents(void* user, SDL_Event* event) {
    ContextScope scope(static_cast<ImGuiContext*>(user));
    ImGui_ImplSDL2_ProcessEvent(event);
    return 0;
}

}  // namespace

// State shared between the input side and the drawing side. The two button arrays use ImGui's
// numbering, not ours, and only the offscreen route sets them.
struct DebugConsole::Backend {
    static constexpr int kMouseButtons = 3;
    struct Area {
        float x0, y0, x1, y1;
    };

    ImGuiContext* context = nullptr;
    // Set by the first visible Frame that manages to start the GL backend; the destructor shuts
    // that backend down only if this is true.
    bool rendererReady = false;
    bool windowBackend = false;
    // A press that no drawn frame has seen yet.
    bool pressedSinceFrame[kMouseButtons] = {};
    // A release held back until the coming frame has seen its press.
    bool releaseAfterFrame[kMouseButtons] = {};
    // The panels' rectangles as last drawn, top-left origin.
    std::vector<Area> drawnAreas;
    // True from a press on a panel until the next release, so a drag that leaves the panel still
    // belongs to the console.
    bool pressOnPanel = false;
};

DebugConsole::DebugConsole(Options options) : _options(std::move(options)), _backend(std::make_unique<Backend>()) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = _backend->context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the console is kept between runs.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // The current window is asked for only once SDL's video is up. With no SDL window current on
    // this thread, as with an offscreen context, the console stays on the HandleInput route for
    // its whole life.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
            _backend->windowBackend = ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext());
            if (_backend->windowBackend) SDL_AddEventWatch(WatchWindowEvents, context);
        }
    }
    if (!_backend->windowBackend) {
        // An identity map: each named key sits in KeysDown at its own ImGuiKey number, which is
        // the index FeedOffscreenInput writes to.
        for (const auto& [name, key] : kKeys) io.KeyMap[key] = key;
    }
    ImGui::SetCurrentContext(previous);
}

DebugConsole::~DebugConsole() {
    {
        // The inner block ends before DestroyContext, so the backends shut down with their context
        // current and the caller's context is back in place before ours is destroyed.
        ContextScope scope(_backend->context);
        if (_backend->rendererReady) ImGui_ImplOpenGL3_Shutdown();
        if (_backend->windowBackend) {
            // Removed before the SDL backend shuts down, or an event in between would reach a
            // backend that is gone. SDL finds the watch by the function and user pointer together,
            // so both must match those given when it was added.
            SDL_DelEventWatch(WatchWindowEvents, _backend->context);
            ImGui_ImplSDL2_Shutdown();
        }
    }
    ImGui::DestroyContext(_backend->context);
}

DebugConsole::PanelId DebugConsole::AddPanel(std::string title, DrawPanel draw) {
    // Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer panel.
    // The callback must not be empty: Frame calls it without a test, and an empty std::function
    // throws.
    _panels.push_back({++_lastId, std::move(title), std::move(draw)});
    return _lastId;
}

void DebugConsole::RemovePanel(PanelId id) {
    // An id that matches no panel changes nothing.
    std::erase_if(_panels, [id](const Panel& panel) { return panel.id == id; });
}

bool DebugConsole::HandleInput(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::KeyDown && event.key == _options.toggleKey) {
        _visible = !_visible;
        return true;
    }
    // The release of the toggle key is taken too, so the game never sees a release without its
    // press. This stands before the visibility test because the press that closes the console has
    // already hidden it when the release comes.
    if (event.kind == InputEvent::Kind::KeyUp && event.key == _options.toggleKey) return true;
    if (!_visible) return false;
    ContextScope scope(_backend->context);
    // Fed before deciding who owns the event, so ImGui also learns of movement and clicks outside
    // the panels. With the window backend the SDL watch has delivered the event already, and
    // feeding it here would count it twice.
    if (!_backend->windowBackend) FeedOffscreenInput(event);
    if (IsPointer(event.kind)) return TakesPointer(event);
    // ImGui works this flag out in NewFrame, so the answer reflects the last drawn frame.
    return IsKeyboard(event.kind) && ImGui::GetIO().WantCaptureKeyboard;
}

bool DebugConsole::TakesPointer(const InputEvent& event) {
    const float x = event.position.x;
    // Flips to the top-left origin of the stored rectangles: in a frame 720 high, an event at y
    // 700 lies 20 below the top. The right and bottom edges are exclusive.
    const float y = _frameHeight - event.position.y;
    const auto& areas = _backend->drawnAreas;
    const bool over = std::any_of(areas.begin(), areas.end(),
                                  [&](const Backend::Area& area) { return x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1; });
    switch (event.kind) {
        case InputEvent::Kind::PointerDown: _backend->pressOnPanel = over; return over;
        case InputEvent::Kind::PointerUp: {
            // Taken when either end of the gesture is on a panel. The flag is read before it is
            // cleared, so a drag released outside still counts.
            const bool taken = over || _backend->pressOnPanel;
            _backend->pressOnPanel = false;
            return taken;
        }
        case InputEvent::Kind::PointerMove: return over || _backend->pressOnPanel;
        default: return over;
    }
}

void DebugConsole::FeedOffscreenInput(const InputEvent& event) {
    ImGuiIO& io = ImGui::GetIO();
    // Our pixels count from the bottom left, ImGui's from the top left.
    const auto position = [&] { return ImVec2(event.position.x, _frameHeight - event.position.y); };
    switch (event.kind) {
        case InputEvent::Kind::PointerMove: io.MousePos = position(); break;
        case InputEvent::Kind::PointerDown: {
            const int button = ImGuiButton(event.pointerButton);
            io.MousePos = position();
            io.MouseDown[button] = true;
            _backend->pressedSinceFrame[button] = true;
            break;
        }
        case InputEvent::Kind::PointerUp: {
            const int button = ImGuiButton(event.pointerButton);
            io.MousePos = position();
            // A press and release between two frames would never be seen as a click: the
            // release waits for the frame that saw the press.
            if (_backend->pressedSinceFrame[button]) {
                _backend->releaseAfterFrame[button] = true;
            } else {
                io.MouseDown[button] = false;
            }
            break;
        }
        case InputEvent::Kind::Wheel:
            // Added up rather than assigned, so two wheel steps of 1 between frames scroll by 2;
            // ImGui clears the sum once a frame has used it.
            io.MouseWheel += event.wheel.y;
            io.MouseWheelH += event.wheel.x;
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: {
            const bool down = event.kind == InputEvent::Kind::KeyDown;
            const std::string_view key = event.key;
            // Matching the ending covers both sides of the keyboard, such as "Left Ctrl" and
            // "Right Ctrl".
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
    // Stored even while hidden, so the first pointer event after opening is flipped with the right
    // height.
    _frameHeight = static_cast<float>(renderer.frameHeight());
    if (!_visible || !dynamic_cast<render::GlRenderer*>(&renderer)) return;
    if (renderer.frameWidth() <= 0 || renderer.frameHeight() <= 0) return;
    ContextScope scope(_backend->context);
    if (!_backend->rendererReady) {
        // Started on first use, so a console that is never opened creates no GL objects. A failure
        // hides the console, and opening it again makes another attempt.
        _backend->rendererReady = ImGui_ImplOpenGL3_Init("#version 330 core");
        if (!_backend->rendererReady) {
            engine::Debug::LogError("The debug console cannot draw on this OpenGL context");
            _visible = false;
            return;
        }
    }
    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplOpenGL3_NewFrame();
    if (_backend->windowBackend) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(renderer.frameWidth()), _frameHeight);
        // ImGui needs a positive time step; zero, negative, infinite or NaN values become a
        // sixtieth of a second.
        io.DeltaTime = std::isfinite(deltaTime) && deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    }
    ImGui::NewFrame();
    // A panel may add or remove panels while it draws; the frame draws the ones it began with.
    const std::vector<Panel> panels = _panels;
    _backend->drawnAreas.clear();
    // Must run between Begin and End, since ImGui reports the position and size of the current
    // window.
    const auto keepArea = [this] {
        const ImVec2 position = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        _backend->drawnAreas.push_back({position.x, position.y, position.x + size.x, position.y + size.y});
    };
    float offset = 10.0f;
    for (const Panel& panel : panels) {
        // The offset steps from 10 to 34 to 58, so new panels cascade with their title bars
        // showing. It applies only on first use; afterwards a panel stays where the tester moved
        // it.
        ImGui::SetNextWindowPos(ImVec2(offset, offset), ImGuiCond_FirstUseEver);
        // Wide enough for a field and its label; the height fits the panel's rows.
        ImGui::SetNextWindowSize(ImVec2(kPanelWidth, 0.0f), ImGuiCond_FirstUseEver);
        offset += 24.0f;
        ImGui::PushID(static_cast<int>(panel.id));
        // Begin answers false for a collapsed panel, whose widgets are then skipped. End is still
        // required, and the area is still kept so that the remaining title bar takes clicks.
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
    // Runs after the frame is built: ImGui has now seen the held button, and clearing it here
    // makes the next frame see the release, which completes the click.
    for (int button = 0; button < Backend::kMouseButtons; ++button) {
        _backend->pressedSinceFrame[button] = false;
        if (_backend->releaseAfterFrame[button]) {
            io.MouseDown[button] = false;
            _backend->releaseAfterFrame[button] = false;
        }
    }
}

}  // namespace torvane::platform::console
