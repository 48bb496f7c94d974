/*
 * Wraps an SDL2 window, its OpenGL context and the open game controllers. Open sets up SDL, window
 * and context in that order; PollEvents then drains SDL's queue and has Translate turn each event
 * that matters into an InputEvent. The drawable size is shared state: a size change updates it,
 * and pointer positions are scaled by it.
 */
#include "platform/render/Window.h"

#include <algorithm>
#include <string_view>

#include <SDL.h>

namespace torvane::platform::render {

namespace {

// The engine's pointer buttons: 0 left, 1 middle, 2 right.
int PointerButton(Uint8 sdlButton) {
    // SDL numbers the buttons 1 left, 2 middle, 3 right, so the last two swap places here. Side
    // buttons fall into the default and count as left.
    switch (sdlButton) {
        case SDL_BUTTON_MIDDLE: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        default: return 0;
    }
}

// SDL answers null for controls it has no name for.
std::string NameOr(const char* name) { return name ? name : "unknown"; }

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("SDL cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to a driver that shows nothing: the window would run
    // unseen until killed.
    const char* driver = SDL_GetCurrentVideoDriver();
    // The name is checked because these drivers start without an error, so SDL_InitSubSystem alone
    // does not reveal the lack of a display.
    if (driver == nullptr || std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") {
        error = "there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
        // No Window exists yet whose destructor would shut SDL down.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<Window> result(new Window());
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("SDL cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    // Stored before the context is made, so that a failure there destroys the window through the
    // destructor.
    result->_window = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("SDL cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    result->_context = context;
    // Asks for one swap per screen refresh, so SwapBuffers may wait.
    SDL_GL_SetSwapInterval(1);
    // On a high-DPI display the drawable can have more pixels than the width and height asked for.
    SDL_GL_GetDrawableSize(window, &result->_width, &result->_height);
    // SDL2 turns text input on by itself on desktops; this keeps Text events off until
    // SetTextInput asks for them.
    SDL_StopTextInput();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            if (SDL_GameController* controller = SDL_GameControllerOpen(i)) result->_controllers.push_back(controller);
        }
    }
    return result;
}

Window::~Window() {
    for (void* controller : _controllers) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    // The context goes before its window, and SDL itself last, since the calls above still need
    // it. The context is null when Open failed to make one.
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

void Window::SetTextInput(bool on) {
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window)); }

// Appends without clearing, so the caller empties the list between frames.
void Window::PollEvents(std::vector<InputEvent>& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(&event, events);
}

void Window::Translate(const void* sdlEvent, std::vector<InputEvent>& events) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    // SDL counts window points from the top left; the engine counts pixels from the bottom left.
    int windowWidth = 1;
    int windowHeight = 1;
    // Asked anew for each event, as points and pixels differ on high-DPI displays. With a window
    // of 800 by 600 points and a drawable of 1600 by 1200 pixels, the point (100, 50) becomes the
    // pixel (200, 1100).
    SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &windowWidth, &windowHeight);
    // The lower bound of 1 keeps a window of zero size from dividing by zero.
    const float scaleX = static_cast<float>(_width) / static_cast<float>(std::max(windowWidth, 1));
    const float scaleY = static_cast<float>(_height) / static_cast<float>(std::max(windowHeight, 1));
    const auto toPixels = [&](int x, int y) {
        return engine::Vector2(static_cast<float>(x) * scaleX, static_cast<float>(_height) - static_cast<float>(y) * scaleY);
    };
    InputEvent record;
    switch (event.type) {
        case SDL_QUIT: record.kind = InputEvent::Kind::Quit; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            record.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            // The name follows the keyboard layout, not the key's place. Repeats of a held key
            // arrive as further KeyDown records, since the repeat flag is not looked at.
            record.key = SDL_GetKeyName(event.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            record.kind = InputEvent::Kind::Text;
            // UTF-8, and possibly more than one character in a single event.
            record.key = event.text.text;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            record.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
            record.position = toPixels(event.button.x, event.button.y);
            record.pointerButton = PointerButton(event.button.button);
            break;
        case SDL_MOUSEMOTION:
            record.kind = InputEvent::Kind::PointerMove;
            record.position = toPixels(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEWHEEL:
            record.kind = InputEvent::Kind::Wheel;
            record.wheel = {event.wheel.preciseX, event.wheel.preciseY};
            break;
        case SDL_CONTROLLERAXISMOTION:
            record.kind = InputEvent::Kind::ControllerAxis;
            // SDL's instance id, which stays with the controller while it is connected, not its
            // index in the device list.
            record.controller = static_cast<int>(event.caxis.which);
            record.control = NameOr(SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis)));
            // SDL's axes run from -32768 to 32767, so the lowest value comes out a hair below -1.
            record.value = static_cast<float>(event.caxis.value) / 32767.0f;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            record.kind =
                event.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Kind::ControllerButtonDown : InputEvent::Kind::ControllerButtonUp;
            record.controller = static_cast<int>(event.cbutton.which);
            record.control = NameOr(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button)));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index, as SDL_GameControllerOpen expects. Opening
            // a controller that is already open only raises SDL's reference count; the destructor
            // closes each entry once, so a duplicate entry balances out.
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) _controllers.push_back(controller);
            return;
        case SDL_WINDOWEVENT:
            // This one is sent whether the user or the program changed the size; other window
            // events leave no record.
            if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
            SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &_width, &_height);
            record.kind = InputEvent::Kind::Resize;
            record.width = _width;
            record.height = _height;
            break;
        // Returning rather than breaking keeps an event without a meaning here from being pushed
        // as a blank record.
        default: return;
    }
    events.push_back(std::move(record));
}

}  // namespace torvane::platform::render
