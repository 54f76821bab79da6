#pragma once

#include <deque>
#include <memory>

#include "backend/records/CrossPromoSettings.h"

namespace Game::Managers {

// The promotions of this launch, in title data order, each offered once.
// Main thread only.
class CrossPromoManager {
public:
    // Appends every promotion of `allPromos` behind those already queued;
    // none or an empty list changes nothing.
    void Init(const std::shared_ptr<CrossPromoSettings>& allPromos);
    // The next promotion, taken out of the queue; none when it is empty.
    std::shared_ptr<CrossPromo> GetCrossPromos();
    std::size_t Count() const { return _crossPromos.size(); }

private:
    std::deque<std::shared_ptr<CrossPromo>> _crossPromos;
};

}  // namespace Game::Managers
