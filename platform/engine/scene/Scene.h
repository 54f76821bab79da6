#pragma once

#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Transform;

// A set of root game objects that are loaded and unloaded together.
// Scenes are made by the scene manager (build index >= 0) or by the engine:
// the start scene (index -1) that exists before any load, and the
// persistent scene that keeps objects marked to survive loads.
class Scene {
public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    bool IsLoaded() const { return _loaded; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int RootCount() const { return static_cast<int>(_roots.size()); }

private:
    friend class SceneGraph;
    friend class Transform;
    friend class GameObject;

    std::string _name;
    int _buildIndex;
    bool _loaded = true;
    std::vector<Transform*> _roots;
};

}  // namespace Engine
