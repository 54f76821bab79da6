#!/usr/bin/env python3
"""Every screen and panel of the game, rendered headless through the drive mode at one
window size, as PNG files named NN-screen.png in OUT (scripts/screens.sh puts the sizes
together on one contact sheet).

    screens.py GAME OUT --size 540x960
"""
import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from long_play import Drive, settle, to_lobby  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("out")
    parser.add_argument("--size", default="540x960")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    data = os.path.join(args.out, "data")
    shutil.rmtree(data, ignore_errors=True)
    shots = []

    def shot(d, name):
        path = os.path.join(args.out, f"{len(shots) + 1:02d}-{name}.png")
        d.must(f"screenshot {path}")
        shots.append(path)

    log = open(os.path.join(args.out, "drive.log"), "w")
    d = Drive(args.game, data, args.size, log)
    d.must("until object=GDRPView 60")
    d.must("frames 40")
    shot(d, "consent")
    d.must("tap AcceptButton")
    d.must("until object=GuestButton 300")
    d.must("frames 90")
    shot(d, "login")
    d.must("tap GuestButton")
    d.must("frames 8")
    shot(d, "login-pending")
    d.must("until window=LoadingWindow 300")
    d.must("frames 20")
    shot(d, "loading")
    d.must("until state=LobbyState 900")
    d.must("until gone=PendingPanel 900")
    if d.ask("until window=DailyRewardWindow 120").get("ok"):
        d.must("frames 60")
        shot(d, "daily-reward")
    to_lobby(d)
    shot(d, "lobby")
    d.must("wheel 270 600 -6")
    d.must("frames 40")
    shot(d, "lobby-scrolled")
    d.must("tap TabButton3")
    d.must("frames 40")
    shot(d, "lobby-last-tab")
    d.must("tap MyWorkButton")
    d.must("frames 40")
    shot(d, "my-works-empty")
    d.must("tap GalleryButton")
    d.must("frames 40")
    d.must("tap TabButton0")
    d.must("frames 40")

    d.must("tap SettingsButton")
    d.must("until window=SettingsWindow 300")
    d.must("frames 45")
    shot(d, "settings")
    d.must("tap CreditsButton")
    d.must("frames 45")
    shot(d, "credits")
    d.must("tap CreditsBackButton")
    d.must("frames 30")
    d.must("tap CloseButton")
    d.must("until gone=SettingsWindow 300")
    d.must("frames 45")

    d.must("tap ImportButton")
    d.must("frames 45")
    shot(d, "import")
    d.must("tap ImportPanel/BackButton")
    d.must("until gone=ImportPanel 300")
    d.must("frames 45")
    settle(d)

    d.must("tap Item_1")
    d.must("until window=PatternSettingsWindow 300")
    d.must("frames 45")
    shot(d, "pattern-settings")
    # The smallest pattern, so that the complete window is quick to reach.
    box = next(n for n in d.must("names")["names"] if n["name"] == "SizeSlider")
    y = box["y"] + box["h"] // 2
    d.must(f"drag {box['x'] + box['w'] // 3} {y} {box['x'] - 40} {y} 15")
    d.must("frames 30")
    shot(d, "pattern-settings-small")
    d.must("tap PlayButton")
    d.must("until window=GameWindow 900")
    for _ in range(120):
        st = d.must("state")
        if (st.get("game") or {}).get("ready") and not st.get("locked"):
            break
        d.must("frames 10")
    d.must("frames 40")
    st = d.must("state")
    if (st.get("ads") or {}).get("showing"):
        shot(d, "interstitial")
    settle(d)
    shot(d, "game")
    cells = d.must("stroke-cells 6")["cells"]
    if len(cells) >= 2:
        d.must(f"drag {cells[0][0]} {cells[0][1]} {cells[-1][0]} {cells[-1][1]} 10")
    d.must("frames 20")
    shot(d, "game-stroke")
    d.must("tap ZoomButton")
    d.must("frames 40")
    shot(d, "game-zoomed")
    d.must("paint all")
    if d.ask("until window=PatternCompleteWindow 900").get("ok"):
        d.must("frames 90")
        shot(d, "pattern-complete")
        d.ask("tap BackButton")
    to_lobby(d)
    d.must("tap MyWorkButton")
    d.must("frames 45")
    shot(d, "my-works")
    d.must("tap GalleryButton")
    d.must("frames 45")

    # A card behind an advert: the rewarded one.
    if d.ask("tap Item_3").get("ok"):
        d.must("frames 60")
        shot(d, "rewarded-ad")
    d.close()

    # The red notification: a start-up call that fails.
    os.environ["QUILTORA_BACKEND_FAIL"] = "GetTitleData"
    d = Drive(args.game, data, args.size, log)
    if d.ask("until panel=NotificationPanel 900").get("ok"):
        d.must("frames 20")
        shot(d, "notification")
    d.close()
    del os.environ["QUILTORA_BACKEND_FAIL"]
    print("\n".join(shots))


if __name__ == "__main__":
    main()
