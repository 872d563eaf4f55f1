// Window: the viewer's desktop window, an OpenGL 4.1 core context made with
// GLFW through EGL (the headless host's GL calls and the plug-ins expect an
// EGL context current), and the Dear ImGui layer drawn over it.
//
// Opening fails with a usage CommandError (no display, no 4.1 core context),
// leaving no window behind. The context stays current on the calling thread
// until the Window is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/common/image.h"

struct GLFWwindow;

namespace pw::view {

class Window {
public:
    // The window's width and height for a screen of this size (very large when
    // the screen's size is not known).
    using ChooseSize = std::function<std::pair<int, int>(int screenWidth, int screenHeight)>;
    static std::unique_ptr<Window> open(const ChooseSize& chooseSize, const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool closeRequested() const;
    void pollEvents();
    // Drawing a frame: beginFrame(), ImGui calls and GL drawing, then endFrame()
    // draws the ImGui layer; present() shows it.
    void beginFrame();
    void endFrame();
    void present();
    int width() const;
    int height() const;
    // The window's pixels as last drawn (before present()), top-down, opaque.
    render::Image readPixels() const;
    // GLFW key codes pressed since the last call, leaving out those typed into a widget.
    std::vector<int> takeKeyPresses();

private:
    explicit Window(GLFWwindow* window) : window_(window) {}
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);

    GLFWwindow* window_;
    std::vector<int> keys_;
};

}  // namespace pw::view
