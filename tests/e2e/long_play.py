#!/usr/bin/env python3
"""Hours of play through the drive mode: rounds of lobby -> game -> a few strokes -> back,
and every RESTART_EVERY rounds a full restart through signing out in the settings (the
start scene again, the guest login, the lobby). Reports the worst frame (wall time), the
resident memory and the open descriptors at the start (after the first round) and at the
end, and fails when memory or descriptors grow past the given bounds, or when the game
stops somewhere it should not.

    long_play.py GAME --rounds 200 --restart-every 20 [--size 540x960] [--rss-growth-mb 40]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


class Drive:
    def __init__(self, game, data, size, log):
        self.proc = subprocess.Popen(
            [game, "--offscreen", "--drive", "--data-dir", data, "--now", "2026-12-25T09:30:00", "--size", size],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, text=True, bufsize=1)

    def ask(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise SystemExit(f"FAIL: the game ended at '{line}'")
        return json.loads(answer)

    def must(self, line):
        answer = self.ask(line)
        if not answer.get("ok"):
            state = self.ask("state")
            names = [n["name"] for n in self.ask("names").get("names", [])]
            raise SystemExit(f"FAIL: '{line}' answered {json.dumps(answer)}\n  state: {json.dumps(state)}\n"
                             f"  on screen: {' '.join(names)}")
        return answer

    def names(self):
        return [n["name"] for n in self.must("names")["names"]]

    def close(self):
        try:
            self.ask("quit")
        except SystemExit:
            pass
        return self.proc.wait(timeout=60)


def settle(d):
    """Clears what stands between the player and the screen below: the waiting panel, a
    full-screen advert, the daily reward, the rate-us question, the cross-promotion."""
    for _ in range(12):
        d.must("until gone=PendingPanel 900")
        d.must("frames 30")  # what is due comes in now; a closing one lets the input go
        state = d.must("state")
        if (state.get("ads") or {}).get("showing"):
            d.must("until object=AdCloseButton 1200")
            d.must("tap AdCloseButton")
        elif state.get("popup") == "DailyRewardWindow":
            d.must("frames 30")
            d.must("tap ClaimButton")
            d.must("until gone=DailyRewardWindow 300")
            d.must("frames 30")
        elif state.get("prompt"):  # the rate-us question: not now
            d.must("tap CloseButton")
        elif "CrossPromoPanel" in state.get("panels", []):
            d.must("tap CrossPromoPanel/CloseButton")
        else:
            return state
    raise SystemExit("FAIL: the screen never settled: " + json.dumps(state))


def to_lobby(d):
    d.must("until state=LobbyState 900")
    d.must("frames 30")
    settle(d)
    d.must("until object=Item_2 600")  # the catalogue's cards come in after the window
    d.must("frames 30")
    return settle(d)


def play_round(d, item, strokes):
    d.must(f"tap {item}")
    d.must("frames 30")
    state = d.must("state")
    if state.get("window") == "PatternSettingsWindow" or state.get("popup") == "PatternSettingsWindow":
        d.must("frames 30")
        d.must("tap PlayButton")
    d.must("until window=GameWindow 900")
    for _ in range(120):  # the pattern opens on a worker, under the window's cover
        state = d.must("state")
        if (state.get("game") or {}).get("ready") and not state.get("locked"):
            break
        d.must("frames 10")
    d.must("frames 60")  # the game's advert, when one is due, comes in now
    settle(d)
    before = d.must("stroke-cells 3")["painted"]
    for _ in range(strokes):
        cells = d.must("stroke-cells 3")["cells"]
        if len(cells) < 2:
            break
        (x1, y1), (x2, y2) = cells[0], cells[-1]
        d.must(f"drag {x1} {y1} {x2} {y2} 8")
        d.must("frames 5")
    painted = d.must("stroke-cells 3")["painted"] - before
    settle(d)
    d.must("tap BackButton")
    to_lobby(d)
    return painted


def restart(d):
    d.must("tap SettingsButton")
    d.must("until window=SettingsWindow 300")
    d.must("frames 45")
    # A guest signs out through the link-an-account button: the start scene again, then the login.
    d.must("tap FacebookLoginButton")
    d.must("until state=AuthState 900")
    d.must("until object=GuestButton 600")
    d.must("frames 90")
    d.must("tap GuestButton")
    to_lobby(d)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--rounds", type=int, default=200)
    parser.add_argument("--restart-every", type=int, default=20)
    parser.add_argument("--strokes", type=int, default=2)
    parser.add_argument("--size", default="540x960")
    parser.add_argument("--rss-growth-mb", type=float, default=40.0)
    parser.add_argument("--fd-growth", type=int, default=2)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()

    work = args.work or tempfile.mkdtemp()
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    with open(os.path.join(work, "long-play.log"), "w") as log:
        d = Drive(args.game, data, args.size, log)
        started = time.monotonic()
        d.must("until object=GDRPView 60")
        d.must("tap AcceptButton")
        d.must("until object=GuestButton 300")
        d.must("frames 90")
        d.must("tap GuestButton")
        to_lobby(d)
        d.must("proc")  # the start-up's frames are not the play's

        samples, painted, restarts = [], 0, 0
        for n in range(1, args.rounds + 1):
            painted += play_round(d, "Item_1" if n % 2 else "Item_2", args.strokes)
            if args.restart_every and n % args.restart_every == 0:
                restart(d)
                restarts += 1
            p = d.must("proc")
            samples.append({"round": n, "rssKb": p["rssKb"], "fds": p["fds"], "worstFrameMs": p["worstFrameMs"]})
            if n == 1 or n % 10 == 0 or n == args.rounds:
                print(f"round {n}: rss {p['rssKb'] / 1024:.1f} MB, fds {p['fds']}, "
                      f"worst frame {p['worstFrameMs']:.1f} ms", flush=True)
        code = d.close()
    if code != 0:
        raise SystemExit(f"FAIL: the game ended with {code}; see {work}/long-play.log")
    if painted == 0:
        raise SystemExit("FAIL: no stroke painted anything")

    # Flat is judged from the first restart on: the first rounds still fill the caches (fonts,
    # pictures, the adverts' cards) that later rounds reuse.
    first, last = samples[0], samples[-1]
    base = samples[min(len(samples), max(args.restart_every, 1)) - 1] if len(samples) > args.restart_every else first
    worst = max(samples, key=lambda s: s["worstFrameMs"])
    summary = {
        "rounds": args.rounds, "restarts": restarts, "cellsPainted": painted,
        "seconds": round(time.monotonic() - started, 1),
        "rssStartMb": round(first["rssKb"] / 1024, 1), "rssEndMb": round(last["rssKb"] / 1024, 1),
        "rssPeakMb": round(max(s["rssKb"] for s in samples) / 1024, 1),
        "fdsStart": first["fds"], "fdsEnd": last["fds"], "fdsMax": max(s["fds"] for s in samples),
        "worstFrameMs": round(worst["worstFrameMs"], 1), "worstFrameRound": worst["round"],
        "baselineRound": base["round"], "rssBaselineMb": round(base["rssKb"] / 1024, 1), "fdsBaseline": base["fds"],
    }
    print(json.dumps(summary))
    with open(os.path.join(work, "long-play.json"), "w") as out:
        json.dump({"summary": summary, "rounds": samples}, out)
    if last["rssKb"] - base["rssKb"] > args.rss_growth_mb * 1024:
        raise SystemExit(f"FAIL: resident memory grew from {summary['rssBaselineMb']} MB at round {base['round']} "
                         f"to {summary['rssEndMb']} MB")
    if last["fds"] - base["fds"] > args.fd_growth:
        raise SystemExit(f"FAIL: open descriptors grew from {base['fds']} at round {base['round']} to {last['fds']}")
    print("long play: ok")


if __name__ == "__main__":
    main()
