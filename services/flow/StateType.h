#pragma once

#include <cstdint>

namespace Game::States {

// The index of a game-flow state in the state table.
enum class StateType : std::int32_t {
    AuthState = 0,
    LoadingState = 1,
    LobbyState = 2,
    GameState = 3,
    // Declared only: nothing enters it (the complete window shows inside the game state).
    PatternCompleteState = 4,
};

}  // namespace Game::States
