/*
 * Stores shader parameters by name in a sorted map of variants and raises a version number on each
 * parameter or shader change. Setting a name again replaces its value and its kind; the texture
 * setters share one slot per name, so texture, scale and offset can be set in any order. The
 * getters fall back to a default when the name is missing or holds a kind they cannot use.
 */
#include "platform/engine/render/Material.h"

namespace Engine {

Material::Material(std::shared_ptr<Shader> shader) : _shader(shader ? std::move(shader) : Shader::DefaultUI()) {}

// The version is not copied: the copy starts at 1 again, so versions are comparable only for the
// same material. Texture pointers are shared with the source.
Material::Material(const Material& other) : _shader(other._shader), _values(other._values), _name(other._name) {}

const std::shared_ptr<Material>& Material::DefaultUI() {
    // Held through a pointer that is never freed, so it stays usable while other statics are
    // destroyed at exit.
    static auto* material = new std::shared_ptr<Material>(std::make_shared<Material>(Shader::DefaultUI()));
    return *material;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    _shader = shader ? std::move(shader) : Shader::DefaultUI();
    ++_version;
}

void Material::SetFloat(const std::string& name, float value) {
    _values[name] = value;
    ++_version;
}

void Material::SetInt(const std::string& name, int value) {
    _values[name] = value;
    ++_version;
}

void Material::SetVector(const std::string& name, Vector4 value) {
    _values[name] = value;
    ++_version;
}

void Material::SetColor(const std::string& name, Color value) {
    SetVector(name, {value.r, value.g, value.b, value.a});
}

// Finds the texture slot, or puts a fresh one (scale 1, offset 0) in place of a missing or
// non-texture value. It raises the version itself, so the setters that use it don't.
Material::TextureSlot& Material::Slot(const std::string& name) {
    auto it = _values.find(name);
    if (it == _values.end() || !std::holds_alternative<TextureSlot>(it->second)) {
        it = _values.insert_or_assign(name, TextureSlot{}).first;
    }
    ++_version;
    return std::get<TextureSlot>(it->second);
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    Slot(name).texture = std::move(texture);
}

void Material::SetTextureScale(const std::string& name, Vector2 scale) {
    Slot(name).scale = scale;
}

void Material::SetTextureOffset(const std::string& name, Vector2 offset) {
    Slot(name).offset = offset;
}

namespace {
template <class T>
const T* Get(const std::map<std::string, Material::Value>& values, const std::string& name) {
    auto it = values.find(name);
    if (it == values.end()) return nullptr;
    return std::get_if<T>(&it->second);
}
}  // namespace

// An int is converted, so a parameter set with SetInt reads back here too.
float Material::GetFloat(const std::string& name) const {
    if (auto* v = Get<float>(_values, name)) return *v;
    if (auto* v = Get<int>(_values, name)) return static_cast<float>(*v);
    return 0;
}

int Material::GetInt(const std::string& name) const {
    if (auto* v = Get<int>(_values, name)) return *v;
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* v = Get<float>(_values, name)) return static_cast<int>(*v);
    return 0;
}

Vector4 Material::GetVector(const std::string& name) const {
    auto* v = Get<Vector4>(_values, name);
    return v ? *v : Vector4{};
}

Color Material::GetColor(const std::string& name) const {
    Vector4 v = GetVector(name);
    return {v.x, v.y, v.z, v.w};
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    auto* v = Get<TextureSlot>(_values, name);
    return v ? v->texture : nullptr;
}

Vector2 Material::GetTextureScale(const std::string& name) const {
    auto* v = Get<TextureSlot>(_values, name);
    // Scale 1 leaves texture coordinates unchanged, where 0 would collapse them to one texel.
    return v ? v->scale : Vector2{1, 1};
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
    auto* v = Get<TextureSlot>(_values, name);
    return v ? v->offset : Vector2{0, 0};
}

bool Material::HasProperty(const std::string& name) const {
    return _values.count(name) > 0 || (_shader && _shader->DeclaresUniform(name));
}

}  // namespace Engine
