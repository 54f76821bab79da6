#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

// A GLSL ES 3.00 program from source strings, compiled on first use (a GL
// context is needed then, not at creation).
//
// Writing a custom shader for UI graphics (a field overlay, an effect):
//
//   auto shader = Engine::Shader::CreateFromFragment("Field/Numbers", R"(
//       uniform sampler2D _MainTex;   // the graphic's texture (sprite, raw image)
//       uniform vec4 _MainTex_ST;     // its scale (xy) and offset (zw)
//       uniform sampler2D _Pattern;   // any texture parameter of the material
//       uniform vec4 _Pattern_ST;
//       uniform float _highLightX;    // float parameter
//       uniform int _cellInRow;       // int parameter
//       uniform vec4 _Tint;           // vector or colour parameter
//       void main() {
//           vec2 uv = v_uv * _MainTex_ST.xy + _MainTex_ST.zw;
//           fragColor = texture(_MainTex, uv) * v_color;
//       }
//   )");
//   auto material = std::make_shared<Engine::Material>(shader);
//   material->SetFloat("_highLightX", 0.5f);
//   rawImage->SetMaterial(material);
//
// CreateFromFragment puts "#version 300 es", "precision highp float;", the
// varyings and "out vec4 fragColor;" in front of the fragment source and uses
// the default vertex stage. The varyings are:
//   in vec2 v_uv;        texture coordinates of the graphic (0..1 across a raw image's uv rect,
//                        the sprite's rectangle for images)
//   in vec4 v_color;     the graphic's colour times the canvas-group alpha
//   in float v_glyph;    1 for text glyphs (sample the glyph atlas _FontTex, alpha in .r), else 0
//   in vec2 v_local;     the vertex position in the graphic's own rectangle (0..1 from bottom-left)
// Create takes both stages; a vertex stage sees the attributes a_position
// (vec2, world units), a_uv (vec2), a_color (vec4), a_glyph (float), a_local
// (vec2) and the uniform mat4 u_ViewProjection.
//
// Material parameters reach uniforms of the same name: float -> float, int ->
// int, vector and colour -> vec4, texture -> sampler2D with its scale and
// offset in "<name>_ST". Parameters a shader does not declare are ignored.
// A shader that fails to compile is written to the log once and draws with
// the default UI shader.
class Shader {
public:
    static constexpr const char* kDefaultName = "UI/Default";

    static std::shared_ptr<Shader> Create(std::string name, std::string vertexSource, std::string fragmentSource);
    static std::shared_ptr<Shader> CreateFromFragment(std::string name, std::string fragmentBody);
    // Registered shaders by name (every created shader registers itself; a later one with the same name wins).
    static std::shared_ptr<Shader> Find(std::string_view name);
    static std::shared_ptr<Shader> DefaultUI();
    static const std::string& DefaultVertexSource();
    // What CreateFromFragment puts in front of a fragment body.
    static const std::string& FragmentPrelude();

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return _name; }
    // Names of the uniforms declared in the sources (read from the text, no GL needed).
    const std::vector<std::string>& UniformNames() const { return _uniformNames; }
    bool DeclaresUniform(std::string_view name) const;

    // GL side. Compile returns false (and logs) on failure; it runs once.
    bool Compile();
    bool IsCompiled() const { return _program != 0; }
    bool Failed() const { return _failed; }
    const std::string& ErrorLog() const { return _errorLog; }
    unsigned int Program() const { return _program; }
    int UniformLocation(const std::string& name);
    // Called when the GL context goes away: the program must be made again.
    void ForgetGpuState();

private:
    Shader(std::string name, std::string vertexSource, std::string fragmentSource);

    std::string _name;
    std::string _vertexSource;
    std::string _fragmentSource;
    std::vector<std::string> _uniformNames;
    unsigned int _program = 0;
    std::uint64_t _programGeneration = 0;
    bool _failed = false;
    std::string _errorLog;
    std::unordered_map<std::string, int> _locations;
};

}  // namespace Engine
