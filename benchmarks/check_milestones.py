#!/usr/bin/env python3
"""Checks the analytics file of a headless run over several levels: every level started in turn,
each completed level reported its completion, and the tutorial milestones of levels 1 to 5 came
once each, in their order, between their level's start and its completion.

    check_milestones.py ANALYTICS_JSONL [LEVELS]

LEVELS (default 6) is how many levels the run completed. Prints what is wrong and exits 1, or
prints a summary line and exits 0.
"""
import json
import sys

# The milestones each tutorial reports, in the order a player reaches them.
MILESTONES = {
    1: ["CollectedStartMoney", "CollectedBoxes", "PuttedBoxesOnPump", "PickedUpFloats",
        "FloatsDeliveredToSlide", "PickupRewardedMoney", "DeliveredFloatToBigGroup"],
    2: ["CollectedStartMoney", "UnlockEmployeeSlide"],
    3: ["CollectedStartMoney"],
    4: ["CollectedStartMoney", "UnicornPumpedForVip"],
    5: ["CollectedStartMoney"],
}
TUTORIAL_NAMES = {name for names in MILESTONES.values() for name in names}


def check(lines, levels):
    problems = []
    # The reports of each level, from its start to the next start.
    spans = []
    for number, line in enumerate(lines, 1):
        line = line.strip()
        if not line:
            continue
        try:
            report = json.loads(line)
        except json.JSONDecodeError as e:
            problems.append(f"line {number}: not JSON ({e})")
            continue
        if report.get("type") == "game_started":
            spans.append({"level": report.get("level"), "events": [], "finished": []})
        elif not spans:
            problems.append(f"line {number}: a report before any game start")
        elif report.get("type") == "custom":
            spans[-1]["events"].append(report.get("name", ""))
        elif report.get("type") == "game_finished":
            spans[-1]["finished"].append(bool(report.get("completed")))
    started = [s["level"] for s in spans]
    expected = [str(n) for n in range(1, levels + 1)]
    if started[:levels] != expected:
        problems.append(f"levels started {started}, expected {expected} first")
    for span in spans[:levels]:
        level = span["level"]
        prefix = f"level{level}-"
        names = [e[len(prefix):] for e in span["events"] if e.startswith(prefix)]
        strangers = [e for e in span["events"] if not e.startswith(prefix)]
        if strangers:
            problems.append(f"level {level}: events of another level: {strangers}")
        if not names or names[-1] != "Completed" or names.count("Completed") != 1:
            problems.append(f"level {level}: 'Completed' is not its one last event")
        if True not in span["finished"]:
            problems.append(f"level {level}: no completed game-finished report")
        wanted = MILESTONES.get(int(level), []) if level and level.isdigit() else []
        seen = [n for n in names if n in TUTORIAL_NAMES]
        if seen != wanted:
            problems.append(f"level {level}: tutorial milestones {seen}, expected {wanted}")
    return problems, spans


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    levels = int(sys.argv[2]) if len(sys.argv) == 3 else 6
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            problems, spans = check(f.readlines(), levels)
    except OSError as e:
        print(f"{sys.argv[1]}: cannot be read ({e.strerror})")
        return 1
    for p in problems:
        print(f"{sys.argv[1]}: {p}")
    if problems:
        return 1
    count = sum(len(MILESTONES.get(n, [])) for n in range(1, min(levels, 5) + 1))
    print(f"{sys.argv[1]}: {levels} levels in order, {count} tutorial milestones in order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
