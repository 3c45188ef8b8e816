#!/usr/bin/env python3
"""The speed report runs to its end on small documents, and measures what it says.

    bench_report_test.py BUILD_DIR [--instructions]

- Every row of the report is there, with both CPU times, a ratio and both
  peaks; with --instructions, also both sides' instructions and their ratio
  (the report's own --instructions, under valgrind's callgrind).
- The element-dense document converts to the same output with its entity
  references as with their text in their place, so the two rows differ only
  in how the text reaches the scanner.
- The element structure that the converter infers for the element-dense
  document is the one onsgmls reads: the benchmark times equal work."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SKIP = 77
NEEDS = ("/usr/share/sgml/docbook/dtd/4.1/docbook.dtd", "/usr/share/sgml/html/dtd/4.01/loose.dtd",
         "/usr/share/doc/opensp/releasenotes.html", "/usr/bin/time")
ROWS = ("HTML 4.01 page with tables", "DocBook 4.1 article", "element-dense, entity references",
        "element-dense, no references", "DTD parser: dtd2evt / onsgmls -s")


def structure(marks):
    """The element structure: "(NAME" and ")NAME", in document order."""
    return [mark.decode() for mark in marks]


def main():
    build = os.path.abspath(sys.argv[1])
    counted = "--instructions" in sys.argv[2:]
    for need in NEEDS:
        if not os.path.exists(need):
            print("skipped: %s is not there" % need)
            return SKIP
    for tool in ("dtdparse", "onsgmls") + (("valgrind",) if counted else ()):
        if not shutil.which(tool):
            print("skipped: %s is not there" % tool)
            return SKIP
    failures = []
    work = tempfile.mkdtemp(prefix="bench-test-")
    try:
        report = subprocess.run([sys.executable, os.path.join(ROOT, "bench", "conversion_bench.py"), "--build", build,
                                 "--megabytes", "0.3", "--kilobytes", "40", "--runs", "1", "--work", work] +
                                (["--instructions"] if counted else []),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        print(report.stdout)
        if report.returncode != 0:
            return 1
        for row in ROWS:
            line = next((l for l in report.stdout.splitlines() if l.startswith(row)), None)
            instructions = r" +[\d.]+M +[\d.]+M +\d+\.\d\d" if counted else ""
            if not line or not re.search(r"[\d.]+ ms +[\d.]+ ms +\d+\.\d\d +\d+ kB +\d+ kB%s$" % instructions, line):
                failures.append("no complete row for %s" % row)
        if "peak memory growth" not in report.stdout:
            failures.append("no memory growth line")

        sg2prs = os.path.join(build, "bin", "sg2prs")
        outputs = []
        for document in ("dense.sgm", "plain.sgm"):
            output = os.path.join(work, document + ".txt")
            subprocess.run([sg2prs, os.path.join(work, document), os.path.join(work, "dense.lgc"),
                            os.path.join(work, "dense.map"), output], check=True, stdout=subprocess.DEVNULL)
            with open(output, "rb") as text:
                outputs.append(text.read())
        if outputs[0] != outputs[1]:
            failures.append("the element-dense document converts differently with its references")
        if outputs[0].count(b"Pressling") < 10:
            failures.append("the element-dense document has too few references")
        converted = structure(re.findall(rb"(?<!<)<([()][A-Z]+)>", outputs[0]))
        esis = subprocess.run(["onsgmls", os.path.join(work, "dense.sgm")], check=True, stdout=subprocess.PIPE).stdout
        if converted != structure(re.findall(rb"^([()][A-Z]+)", esis, re.M)):
            failures.append("the element-dense document's structure differs from onsgmls's")
        elements = sum(1 for mark in converted if mark[0] == "(")
        size = os.path.getsize(os.path.join(work, "plain.sgm"))
        if not 15 <= size / elements <= 22:
            failures.append("the element-dense document has an element every %.1f bytes" % (size / elements))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
