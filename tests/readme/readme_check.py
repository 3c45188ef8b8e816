#!/usr/bin/env python3
"""readme_check.py CHECK ARGS...

Checks that the README's commands do what the README says:
  conversion SG2PRS README   the first command builds only the converter's
                             command, and its conversion (run with SG2PRS)
                             prints the README's second code block;
  example BUILD README HEADING [PACKAGE=NEEDED]...
                             the first code block of the README's (or a
                             page's of docs/) section
                             HEADING, run in a scratch directory with BUILD
                             as its build tree (its cmake lines left out:
                             the build is made), prints the code block that
                             follows it; exit 77 when a NEEDED file or
                             command is missing, naming its PACKAGE;
  ctest BUILD DOC...         every `ctest --test-dir build ...` command of the
                             README and the other documents selects at least
                             one test of BUILD;
  packages SOURCE            the test command, on a machine that lacks a
                             package, stops at once with the one line that
                             installs it;
  summary SOURCE BUILD       the test command's summary names a skipped
                             tier with its reason.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

CODE_BLOCK = re.compile(r"^```[^\n]*\n(.*?)^```", re.S | re.M)


def fail(message):
    print(message)
    sys.exit(1)


def code_blocks(readme):
    with open(readme, encoding="utf-8") as file:
        return CODE_BLOCK.findall(file.read())


def check_conversion(sg2prs, readme):
    blocks = code_blocks(readme)
    command, expected = blocks[0].strip(), blocks[1].rstrip("\n")
    steps = [step.strip() for step in command.split("&&")]
    if steps[0] != "cmake -S . -B build":
        fail(f"the first command does not begin by configuring build: {steps[0]!r}")
    if not re.fullmatch(r"cmake --build build --target sg2prs( -j ?\d+)?", steps[1]):
        fail(f"the first command builds more than the converter's command: {steps[1]!r}")
    conversion = " && ".join(steps[2:])
    if not conversion.startswith("build/bin/sg2prs "):
        fail(f"the first command does not run build/bin/sg2prs: {conversion!r}")
    root = os.path.dirname(os.path.abspath(readme))
    with tempfile.TemporaryDirectory() as scratch:
        os.symlink(os.path.join(root, "samples"), os.path.join(scratch, "samples"))
        os.makedirs(os.path.join(scratch, "build", "bin"))
        os.symlink(sg2prs, os.path.join(scratch, "build", "bin", "sg2prs"))
        run = subprocess.run(["bash", "-c", conversion], cwd=scratch, capture_output=True, text=True)
    printed = (run.stdout + run.stderr).rstrip("\n")
    if printed != expected:
        fail("the README's command printed something else:\n" + printed + "\ninstead of:\n" + expected)
    print("the first command builds the converter's command and prints what the README says")


def section(readme, heading):
    """The text under the heading `heading` up to the next heading of its level or above."""
    with open(readme, encoding="utf-8") as file:
        lines = file.read().split("\n")
    # The level of each line that is a heading (not a comment in a code block), else 0.
    levels, in_code = [], False
    for line in lines:
        in_code ^= line.startswith("```")
        level = len(line) - len(line.lstrip("#"))
        levels.append(level if level and not in_code and line[level:level + 1] == " " else 0)
    starts = [i for i, line in enumerate(lines) if levels[i] and line[levels[i]:].strip() == heading]
    if not starts:
        fail(f"the README has no section {heading!r}")
    start = starts[0]
    end = next((i for i in range(start + 1, len(lines)) if 0 < levels[i] <= levels[start]), len(lines))
    return "\n".join(lines[start + 1:end])


def check_example(build, readme, heading, *needs):
    for need in needs:
        package, needed = need.split("=", 1)
        if not (os.path.exists(needed) if "/" in needed else shutil.which(needed)):
            print(f"needs the Debian package {package}")
            sys.exit(77)
    blocks = CODE_BLOCK.findall(section(readme, heading))
    if len(blocks) < 2:
        fail(f"the section {heading!r} has no command block followed by what it prints")
    # A line ending with a backslash goes on in the next; cmake lines build.
    commands = [line for line in blocks[0].replace("\\\n", " ").splitlines()
                if line.strip() and not line.startswith("cmake ")]
    # The tree's root, for the README and for the pages of docs/ alike.
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with tempfile.TemporaryDirectory() as scratch:
        for part in ("samples", "tests"):
            os.symlink(os.path.join(root, part), os.path.join(scratch, part))
        os.symlink(os.path.abspath(build), os.path.join(scratch, "build"))
        # Standard error and output as a terminal shows them, in one stream.
        run = subprocess.run(["bash", "-eu", "-c", "\n".join(commands)], cwd=scratch,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    printed = run.stdout.rstrip("\n")
    if run.returncode != 0 or printed != blocks[1].rstrip("\n"):
        fail(f"the commands of {heading!r} exited with {run.returncode} and printed:\n{printed}\n"
             f"instead of:\n{blocks[1]}")
    print(f"the commands of {heading!r} print what the README says")


def check_ctest(build, *documents):
    text = ""
    for document in documents:
        with open(document, encoding="utf-8") as file:
            text += file.read() + "\n"
    # In code blocks a command ends with its line; in running text it is a
    # code span, which may be wrapped.
    commands = []
    for block in CODE_BLOCK.findall(text):
        commands += re.findall(r"ctest --test-dir build([^\n&|;]*)", block)
    for span in re.findall(r"`([^`]*)`", CODE_BLOCK.sub("", text)):
        span = " ".join(span.split())
        commands += re.findall(r"ctest --test-dir build([^&|;]*)", span)
    if not commands:
        fail("the documents name no ctest command")
    for arguments in commands:
        if arguments.split() == ["--print-labels"]:
            listing = subprocess.run(["ctest", "--test-dir", build, "--print-labels"], capture_output=True, text=True)
            if "All Labels:" not in listing.stdout or "  tables" not in listing.stdout:
                fail(f"`ctest --test-dir build --print-labels` lists no labels:\n{listing.stdout}")
            print("ctest --test-dir build --print-labels: the labels")
            continue
        listing = subprocess.run(["ctest", "--test-dir", build, "-N"] + arguments.split(),
                                 capture_output=True, text=True)
        found = re.search(r"Total Tests: (\d+)", listing.stdout)
        if listing.returncode != 0 or not found or int(found.group(1)) == 0:
            fail(f"`ctest --test-dir build{arguments}` selects no test:\n{listing.stdout}{listing.stderr}")
        print(f"ctest --test-dir build{arguments}: {found.group(1)} tests")


def check_packages(source):
    with tempfile.TemporaryDirectory() as scratch:
        packages = os.path.join(scratch, "packages.txt")
        with open(packages, "w", encoding="utf-8") as file:
            file.write("# a list as scripts/packages.txt holds it\ncoreutils  # installed everywhere\n"
                       "vx-no-such-package\n")
        run = subprocess.run([os.path.join(source, "scripts", "install-packages"), "--check", packages],
                             capture_output=True, text=True)
    lines = run.stderr.splitlines()
    install = [line.strip() for line in lines if "apt-get install" in line]
    if run.returncode != 1 or len(install) != 1 or not install[0].endswith("apt-get install -y vx-no-such-package"):
        fail(f"a missing package did not stop the test command with its install line:\n{run.stderr}")
    print("a missing package stops the test command with: " + install[0])


def check_summary(source, build):
    # A skipped result of a test of this build, as ctest writes it.
    results = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="readme" tests="1" failures="0" disabled="0" skipped="1">
  <testcase name="readme.command" classname="readme.command" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>[ RUN      ] Readme.Command
x.cpp:1: Skipped
needs the Debian package opensp
[  SKIPPED ] Readme.Command (0 ms)
</system-out>
  </testcase>
</testsuite>
"""
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "results.xml")
        with open(path, "w", encoding="utf-8") as file:
            file.write(results)
        run = subprocess.run([sys.executable, os.path.join(source, "scripts", "test_summary.py"),
                              "--results", path, build], capture_output=True, text=True)
    expected = "  skipped [readme] 1 test: needs the Debian package opensp (e.g. readme.command)"
    if expected not in run.stdout.splitlines() or "total: 0 passed, 0 failed, 1 skipped" not in run.stdout:
        fail(f"the summary does not name the skipped tier and its reason:\n{run.stdout}{run.stderr}")
    print("the summary names the skipped tier and its reason")


CHECKS = {"conversion": check_conversion, "example": check_example, "ctest": check_ctest,
          "packages": check_packages, "summary": check_summary}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in CHECKS:
        fail(__doc__)
    CHECKS[sys.argv[1]](*sys.argv[2:])
