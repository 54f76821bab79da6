#include "platform/engine/loop/Disposables.h"

#include <utility>

namespace MetaEngine {

Disposables& Disposables::operator+=(Engine::DisposablePtr disposable) {
    if (!_disposables) _disposables.emplace();
    _disposables->push_back(std::move(disposable));
    return *this;
}

void Disposables::Dispose() {
    // Taken out first: a disposal may add to this list again.
    auto items = std::exchange(_disposables, std::nullopt);
    if (!items) return;
    for (auto& item : *items) {
        if (item) item->Dispose();
    }
}

}  // namespace MetaEngine
