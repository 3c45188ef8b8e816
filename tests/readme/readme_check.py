#!/usr/bin/env python3
"""readme_check.py CHECK ARGS...

Checks that the README's commands do what the README says:
  conversion SG2PRS README   the first command builds only the converter's
                             command, and its conversion (run with SG2PRS)
                             prints the README's second code block;
  commands SOURCE JOBS DOC[,PACKAGE=NEEDED...]...
                             in a fresh copy of SOURCE's tree (its files in
                             git's index, as they stand), the README's first
                             command alone, then each DOC's command blocks
                             (```sh) in order, in the copy's root, each DOC
                             after a build that holds only what the first
                             command built, so that a command that needs a
                             target that nothing before it built fails:
                             each block exits with 0 and prints the ```text
                             block that follows it, where one does (the
                             README's test command is left out; `cmake`
                             runs with JOBS jobs and its output apart, as a
                             build log shown on failure; HOME is a scratch
                             folder); a DOC whose NEEDED file or
                             command is missing is left out, naming its
                             PACKAGE, and the check then exits with 77;
  built-commands BUILD SOURCE DOC[,PACKAGE=NEEDED...]...
                             the same commands with BUILD as the copy's
                             build, made already: `cmake` does nothing,
                             and every command runs the build's own;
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
TAGGED_BLOCK = re.compile(r"^```([^\n]*)\n(.*?)^```", re.S | re.M)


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


def tagged_blocks(document):
    """The document's code blocks, each as (info string, text)."""
    with open(document, encoding="utf-8") as file:
        return TAGGED_BLOCK.findall(file.read())


def tree_files(source):
    """The tree's files as a fresh clone has them: those of git's index, as
    they stand in the work tree; without git, every file outside the builds."""
    try:
        listing = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached"], capture_output=True)
    except OSError:  # no git on the machine
        listing = None
    if listing and listing.returncode == 0 and listing.stdout:
        names = [name for name in listing.stdout.decode().split("\0") if name]
        return [name for name in names if os.path.lexists(os.path.join(source, name))]
    names = []
    for folder, subfolders, files in os.walk(source):
        # The builds at the top (build, build-asan, ...) are not the tree's.
        subfolders[:] = [d for d in subfolders
                         if d != ".git" and not (folder == source and (d == "build" or d.startswith("build-")))]
        names += [os.path.relpath(os.path.join(folder, name), source) for name in files if name != ".git"]
    return names


def copy_tree(source, target):
    for name in tree_files(source):
        os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
        shutil.copy2(os.path.join(source, name), os.path.join(target, name), follow_symlinks=False)


def built_outputs(tree):
    """Every file of the build's bin and lib folders."""
    found = set()
    for part in ("bin", "lib"):
        for folder, _, files in os.walk(os.path.join(tree, "build", part)):
            found.update(os.path.join(folder, name) for name in files)
    return found


# Before each block: `cmake` runs with the runner's job count, its output kept
# in the build log, so that a block prints what the documents show.
CMAKE_QUIET = """cmake() {
  [ -z "${VX_README_BUILT-}" ] || return 0
  local arguments=()
  for argument in "$@"; do
    case $argument in -j[0-9]*) arguments+=("-j$VX_README_JOBS") ;; *) arguments+=("$argument") ;; esac
  done
  command cmake "${arguments[@]}" >>"$VX_README_BUILD_LOG" 2>&1
}
"""


def run_block(commands, tree, environment):
    # Standard error and output as a terminal shows them, in one stream.
    run = subprocess.run(["bash", "-eu", "-c", CMAKE_QUIET + commands], cwd=tree, env=environment,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return run.returncode, run.stdout.rstrip("\n")


def build_log_tail(environment):
    with open(environment["VX_README_BUILD_LOG"], encoding="utf-8", errors="replace") as log:
        return "".join(log.readlines()[-30:])


def check_commands(source, jobs, *documents, built=None):
    failures, skipped = [], []
    with tempfile.TemporaryDirectory() as scratch:
        tree, home = os.path.join(scratch, "tree"), os.path.join(scratch, "home")
        os.makedirs(home)
        open(os.path.join(scratch, "build.log"), "w").close()
        copy_tree(source, tree)
        environment = dict(os.environ, HOME=home, VX_README_JOBS=str(jobs),
                           VX_README_BUILD_LOG=os.path.join(scratch, "build.log"))
        if built:
            os.symlink(os.path.abspath(built), os.path.join(tree, "build"))
            environment["VX_README_BUILT"] = "1"
        first_done = False
        for argument in documents:
            document, *needs = argument.split(",")
            missing = [need.split("=", 1)[0] for need in needs
                       if not (os.path.exists(need.split("=", 1)[1]) if "/" in need.split("=", 1)[1]
                               else shutil.which(need.split("=", 1)[1]))]
            if missing:
                skipped.append(f"{document}: needs the Debian package {', '.join(missing)}")
                print(skipped[-1])
                continue
            blocks = tagged_blocks(os.path.join(source, document))
            if not first_done:
                # The README's first command, with what it prints after it.
                readme = tagged_blocks(os.path.join(source, "README.md"))
                exit_status, printed = run_block(readme[0][1], tree, environment)
                if exit_status != 0 or printed != readme[1][1].rstrip("\n"):
                    fail(f"the README's first command exited with {exit_status} and printed:\n{printed}\n"
                         f"The build's last lines:\n{build_log_tail(environment)}")
                first_done, first_outputs = True, built_outputs(tree)
                print("the README's first command, " + (f"with the build {built}" if built else
                      "in a fresh copy of the tree") + ": what the README says")
            # Each document starts from what the first command built.
            for extra in ([] if built else built_outputs(tree) - first_outputs):
                os.remove(extra)
            if document == "README.md":
                blocks = blocks[2:]
            ran = 0
            for at, (info, commands) in enumerate(blocks):
                if info.strip() != "sh" or commands.strip() == "scripts/test":
                    continue
                following = blocks[at + 1] if at + 1 < len(blocks) else ("", None)
                expected = following[1].rstrip("\n") if following[0].strip() == "text" else None
                exit_status, printed = run_block(commands, tree, environment)
                ran += 1
                if exit_status != 0 or (expected is not None and printed != expected):
                    failures.append(f"{document}: the commands\n{commands}exited with {exit_status} and printed:\n"
                                    f"{printed}\n" + (f"instead of:\n{expected}\n" if expected is not None else "")
                                    + f"The build's last lines:\n{build_log_tail(environment)}")
                    print(failures[-1])
                    break
            else:
                print(f"{document}: {ran} command blocks, in order, print what it says")
    if failures:
        sys.exit(1)
    if skipped:
        sys.exit(77)


def check_built_commands(build, source, *documents):
    check_commands(source, 0, *documents, built=build)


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


CHECKS = {"conversion": check_conversion, "commands": check_commands, "built-commands": check_built_commands, "ctest": check_ctest,
          "packages": check_packages, "summary": check_summary}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in CHECKS:
        fail(__doc__)
    CHECKS[sys.argv[1]](*sys.argv[2:])
