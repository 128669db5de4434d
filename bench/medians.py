#!/usr/bin/env python3
"""Reads the output of several runs of one benchmark and prints each figure once: the median of
its runs with the minimum and maximum, its target, and "over target" when the median is over it.
Lines that are not figures (headings, peers' figures already taken over several starts) are
printed as they came, once."""
import re
import statistics
import sys

FIGURE = re.compile(r"^(?P<name>\S.*?)\s+(?P<value>-?\d+\.\d+) (?P<unit>\S+)\s*"
                    r"(?:\(target <= (?P<target>[^ ]+) \S+\) )?\[(?P<platform>[^\]]+)\]")

figures = {}
order = []
for line in sys.stdin:
    line = line.rstrip("\n")
    match = FIGURE.match(line)
    if not match:
        if line not in order:
            order.append(line)
        continue
    name = match["name"]
    if name not in figures:
        figures[name] = {"values": [], "unit": match["unit"], "target": match["target"],
                         "platform": match["platform"]}
        order.append(figures[name])
    figures[name]["values"].append(float(match["value"]))

for entry in order:
    if isinstance(entry, str):
        print(entry)
        continue
    name = next(n for n, f in figures.items() if f is entry)
    values = entry["values"]
    median = statistics.median_low(values)
    spread = f"({min(values):.2f}-{max(values):.2f}, {len(values)} runs)"
    target = entry["target"]
    over = target is not None and median > float(target)
    text = f"{name:<46} {median:10.2f} {entry['unit']:<5} {spread}"
    if target is not None:
        text += f" (target <= {target} {entry['unit']})"
    text += f" [{entry['platform']}]"
    if over:
        text += "  ** over target **"
    print(text)
