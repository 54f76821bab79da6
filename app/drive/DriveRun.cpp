/*
 * Runs the game from commands on standard input: it builds a session, registers the commands,
 * loads the start scene and answers until the run ends. The session replaces the wall clock in its
 * own copy of the context, so the scenes must be registered with that copy, not with the
 * parameter.
 */
#include "app/drive/DriveRun.h"

#include <iostream>

#include "app/device/RecordingLinkOpener.h"
#include "app/device/SystemWallClock.h"
#include "app/drive/DriveMode.h"
#include "app/scene/AppScenes.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/scenes/SceneManager.h"

namespace Game::Drive {

int RunDriveMode(Engine::AppShell& shell, AppContext context, std::optional<std::int64_t> localNow) {
    if (!context.LinkOpener) context.LinkOpener = std::make_shared<Device::RecordingLinkOpener>();
    if (auto* recorder = dynamic_cast<Device::RecordingLinkOpener*>(context.LinkOpener.get()))
        context.Reporters->Add(recorder);

    DriveSession session(shell, context, localNow ? *localNow : Device::SystemWallClock().LocalNow());
    DriveMode mode(session);
    AddBuiltInCommands(mode);
    AddGameWindowCommands(mode);
    AddImportCommands(mode);
    AppScenes::Register(session.Context());
    Engine::SceneManager::LoadSceneImmediate(AppScenes::kStartScene);
    const int code = mode.Run(std::cin, std::cout);
    // Added as a bare pointer, so it has to leave the reporters while `context` still holds the
    // opener.
    if (auto* recorder = dynamic_cast<Device::RecordingLinkOpener*>(context.LinkOpener.get()))
        context.Reporters->Remove(recorder);
    return code;
}

}  // namespace Game::Drive
