#!/usr/bin/env python3
"""test_summary.py [--results FILE] BUILD_DIR...

Reads the results that `ctest --output-junit test-results.xml` left in each
build directory (or FILE, a path in it or an absolute one) and prints, per
build, the tests that passed, failed and were skipped; the skipped ones
grouped by their labels (the tier) and the reason the test gave. The last
line counts all the builds together.
"""
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from collections import defaultdict


def labels_by_test(build):
    listing = subprocess.run(["ctest", "--test-dir", build, "-N", "--show-only=json-v1"],
                             capture_output=True, text=True, check=True)
    labels = {}
    for test in json.loads(listing.stdout).get("tests", []):
        for prop in test.get("properties", []):
            if prop["name"] == "LABELS":
                labels[test["name"]] = prop["value"]
    return labels


def skip_reason(output):
    """The message of a GoogleTest skip, else the last line printed."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            reason = []
            for text in lines[i + 1:]:
                if text.startswith("[  SKIPPED ]"):
                    break
                reason.append(text.strip())
            return " ".join(part for part in reason if part) or "no reason given"
    printed = [line.strip() for line in lines if line.strip()]
    return printed[-1] if printed else "no reason given"


def summarize(build, results_name):
    results = ElementTree.parse(os.path.join(build, results_name)).getroot()
    labels = labels_by_test(build)
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    skipped = defaultdict(list)
    for case in results.iter("testcase"):
        status = case.get("status")
        if status == "run":
            counts["passed"] += 1
        elif status == "fail":
            counts["failed"] += 1
        else:
            counts["skipped"] += 1
            tier = ", ".join(labels.get(case.get("name"), [])) or "unlabelled"
            # A parameterized test's name ends with "  # GetParam() = ...".
            name = case.get("name").split("  # ")[0]
            skipped[(tier, skip_reason(case.findtext("system-out") or ""))].append(name)
    print(f"{build}: {counts['passed']} passed, {counts['failed']} failed, {counts['skipped']} skipped")
    for (tier, reason), names in sorted(skipped.items()):
        print(f"  skipped [{tier}] {len(names)} test{'s' if len(names) != 1 else ''}: {reason}"
              f" (e.g. {names[0]})")
    return counts


def main(arguments):
    results_name = "test-results.xml"
    if arguments[:1] == ["--results"]:
        results_name, arguments = arguments[1], arguments[2:]
    builds = arguments
    total = {"passed": 0, "failed": 0, "skipped": 0}
    for build in builds:
        try:
            counts = summarize(build, results_name)
        except (OSError, ElementTree.ParseError, subprocess.CalledProcessError, ValueError) as error:
            print(f"{build}: no test results ({error})")
            continue
        for key in total:
            total[key] += counts[key]
    print(f"total: {total['passed']} passed, {total['failed']} failed, {total['skipped']} skipped")


if __name__ == "__main__":
    main(sys.argv[1:])
