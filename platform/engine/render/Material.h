#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/Math.h"

namespace Engine {

// A shader with named parameters (float, int, vector, colour, texture with
// scale and offset). Graphics share a material by pointer; give one graphic
// its own parameters with a copy: std::make_shared<Material>(*other).
// See Shader.h for how parameters reach the GLSL uniforms.
class Material {
public:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
    };
    using Value = std::variant<float, int, Vector4, TextureSlot>;

    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material& other);  // a material copy: same shader, same parameter values
    Material& operator=(const Material& other) = delete;

    // The shared default UI material (vertex colour times texture).
    static const std::shared_ptr<Material>& DefaultUI();

    const std::shared_ptr<Shader>& GetShader() const { return _shader; }
    void SetShader(std::shared_ptr<Shader> shader);
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    void SetFloat(const std::string& name, float value);
    void SetInt(const std::string& name, int value);
    void SetVector(const std::string& name, Vector4 value);
    void SetColor(const std::string& name, Color value);
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
    void SetTextureScale(const std::string& name, Vector2 scale);
    void SetTextureOffset(const std::string& name, Vector2 offset);

    // Missing (or of another kind): the zero value.
    float GetFloat(const std::string& name) const;
    int GetInt(const std::string& name) const;
    Vector4 GetVector(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    Vector2 GetTextureScale(const std::string& name) const;
    Vector2 GetTextureOffset(const std::string& name) const;

    // Set on this material or declared by its shader.
    bool HasProperty(const std::string& name) const;
    const std::map<std::string, Value>& Properties() const { return _values; }
    // Changes with every parameter or shader change (renderers compare it).
    std::uint64_t Version() const { return _version; }

private:
    TextureSlot& Slot(const std::string& name);

    std::shared_ptr<Shader> _shader;
    std::map<std::string, Value> _values;
    std::string _name;
    std::uint64_t _version = 1;
};

}  // namespace Engine
