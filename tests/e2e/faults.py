#!/usr/bin/env python3
"""The faults a player can meet, each in the running game through the drive mode: what the
player sees (the red notification's text, the screen, the buttons offered) and whether there
is a way on. Prints one JSON line a case and writes screenshots into OUT; with --check it
fails on a dead end or a lost cell.

    faults.py GAME OUT [--check] [--only backend,damaged,readonly,full,kill]
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from long_play import Drive, settle, to_lobby  # noqa: E402

# The calls of a launch of a returning player, in the order the game makes them.
STARTUP_CALLS = ["LoginWithDeviceId", "GetAccountInfo", "GetTitleData", "GetUserData", "GetUserInventory",
                 "GetPlayerStatistics", "ExecuteFunction", "GetObjects", "GetPlayerSegments"]
WAYS_ON = {"GuestButton", "RetryButton", "ReconnectButton", "TryAgainButton", "CloseButton", "OkButton"}


def launch(game, data, log, fail=None, size="540x960"):
    env_fail = os.environ.pop("QUILTORA_BACKEND_FAIL", None)
    if fail:
        os.environ["QUILTORA_BACKEND_FAIL"] = fail
    try:
        return Drive(game, data, size, log)
    finally:
        os.environ.pop("QUILTORA_BACKEND_FAIL", None)
        if env_fail is not None:
            os.environ["QUILTORA_BACKEND_FAIL"] = env_fail


def first_launch(game, data, log):
    d = launch(game, data, log)
    d.must("until object=GDRPView 60")
    d.must("tap AcceptButton")
    d.must("until object=GuestButton 300")
    d.must("frames 90")
    d.must("tap GuestButton")
    to_lobby(d)
    return d


def notice_text(log_path):
    """The last red notification's text, as the log has it."""
    text = None
    with open(log_path, errors="replace") as f:
        for line in f:
            if "Notification" in line and ("rror" in line or "fail" in line):
                text = line.strip()
    return text


def seen(d, frames):
    """Runs up to `frames` frames: whether the red notification came, then what is on screen."""
    got = d.ask(f"until panel=NotificationPanel {frames}")
    note = got.get("ok", False)
    state = d.must("state")
    d.must("frames 600")
    after = d.must("state")
    names = sorted({n["name"] for n in d.must("names")["names"]} - {"Surface"})
    return note, state, after, names


def backend_cases(game, out, log, check):
    base = os.path.join(out, "backend-base")
    shutil.rmtree(base, ignore_errors=True)
    first_launch(game, base, log).close()
    problems = []
    for call in STARTUP_CALLS:
        data = os.path.join(out, f"backend-{call}")
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(base, data)
        d = launch(game, data, log, fail=call)
        note, state, after, names = seen(d, 1500)
        shot = os.path.join(out, f"backend-{call}.png")
        d.must(f"screenshot {shot}")
        d.close()
        lobby = after.get("state") == "LobbyState" and not after.get("locked")
        way_on = lobby or bool(WAYS_ON & set(names))
        case = {"case": f"backend {call} fails", "notification": note, "notice": state.get("notice"),
                "stateAtNotice": state.get("state"), "stateAfter": after.get("state"),
                "window": after.get("window"), "popup": after.get("popup"), "panels": after.get("panels"),
                "buttons": names, "wayOn": way_on, "screenshot": shot}
        print(json.dumps(case), flush=True)
        if not way_on:
            problems.append(f"{call}: a dead end in {after.get('state')} on {after.get('window')} ({names})")
        elif not lobby and not note:
            problems.append(f"{call}: stopped in {after.get('state')} without a red notification")
    return problems


def damaged_case(game, out, log, check):
    data = os.path.join(out, "damaged")
    shutil.rmtree(data, ignore_errors=True)
    d = first_launch(game, data, log)
    d.must("tap Item_1")
    d.must("until window=PatternSettingsWindow 300")
    d.must("frames 30")
    d.must("tap PlayButton")
    d.must("until window=GameWindow 900")
    d.must("frames 120")
    settle(d)
    d.must("tap BackButton")
    to_lobby(d)
    d.close()
    # The pattern's records no longer agree: a progress of another size, a half-written data file.
    folder = os.path.join(data, "Patterns", "1")
    with open(os.path.join(folder, "Data.json"), "w") as f:
        f.write('{"Width": 60, "Height": ')
    d = launch(game, data, log)
    to_lobby(d)
    d.must("frames 60")
    state = d.must("state")
    names = [n["name"] for n in d.must("names")["names"]]
    shot = os.path.join(out, "damaged-lobby.png")
    d.must(f"screenshot {shot}")
    tapped = d.ask("tap Item_1")
    d.must("frames 60")
    after = d.must("state")
    shot2 = os.path.join(out, "damaged-tapped.png")
    d.must(f"screenshot {shot2}")
    code = d.close()
    reset_offered = "ClearButton" in names
    case = {"case": "damaged pattern folder", "resetOffered": reset_offered, "lobby": state.get("lobby"), "buttons": names,
            "tap": tapped, "after": {k: after.get(k) for k in ("state", "window", "popup", "panels", "notice")},
            "exit": code, "screenshots": [shot, shot2]}
    print(json.dumps(case), flush=True)
    problems = [] if code == 0 else [f"damaged pattern: the game ended with {code}"]
    if not reset_offered:
        problems.append("damaged pattern: its card offers no reset")
    return problems


def painted_cells(data, pattern="1"):
    with open(os.path.join(data, "Patterns", pattern, "Progress.json")) as f:
        return sum(1 for p in json.load(f)["Pixels"] if p != -1)


def into_game(d, first):
    d.must("tap Item_1")
    d.must("frames 30")
    if first:
        d.must("until window=PatternSettingsWindow 300")
        d.must("frames 30")
        d.must("tap PlayButton")
    d.must("until window=GameWindow 900")
    for _ in range(120):
        st = d.must("state")
        if (st.get("game") or {}).get("ready") and not st.get("locked"):
            break
        d.must("frames 10")
    d.must("frames 60")
    settle(d)


def stroke(d, n=6):
    before = d.must("stroke-cells 3")["painted"]
    cells = d.must(f"stroke-cells {n}")["cells"]
    d.must(f"drag {cells[0][0]} {cells[0][1]} {cells[-1][0]} {cells[-1][1]} 10")
    d.must("frames 5")
    return d.must("stroke-cells 3")["painted"] - before


def mount_tmpfs(path, size):
    os.makedirs(path, exist_ok=True)
    return subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", path],
                          stderr=subprocess.DEVNULL).returncode == 0


def readonly_case(game, out, log, check, full=False):
    """The data folder turns read-only (or full) during play: what the player is told, and that
    nothing already saved is lost. The patterns' folder is a tmpfs of its own (root only) that is
    remounted read-only or filled; the backend's database beside it stays open for writing, which
    a read-only remount of the whole folder would not allow."""
    name = "full" if full else "readonly"
    data = os.path.join(out, name)
    patterns = os.path.join(data, "Patterns")
    if os.path.ismount(patterns):
        subprocess.run(["umount", "-l", patterns])
    shutil.rmtree(data, ignore_errors=True)
    if not mount_tmpfs(patterns, "16m"):
        print(json.dumps({"case": f"data folder {name}", "skipped": "a tmpfs cannot be mounted here (not root)"}))
        return []
    try:
        d = first_launch(game, data, log)
        into_game(d, True)
        stroke(d)
        d.must("focus 0")  # a save on focus loss
        d.must("frames 10")
        d.must("focus 1")
        saved = painted_cells(data)
        progress_before = open(os.path.join(data, "Patterns", "1", "Progress.json")).read()
        if full:
            filler = os.path.join(patterns, "filler")
            subprocess.run(["dd", "if=/dev/zero", f"of={filler}", "bs=1M", "count=16"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            subprocess.run(["mount", "-o", "remount,ro", patterns], check=True)
        painted = 0
        for _ in range(5):
            painted += stroke(d, 8)
        d.must("focus 0")
        d.must("frames 30")
        d.must("focus 1")
        note = d.ask("until panel=NotificationPanel 300").get("ok", False)
        state = d.must("state")
        shot = os.path.join(out, f"{name}-game.png")
        d.must(f"screenshot {shot}")
        d.must("tap BackButton")
        d.ask("until state=LobbyState 600")
        d.must("frames 120")
        after = d.must("state")
        code = d.close()
        kept = painted_cells(data)
        intact = open(os.path.join(data, "Patterns", "1", "Progress.json")).read() == progress_before
        # Room again: the game starts and the progress is still there.
        if full:
            os.remove(filler)
        else:
            subprocess.run(["mount", "-o", "remount,rw", patterns], check=True)
        d = launch(game, data, log)
        to_lobby(d)
        into_game(d, False)
        restored = d.must("stroke-cells 3")["painted"]
        d.close()
        log_text = open(os.path.join(out, "faults.log"), errors="replace").read()
        case = {"case": f"data folder {name} during play", "savedBefore": saved, "paintedWhileBlocked": painted,
                "notification": note, "notice": state.get("notice"), "after": after.get("state"),
                "cellsOnDiskAfter": kept, "fileIntact": intact, "restoredNextLaunch": restored, "exit": code}
        print(json.dumps(case), flush=True)
    finally:
        subprocess.run(["umount", "-l", patterns], stderr=subprocess.DEVNULL)
    problems = []
    if kept < saved or not intact:
        problems.append(f"{name}: the saved progress was damaged ({saved} cells before, {kept} after)")
    if restored < saved:
        problems.append(f"{name}: the next launch restored {restored} cells, {saved} were saved")
    if not note:
        problems.append(f"{name}: no notification while the progress could not be saved")
    return problems


def kill_case(game, out, log, check):
    """Killed during play (SIGKILL): after a focus loss nothing is lost; without one at most the cells
    since the last save."""
    data = os.path.join(out, "kill")
    shutil.rmtree(data, ignore_errors=True)
    d = first_launch(game, data, log)
    into_game(d, True)
    painted = stroke(d) + stroke(d)
    d.must("focus 0")
    d.must("frames 5")
    d.must("focus 1")
    saved = painted_cells(data)
    extra = stroke(d, 4)
    state = d.must("state")
    d.proc.send_signal(signal.SIGKILL)
    d.proc.wait()
    after_focus = painted_cells(data)
    d = launch(game, data, log)
    to_lobby(d)
    into_game(d, False)
    again = d.must("stroke-cells 3")["painted"]
    d.close()
    case = {"case": "killed during play", "paintedBeforeFocusLoss": painted, "onDiskAfterFocusLoss": saved,
            "paintedAfterFocusLoss": extra, "onDiskAfterKill": after_focus, "restoredInGame": again,
            "percentsAtKill": (state.get("game") or {}).get("percents")}
    print(json.dumps(case), flush=True)
    problems = []
    if saved < painted:
        problems.append(f"kill: {painted - saved} cells not saved on the focus loss")
    if after_focus < saved:
        problems.append("kill: cells saved before the kill were lost")
    if again < after_focus:
        problems.append(f"kill: the game restored {again} cells, {after_focus} on disk")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("out")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--only", default="backend,damaged,readonly,full,kill")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    problems = []
    with open(os.path.join(args.out, "faults.log"), "w") as log:
        cases = {"backend": backend_cases, "damaged": damaged_case, "readonly": readonly_case,
                 "full": lambda *a: readonly_case(*a, full=True), "kill": kill_case}
        for name in args.only.split(","):
            problems += cases[name](args.game, args.out, log, args.check)
    for p in problems:
        print("PROBLEM: " + p)
    if args.check and problems:
        sys.exit(1)


if __name__ == "__main__":
    main()
