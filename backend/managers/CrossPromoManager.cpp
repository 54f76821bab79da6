/*
 * Queues promotions in the order received and removes each one as it is handed out.
 */
#include "backend/managers/CrossPromoManager.h"

namespace Game::Managers {

void CrossPromoManager::Init(const std::shared_ptr<CrossPromoSettings>& allPromos) {
    if (!allPromos || allPromos->CrossPromo.empty()) return;
    // Null entries are dropped here, so a null from GetCrossPromos means only that the queue is
    // empty.
    for (const auto& promo : allPromos->CrossPromo)
        if (promo) _crossPromos.push_back(promo);
}

std::shared_ptr<CrossPromo> CrossPromoManager::GetCrossPromos() {
    if (_crossPromos.empty()) return nullptr;
    auto promo = _crossPromos.front();
    _crossPromos.pop_front();
    return promo;
}

}  // namespace Game::Managers
