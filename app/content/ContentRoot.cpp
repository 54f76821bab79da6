/*
 * Sorts the screen into a device class and fits the UI to it. Initialize has to run before
 * UpdateSafeArea, which reads the stored class and would otherwise treat a long screen as
 * Standard. Focus and pause changes are passed from the application to this object's own events
 * only while the component is enabled.
 */
#include "app/content/ContentRoot.h"

#include <string>

#include "app/AppConstants.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/CanvasScaler.h"

namespace Game {

ContentRoot::ContentRoot(SceneComponents components) : _sceneComponents(components) {
    SetReceivesFrameCalls(false);
}

// Portrait examples: 1080x2400 is 0.45, Long; 1080x1920 is 0.5625, just above 0.56, Standard;
// 1536x2048 is 0.75, Tablet. In landscape 1920x1080 is about 1.78, Standard, and 2048x1536 about
// 1.33, Tablet. A square screen takes the landscape branch, falls below 1.3 and ends as Standard.
// Sizes of zero or less return early, which also avoids dividing by zero.
DeviceType ContentRoot::Classify(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return DeviceType::Standard;
    const float aspect = static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
    if (pixelWidth < pixelHeight) {
        if (aspect < AppConstants::kStandardAspectPortrait) return DeviceType::Long;
        if (aspect < AppConstants::kTabletAspectPortrait) return DeviceType::Standard;
        return DeviceType::Tablet;
    }
    if (aspect >= AppConstants::kLongAspectLandscape) return DeviceType::Long;
    if (aspect >= AppConstants::kStandardAspectLandscape) return DeviceType::Standard;
    if (aspect >= AppConstants::kTabletAspectLandscape) return DeviceType::Tablet;
    return DeviceType::Standard;
}

const char* ContentRoot::DeviceTypeName(DeviceType type) {
    switch (type) {
        case DeviceType::Tablet:
            return "Tablet";
        case DeviceType::Long:
            return "Long";
        case DeviceType::Standard:
            break;
    }
    return "Standard";
}

void ContentRoot::Initialize() {
    int width = Engine::Screen::Width();
    int height = Engine::Screen::Height();
    if (Engine::Camera* camera = _sceneComponents.MainCamera) {
        width = camera->PixelWidth();
        height = camera->PixelHeight();
    }
    _currentDeviceType = Classify(width, height);
    Engine::Log::Info(std::string("Device type: ") + DeviceTypeName(_currentDeviceType));
    if (Engine::UI::CanvasScaler* scaler = _sceneComponents.CanvasScaler) {
        scaler->SetMatchWidthOrHeight(_currentDeviceType == DeviceType::Tablet ? 0.0f : 0.5f);
    }
}

// The anchors are set from constants each time, so repeated calls don't add up. On a long screen
// with a banner the bottom is 0.08 + 0.015 = 0.095 and the top 0.97; without one the bottom is
// 0.015.
void ContentRoot::UpdateSafeArea(bool hasBanner) {
    Engine::RectTransform* rect = GetRectTransform();
    if (!rect) return;
    const float bottom = hasBanner ? AppConstants::kBannerSizeMin : 0.0f;
    if (_currentDeviceType == DeviceType::Long) {
        rect->SetAnchors({0.0f, bottom + AppConstants::kIphoneMinSafeArea}, {1.0f, AppConstants::kIphoneMaxSafeArea});
    } else {
        rect->SetAnchors({0.0f, bottom}, {1.0f, 1.0f});
    }
}

void ContentRoot::OnEnable() {
    _applicationEvents += Engine::Application::EventFocusChanged().Subscribe(
        [this](bool focused) { _eventOnApplicationFocus.Invoke(focused); });
    _applicationEvents += Engine::Application::EventPauseChanged().Subscribe(
        [this](bool paused) { _eventOnApplicationPause.Invoke(paused); });
}

void ContentRoot::OnDisable() {
    // Without this, enabling the component again would subscribe twice and forward each change
    // twice.
    _applicationEvents.Clear();
}

}  // namespace Game
