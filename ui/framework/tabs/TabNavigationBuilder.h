#pragma once

#include <memory>

#include "ui/framework/tabs/CategoryView.h"
#include "ui/framework/tabs/TabScrollNavigationComponent.h"
#include "ui/framework/tabs/TabScrollNavigationView.h"

namespace Engine {
class Transform;
}

namespace MetaEngine {

// The navigation's default templates, in the screens' calm style: text tabs
// with an accent underline (a scrolling strip for the gallery, tabs sharing
// the width for the own works), pages of recycling grids whose sideways
// drags go to the page scroller.
TabNavigationTemplates DefaultTabNavigationTemplates();

// Builds the whole widget stretched over `parent` ("TabScrollNavigation"):
// the tab strip along the top ("TabScroll"), the pages ("Pages") and the
// bottom bar with "GalleryButton" and "MyWorkButton". `items` fills every
// page's grid (the lobby's item template and views). Nothing shows until
// SetCategoryData. Template building only; main thread.
TabScrollNavigationView* BuildTabScrollNavigation(Engine::Transform* parent,
                                                  std::shared_ptr<const CategoryItemSource> items,
                                                  TabNavigationTemplates templates = DefaultTabNavigationTemplates());

}  // namespace MetaEngine
