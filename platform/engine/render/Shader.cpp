/*
 * Builds GLSL programs from source text and finds them again by name. Creation only stores the
 * sources and scans them for uniform names, so it works without a GL context; the GL work waits
 * for Compile. Compile keeps the linked program together with the context generation it was made
 * in, and drops it with its cached locations once that generation has changed. UniformLocation
 * gives -1 until Compile has succeeded.
 */
#include "platform/engine/render/Shader.h"

#include <GLES3/gl3.h>

#include <regex>

#include "platform/engine/core/Log.h"
#include "platform/engine/render/GraphicsDevice.h"

namespace Engine {
namespace {

const std::string kVertex = R"(#version 300 es
uniform mat4 u_ViewProjection;
in vec2 a_position;
in vec2 a_uv;
in vec4 a_color;
in float a_glyph;
in vec2 a_local;
out vec2 v_uv;
out vec4 v_color;
out float v_glyph;
out vec2 v_local;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_glyph = a_glyph;
    v_local = a_local;
    gl_Position = u_ViewProjection * vec4(a_position, 0.0, 1.0);
}
)";

const std::string kPrelude = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 v_uv;
in vec4 v_color;
in float v_glyph;
in vec2 v_local;
uniform sampler2D _FontTex;
out vec4 fragColor;
)";

// Glyphs take white with the atlas's red channel as alpha, so v_color alone tints the text.
// Otherwise _MainTex_ST scales, then shifts: with (0.5, 0.5, 0.25, 0), v_uv (1, 1) samples at
// (0.75, 0.5).
const std::string kDefaultFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
void main() {
    vec4 c;
    if (v_glyph > 0.5) {
        c = vec4(1.0, 1.0, 1.0, texture(_FontTex, v_uv).r);
    } else {
        c = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw);
    }
    fragColor = c * v_color;
}
)";

struct Registry {
    // Weak entries let a shader die with its last owner, after which Find returns null for its
    // name. Only defaultUi is held strongly, so the fallback stays alive once made.
    std::unordered_map<std::string, std::weak_ptr<Shader>> byName;
    std::shared_ptr<Shader> defaultUi;
};

Registry& TheRegistry() {
    static auto* registry = new Registry();
    return *registry;
}

// Reads the text rather than the linked program, so a uniform the GL linker would drop as unused
// is still listed.
std::vector<std::string> FindUniforms(const std::string& source) {
    static const std::regex pattern(R"(uniform\s+(?:(?:lowp|mediump|highp)\s+)?\w+\s+(\w+))");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), pattern); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    return names;
}

GLuint CompileStage(GLenum stage, const std::string& source, std::string& log) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string info(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, info.data());
        log += (stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + info;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : _name(std::move(name)), _vertexSource(std::move(vertexSource)), _fragmentSource(std::move(fragmentSource)) {
    _uniformNames = FindUniforms(_vertexSource);
    for (auto& n : FindUniforms(_fragmentSource)) _uniformNames.push_back(n);
}

Shader::~Shader() {
    GraphicsDevice::DeleteProgram(_program, _programGeneration);
}

std::shared_ptr<Shader> Shader::Create(std::string name, std::string vertexSource, std::string fragmentSource) {
    std::shared_ptr<Shader> shader(new Shader(name, std::move(vertexSource), std::move(fragmentSource)));
    TheRegistry().byName[name] = shader;
    return shader;
}

std::shared_ptr<Shader> Shader::CreateFromFragment(std::string name, std::string fragmentBody) {
    return Create(std::move(name), kVertex, kPrelude + fragmentBody);
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& registry = TheRegistry();
    if (name == kDefaultName) return DefaultUI();
    auto it = registry.byName.find(std::string(name));
    if (it == registry.byName.end()) return nullptr;
    return it->second.lock();
}

std::shared_ptr<Shader> Shader::DefaultUI() {
    auto& registry = TheRegistry();
    if (!registry.defaultUi) registry.defaultUi = CreateFromFragment(kDefaultName, kDefaultFragment);
    return registry.defaultUi;
}

const std::string& Shader::DefaultVertexSource() {
    return kVertex;
}
const std::string& Shader::FragmentPrelude() {
    return kPrelude;
}

bool Shader::DeclaresUniform(std::string_view name) const {
    for (auto& n : _uniformNames)
        if (n == name) return true;
    return false;
}

// Deletes nothing in GL: the handle died with its context, and the same number may name another
// program in a new one.
void Shader::ForgetGpuState() {
    _program = 0;
    _failed = false;
    _locations.clear();
}

bool Shader::Compile() {
    if (_program && _programGeneration != GraphicsDevice::ContextGeneration()) ForgetGpuState();
    if (_program) return true;
    // A missing context is not recorded as a failure, so a later call can still compile. A real
    // failure sets _failed, which stops further attempts and repeated log entries until
    // ForgetGpuState clears it.
    if (_failed || !GraphicsDevice::IsAvailable()) return false;
    std::string log;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, _vertexSource, log);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, _fragmentSource, log);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Bindings take effect only at link time, so they must precede glLinkProgram. Fixed slots
        // let one vertex layout serve every program.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_uv");
        glBindAttribLocation(program, 2, "a_color");
        glBindAttribLocation(program, 3, "a_glyph");
        glBindAttribLocation(program, 4, "a_local");
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::string info(static_cast<std::size_t>(std::max(length, 1)), '\0');
            glGetProgramInfoLog(program, length, nullptr, info.data());
            log += "link: " + info;
            glDeleteProgram(program);
            program = 0;
        }
    }
    // An attached stage is only marked for deletion here and lives on until its program is
    // deleted.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program) {
        _failed = true;
        _errorLog = log;
        Log::Error("Shader '" + _name + "' failed to compile: " + log);
        return false;
    }
    _program = program;
    _programGeneration = GraphicsDevice::ContextGeneration();
    return true;
}

int Shader::UniformLocation(const std::string& name) {
    if (!_program) return -1;
    auto it = _locations.find(name);
    if (it != _locations.end()) return it->second;
    int location = glGetUniformLocation(_program, name.c_str());
    // A -1 for an unknown name is cached too, so absent uniforms cost one GL query per program.
    _locations.emplace(name, location);
    return location;
}

}  // namespace Engine
