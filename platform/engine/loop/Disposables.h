#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/engine/core/Disposable.h"

namespace MetaEngine {

// A list of disposables, absent until the first add, disposed together.
class Disposables {
public:
    Disposables& operator+=(Engine::DisposablePtr disposable);
    friend Disposables operator+(Disposables disposables, Engine::DisposablePtr disposable) {
        disposables += std::move(disposable);
        return disposables;
    }

    // Disposes every held item in the order added, then forgets the list.
    void Dispose();

    bool HasList() const { return _disposables.has_value(); }
    std::size_t Count() const { return _disposables ? _disposables->size() : 0; }

private:
    std::optional<std::vector<Engine::DisposablePtr>> _disposables;
};

}  // namespace MetaEngine
