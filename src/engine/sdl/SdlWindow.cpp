/*
 * Opens an SDL2 window with an OpenGL context and feeds its events to the input model. Create
 * starts the SDL subsystems, makes window and context, and hands them to an SdlWindow whose
 * destructor releases them in reverse. PumpEvents drains SDL's queue: eventHook may take an event,
 * otherwise Translate turns it into window state, callbacks or InputState calls. RefreshSize keeps
 * the drawable and window sizes in Impl, which Translate needs to map mouse and finger positions.
 */
#include "engine/sdl/SdlWindow.h"

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

#include <SDL.h>
#include <stb/stb_image.h>

namespace Engine {

// Holds the SDL handles as raw pointers, so ~SdlWindow has to release them by hand.
struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* pad = nullptr;
    // Instance id of the open pad, matched against incoming events; -1 while no pad is open.
    SDL_JoystickID padId = -1;
    int width = 0, height = 0;             // drawable pixels
    int windowWidth = 0, windowHeight = 0; // window units (mouse coordinates)
    // True only between a left press that was passed on and its release or cancellation; motion
    // and release are ignored otherwise.
    bool mouseDown = false;
};

namespace {
// The window's icon from a PNG; a missing or broken file leaves the desktop's default (logged).
void SetIcon(SDL_Window* window, const std::string& file) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA whatever channels the file has, which the 32-bit format and the w *
    // 4 pitch below depend on.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warning("no window icon: {} is not a readable PNG ({})", file, stbi_failure_reason());
        return;
    }
    // The surface borrows the pixels and does not copy them, so they may be freed only after the
    // surface is gone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    stbi_image_free(pixels);
}

// Maps by physical key position, not by the letter the keyboard layout prints. The three ranges
// need Key to list A to Z, Num1 to Num9 and F1 to F12 without gaps: SDL_SCANCODE_C is 2 past A, so
// it becomes Key::A + 2. Keys without a match give Key::Unknown.
Key ToKey(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return Key(int(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
    // SDL places 0 after 9, so it falls outside the 1 to 9 range above.
    case SDL_SCANCODE_0:
        return Key::Num0;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Enter;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_DELETE:
        return Key::Delete;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_MINUS:
        return Key::Minus;
    case SDL_SCANCODE_EQUALS:
        return Key::Equals;
    case SDL_SCANCODE_COMMA:
        return Key::Comma;
    case SDL_SCANCODE_PERIOD:
        return Key::Period;
    default:
        return Key::Unknown;
    }
}

// Writes `out` only when it returns true; on false the caller must not read it.
bool ToButton(uint8_t b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        out = GamepadButton::A;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = GamepadButton::B;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = GamepadButton::X;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = GamepadButton::Y;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        out = GamepadButton::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = GamepadButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        out = GamepadButton::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        out = GamepadButton::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        out = GamepadButton::DPadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        out = GamepadButton::DPadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        out = GamepadButton::DPadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        out = GamepadButton::DPadRight;
        return true;
    default:
        return false;
    }
}
} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& o) {
    // Touches arrive as touches; the mouse copies SDL would make of them would be a second pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The other direction too: no touches made out of the mouse, so one click stays one pointer.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("cannot start the video system: {}", SDL_GetError());
        return nullptr;
    }
    // A failure here is only logged, because mouse, touch and keyboard work without a gamepad.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning("no gamepad support: {}", SDL_GetError());

    // These attributes are read when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // With high-DPI allowed, the drawable can have more pixels than the window has units, hence
    // the two sizes in Impl.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                    o.height, flags);
    if (!impl->window) {
        Log::Error("cannot open a window: {}", SDL_GetError());
        // No SdlWindow exists yet whose destructor would clean up, so each failure path undoes the
        // earlier steps itself.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    if (!o.iconFile.empty()) SetIcon(impl->window, o.iconFile);
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        Log::Error("cannot make an OpenGL 3.3 core context: {}", SDL_GetError());
        SDL_DestroyWindow(impl->window);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // Acts on the current context, so it has to come after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    // The constructor is private, which std::make_unique could not reach. From here on the
    // destructor owns the cleanup.
    std::unique_ptr<SdlWindow> w(new SdlWindow(std::move(impl)));
    // The window was already opened in this state, so the fields are set directly without going
    // through SetMode.
    w->fullscreen = o.fullscreen;
    w->mode = o.fullscreen ? WindowMode::Borderless : WindowMode::Windowed;
    // The size obtained may differ from the one asked for, as in fullscreen. Storing it now keeps
    // the first RefreshSize from reporting a change that never happened.
    SDL_GL_GetDrawableSize(w->impl->window, &w->impl->width, &w->impl->height);
    SDL_GetWindowSize(w->impl->window, &w->impl->windowWidth, &w->impl->windowHeight);
    return w;
}

// SDL counts subsystem starts, so this paired init and quit leaves a video system that is already
// running alone.
bool SdlWindow::DisplayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool any = SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> i) : impl(std::move(i)) {}

// The pad and the context go before the window, and the subsystems they live in go last.
SdlWindow::~SdlWindow() {
    if (impl->pad) SDL_GameControllerClose(impl->pad);
    SDL_GL_DeleteContext(impl->context);
    SDL_DestroyWindow(impl->window);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlWindow::Width() const {
    return impl->width;
}
int SdlWindow::Height() const {
    return impl->height;
}
// The handles stay owned by this object and are invalid once it is destroyed.
void* SdlWindow::NativeWindow() const {
    return impl->window;
}
void* SdlWindow::GlContext() const {
    return impl->context;
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(impl->window);
}

// Fullscreen here means the borderless kind; the exclusive one is reached only through SetMode.
void SdlWindow::SetFullscreen(bool on) {
    SetMode(on ? WindowMode::Borderless : WindowMode::Windowed);
}

void SdlWindow::SetMode(WindowMode m) {
    // Exclusive fullscreen takes the display at its own mode; borderless is the desktop-sized
    // window without a frame, which switching away from never makes the display change modes.
    const Uint32 flags = m == WindowMode::Fullscreen   ? SDL_WINDOW_FULLSCREEN
                         : m == WindowMode::Borderless ? SDL_WINDOW_FULLSCREEN_DESKTOP
                                                       : 0;
    // On failure `mode` and `fullscreen` keep their old values, so they still describe the window
    // as it is.
    if (SDL_SetWindowFullscreen(impl->window, flags) != 0) {
        Log::Warning("cannot switch the window mode: {}", SDL_GetError());
        return;
    }
    mode = m;
    // True for both fullscreen kinds, so F11 leads from either one back to a window.
    fullscreen = m != WindowMode::Windowed;
}

void SdlWindow::SetTitle(std::string_view title) {
    // A string_view need not end in a zero byte, so it is copied into a string for SDL.
    SDL_SetWindowTitle(impl->window, std::string(title).c_str());
}

bool SdlWindow::HasRumble() const {
    return impl->pad && SDL_GameControllerHasRumble(impl->pad);
}

// True only when a pad is open and SDL accepted the effect. The strengths run from 0 to 65535, and
// a new call replaces the effect still running.
bool SdlWindow::Rumble(uint16_t low, uint16_t high, uint32_t ms) {
    return impl->pad && SDL_GameControllerRumble(impl->pad, low, high, ms) == 0;
}

// Stores the sizes and passes them to the input before calling onResized, so a listener that asks
// Width() or Height() gets the new values. Only a change in drawable pixels counts as a resize;
// the window units are updated silently.
void SdlWindow::RefreshSize(InputState& input, bool notify) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl->window, &w, &h);
    SDL_GetWindowSize(impl->window, &impl->windowWidth, &impl->windowHeight);
    bool changed = w != impl->width || h != impl->height;
    impl->width = w, impl->height = h;
    input.SetScreenSize(w, h);
    if (changed && notify && onResized) onResized(w, h);
}

void SdlWindow::PumpEvents(InputState& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // An event the hook takes skips Translate entirely, including quit, focus and size events.
        if (eventHook && eventHook(e)) continue;
        Translate(e, input);
    }
    // Catches size changes that came without an event; if Translate already handled one, nothing
    // differs and onResized is not called again.
    RefreshSize(input, true);
}

// Turns one event into state changes. Pointer positions use the sizes in Impl as they are at that
// moment, so the order of events matters.
void SdlWindow::Translate(const SDL_Event& e, InputState& input) {
    // Mouse coordinates are window units from the top-left; the model wants drawable pixels from the
    // bottom-left.
    auto mousePoint = [&](int x, int y) {
        // Example: a 540 x 960 window with a 1080 x 1920 drawable has a scale of 2, so the mouse
        // at (100, 200) becomes (200, 1920 - 400) = (200, 1520). A zero window size falls back to
        // a scale of 1 and avoids a division by zero.
        float sx = impl->windowWidth > 0 ? float(impl->width) / float(impl->windowWidth) : 1;
        float sy = impl->windowHeight > 0 ? float(impl->height) / float(impl->windowHeight) : 1;
        return Vector2{float(x) * sx, float(impl->height) - float(y) * sy};
    };
    // SDL gives touches as fractions of the window from the top-left: (0.25, 0.25) on 1080 x 1920
    // becomes (270, 1440).
    auto fingerPoint = [&](float x, float y) {
        return Vector2{x * float(impl->width), (1 - y) * float(impl->height)};
    };
    // Keeps the low 31 bits of SDL's 64-bit id, so the result fits an int and is never negative.
    auto fingerId = [](SDL_FingerID id) { return int(uint64_t(id) & 0x7FFFFFFF); };
    switch (e.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Done at once and not left to the end of PumpEvents, so pointer events later in the
            // same queue are mapped with the new size.
            RefreshSize(input, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (focused) {
                focused = false;
                // The release may go to another window and never arrive here, so the open press is
                // dropped and every pointer cancelled.
                impl->mouseDown = false;
                input.CancelAllPointers();
                if (onFocusChanged) onFocusChanged(false);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!focused) {
                focused = true;
                if (onFocusChanged) onFocusChanged(true);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimized and hidden count as one state; the check keeps a second such event from
            // notifying twice.
            if (!minimized) {
                minimized = true;
                impl->mouseDown = false;
                input.CancelAllPointers();
                if (onMinimizedChanged) onMinimizedChanged(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (minimized) {
                minimized = false;
                if (onMinimizedChanged) onMinimizedChanged(false);
            }
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        // Repeats from a held key are dropped, so holding F11 switches the mode once.
        if (e.key.repeat) break;
        if (e.key.keysym.scancode == SDL_SCANCODE_F11) SetFullscreen(!fullscreen);
        input.KeyDown(ToKey(e.key.keysym.scancode));
        break;
    case SDL_KEYUP:
        input.KeyUp(ToKey(e.key.keysym.scancode));
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Ignores mouse events SDL made from touches, even if the hint in Create had no effect,
        // and any button but the left.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        impl->mouseDown = true;
        input.PointerDown(kMousePointerId, mousePoint(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        // Motion without a held button is not reported, so the input model gets no hover.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !impl->mouseDown) break;
        input.PointerMove(kMousePointerId, mousePoint(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release whose press was cancelled, for instance by losing focus, is dropped here.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !impl->mouseDown)
            break;
        impl->mouseDown = false;
        input.PointerUp(kMousePointerId, mousePoint(e.button.x, e.button.y));
        break;
    case SDL_FINGERDOWN:
        input.PointerDown(fingerId(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        input.PointerMove(fingerId(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        input.PointerUp(fingerId(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // While one pad is open, further ones are ignored.
        if (!impl->pad) {
            impl->pad = SDL_GameControllerOpen(e.cdevice.which);
            if (impl->pad) {
                // In this event `which` is a device index, but removal, button and axis events
                // carry the instance id, so that id is the one to keep.
                impl->padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(impl->pad));
                input.SetGamepadConnected(true);
                Log::Info("gamepad connected: {}", SDL_GameControllerName(impl->pad));
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (impl->pad && e.cdevice.which == impl->padId) {
            SDL_GameControllerClose(impl->pad);
            impl->pad = nullptr;
            impl->padId = -1;
            input.SetGamepadConnected(false);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b;
        // Events from other pads are skipped; unmapped buttons are too, before `b` is read.
        if (e.cbutton.which != impl->padId || !ToButton(e.cbutton.button, b)) break;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            input.GamepadButtonDown(b);
        } else {
            input.GamepadButtonUp(b);
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.which != impl->padId || !impl->pad) break;
        // Each event reports one axis, so both are read afresh to give the input a complete stick
        // vector.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            float x = float(SDL_GameControllerGetAxis(impl->pad, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
            // SDL counts down as positive while the input model has y pointing up, hence the
            // minus.
            float y = -float(SDL_GameControllerGetAxis(impl->pad, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f;
            // Limits the length, not each axis: a full diagonal (1, 1) becomes about (0.71, 0.71).
            input.SetGamepadStick(Vector2::ClampMagnitude({x, y}, 1));
        }
        break;
    default:
        break;
    }
}

} // namespace Engine
