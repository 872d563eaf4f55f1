/*
 * Owns one GLFW window, its OpenGL 4.1 core context and the ImGui layer, from setup to teardown.
 * open() builds them in dependency order, and a step that fails up to the version check goes
 * through fail(), which ends GLFW before it throws. Key presses arrive through a GLFW callback
 * while events are polled and wait in keys_ until takeKeyPresses() drains them.
 */
#include "apps/view/window.h"

// GLEW before GLFW: GLFW then leaves the GL declarations to it.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <limits>
#include <utility>

#include "apps/common/command_error.h"

namespace pw::view {
namespace {

// GLFW hands the reason for a failure to a callback, not to the failing call's caller, so it is
// kept here for open()'s messages.
std::string lastGlfwError;

void onGlfwError(int /*code*/, const char* description) {
    lastGlfwError = description != nullptr ? description : "unknown GLFW error";
}

// Ends GLFW and reports why the window could not be had.
[[noreturn]] void fail(GLFWwindow* window, const std::string& what) {
    if (window != nullptr) glfwDestroyWindow(window);
    glfwTerminate();
    throw render::usageError(what);
}

}  // namespace

std::unique_ptr<Window> Window::open(const ChooseSize& chooseSize, const std::string& title) {
    // GLFW allows this before glfwInit(), and it must come first for the reason of a failed init
    // to be caught.
    glfwSetErrorCallback(onGlfwError);
    if (glfwInit() != GLFW_TRUE) fail(nullptr, "no display to open a window on (" + lastGlfwError + ")");

#ifdef _WIN32
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
#else
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
#endif
    // The version is a minimum: a driver may return a later compatible context. Hints only affect
    // windows created after them.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    constexpr int kUnknown = std::numeric_limits<int>::max();
    const auto [width, height] =
        mode != nullptr ? chooseSize(mode->width, mode->height) : chooseSize(kUnknown, kUnknown);
    GLFWwindow* window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (window == nullptr) fail(nullptr, "this display offers no OpenGL 4.1 core context (" + lastGlfwError + ")");
    glfwMakeContextCurrent(window);

    // Has GLEW look up entry points without relying on the old extension string, which a core
    // profile does not offer. glewInit() needs the context made current above.
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // A GLX-built GLEW loads the entry points, then finds no GLX display under EGL: that is fine.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        fail(window, std::string("cannot load OpenGL: ") + reinterpret_cast<const char*>(glewGetErrorString(glew)));
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Puts the version in one number: 3.3 gives 33 and is refused, 4.1 gives 41 and 4.6 gives 46,
    // which pass.
    if (major * 10 + minor < 41) {
        fail(window, "OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " is below the 4.1 needed");
    }
    glfwSwapInterval(1);
    // From here the Window's destructor releases the GLFW window, so fail() must not be used
    // below.
    std::unique_ptr<Window> out(new Window(window));
    // Ours first: ImGui's callbacks, installed next, call on to it.
    glfwSetWindowUserPointer(window, out.get());
    glfwSetKeyCallback(window, onKey);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no layout file left in the working folder
    ImGui::StyleColorsDark();
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 410 core");
    return out;
}

void Window::onKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    // Releases and auto-repeats are dropped, so a held key counts once.
    if (action != GLFW_PRESS) return;
    static_cast<Window*>(glfwGetWindowUserPointer(window))->keys_.push_back(key);
}

std::vector<int> Window::takeKeyPresses() {
    // The queue is emptied even when ImGui has the keyboard; otherwise keys typed into a widget
    // would act as shortcuts later.
    std::vector<int> keys = std::exchange(keys_, {});
    if (ImGui::GetIO().WantCaptureKeyboard) keys.clear();
    return keys;
}

Window::~Window() {
    // Reverse of the setup: the backends need the ImGui context, and the renderer's GL objects
    // need the GL context that goes with the window.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window_);
    glfwTerminate();
}

bool Window::closeRequested() const {
    return glfwWindowShouldClose(window_) == GLFW_TRUE;
}

void Window::pollEvents() {
    glfwPollEvents();
}

void Window::beginFrame() {
    // Read anew each frame, so a resize takes effect on the next one.
    glViewport(0, 0, width(), height());
    glClearColor(0.09f, 0.09f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The backends go first: they supply the display size and input that NewFrame() uses.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
}

void Window::endFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::present() {
    glfwSwapBuffers(window_);
}

int Window::width() const {
    int w = 0, h = 0;
    // Framebuffer pixels, as glViewport and glReadPixels count them; on a scaled display these can
    // differ from GLFW's window size.
    glfwGetFramebufferSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return h;
}

render::Image Window::readPixels() const {
    const auto w = static_cast<uint32_t>(width()), h = static_cast<uint32_t>(height());
    // Widening w first keeps the product out of 32-bit arithmetic; 1280x720 needs 3,686,400 bytes.
    std::vector<uint8_t> rows(size_t{w} * h * 4);
    // A swap leaves the back buffer's contents undefined, hence reading before present().
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // Back to GL's default, so other code's reads are unaffected.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    render::Image image = render::fromBottomUpRows(w, h, rows);
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the screen shows no alpha
    return image;
}

}  // namespace pw::view
