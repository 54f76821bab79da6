#pragma once

namespace Game {

// Fired by each start-up result command once its result is stored; the
// request queue advances on it. Declared on the signal bus at start-up.
struct MainResponseReceivedSignal {};

}  // namespace Game
