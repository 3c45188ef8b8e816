#!/usr/bin/env python3
"""The converter and the DTD parser against onsgmls, on every kind of document, in one report.

    bench/conversion_bench.py [--build build] [--megabytes 20] [--kilobytes 84] [--runs 5] [--work DIR]
                              [--instructions]

Documents, each converted with an LGC file imported from its DTD (dtdparse)
and a mapping that marks every element's start and end:
- an HTML 4.01 Transitional page with tables (bench/html_page.py, from
  OpenSP's release notes), --kilobytes in size;
- a DocBook 4.1 article with the end tags that DocBook lets a writer leave
  out left out (bench/docbook_article.py), --megabytes;
- an element-dense document, an element every 18 bytes, with an entity
  reference every 215 bytes (bench/dense_document.py), --megabytes;
- the same document with the entity's text in place of each reference.
For each, `sg2prs` (writing its tagged text) and `onsgmls` (writing ESIS to
/dev/null) alternate, --runs times each, and the report gives each side's
median CPU time (user and system, of the whole process), the ratio
converter / onsgmls (below 1 when the converter is the faster) and each
side's peak memory. The DTD parser's row: `dtd2evt` on DocBook 4.1 into a
binary event file against `onsgmls -s` on a stub document of the same DTD.
With --instructions each side also runs once under valgrind's callgrind,
and the row gives the instructions each executed, in millions, and their
ratio: a figure that the load of the machine does not move (the times do).
Last, how the converter's peak memory grows per 1,000 elements, from the
DocBook article at its size and at half of it."""

import argparse
import concurrent.futures
import os
import re
import statistics
import subprocess
import sys
import tempfile

from bench_runs import in_work_directory, timed

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "bench")
BUILDERS = os.path.join(ROOT, "tests", "builders", "dtd")
DOCBOOK = "/usr/share/sgml/docbook/dtd/4.1"
HTML = "/usr/share/sgml/html/dtd/4.01"
ISO_ENTITIES = "/usr/share/sgml/entities/sgml-iso-entities-8879.1986/catalog"
CATALOG = "/etc/sgml/catalog"

# What each DTD is imported from: dtdparse's catalogs and declaration, and the document element.
DTDS = {
    "html": (HTML + "/loose.dtd", [HTML + "/catalog", "/usr/share/sgml/html/entities/catalog"],
             HTML + "/HTML4.decl", "HTML"),
    "docbook": (DOCBOOK + "/docbook.dtd", [DOCBOOK + "/catalog", ISO_ENTITIES], DOCBOOK + "/docbook.dcl", "article"),
}


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def script(*words):
    """A Python script of this tree, run with this interpreter; what it printed."""
    return run([sys.executable] + list(words), stdout=subprocess.PIPE, text=True).stdout


def import_dtd(build, work, name, dtd, catalogs, declaration, doctype):
    """The LGC file and the marking mapping file of one DTD."""
    base = os.path.join(work, name)
    command = ["dtdparse", "--noverbose", "--nounexpanded", "--output", base + ".xml"]
    for catalog in catalogs:
        command += ["--catalog", catalog]
    if declaration:
        command += ["--declaration", declaration]
    run(command + [dtd])
    with open(base + ".desc", "w") as out:
        out.write(script(os.path.join(BUILDERS, "lgc_import.py"), base + ".xml", "--doctype", doctype, "--shorttag",
                         "--namecase-general"))
    run([os.path.join(build, "bin", "lgcbuild"), base + ".desc", base + ".lgc"])
    with open(base + ".marks", "w") as out:
        out.write(script(os.path.join(BUILDERS, "marks_mapping.py"), base + ".desc"))
    run([os.path.join(build, "bin", "mapbuild"), "build", base + ".marks", base + ".map"], stdout=subprocess.DEVNULL)
    return base + ".lgc", base + ".map"


def cpu_seconds(command):
    """User and system seconds of one run, which must succeed. The process is
    started straight from here and its own usage read when it ends: /usr/bin/time
    counts in hundredths of a second, and the HTML page takes a few thousandths."""
    with tempfile.TemporaryFile("w+") as printed:
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=printed)
        _, status, usage = os.wait4(child.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            printed.seek(0)
            raise SystemExit("failed (exit %d): %s\n%s" % (os.waitstatus_to_exitcode(status), " ".join(command),
                                                          printed.read(2000)))
    return usage.ru_utime + usage.ru_stime


def peak_kilobytes(command):
    """Peak resident kilobytes of one run, from /usr/bin/time (a child of this
    process would count this interpreter's own memory as its peak); what the
    command writes to its standard output (onsgmls's ESIS) goes to /dev/null."""
    _, _, peak, status, printed = timed(["sh", "-c", 'exec "$@" >/dev/null', "sh"] + command)
    if status != 0:
        raise SystemExit("failed (exit %d): %s\n%s" % (status, " ".join(command), printed))
    return peak


def instructions(command):
    """Instructions that one run executed, counted by callgrind; the run must succeed. What the
    command writes to its standard output goes nowhere, as in the timed runs."""
    counted = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + command,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    total = re.search(r"Collected : (\d+)", counted.stderr)
    if counted.returncode != 0 or not total:
        raise SystemExit("failed under callgrind (exit %d): %s\n%s" % (counted.returncode, " ".join(command),
                                                                       counted.stderr[-2000:]))
    return int(total.group(1))


def compare(ours, theirs, runs, count_instructions):
    """Both commands alternated, `runs` times each: medians of CPU seconds, the peaks and, when
    asked, each side's instructions (else None)."""
    times = ([], [])
    for _ in range(runs):
        for side, command in enumerate((ours, theirs)):
            times[side].append(cpu_seconds(command))
    counts = None
    if count_instructions:
        # Counts do not depend on what else runs: both sides at once.
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            counts = list(pool.map(instructions, (ours, theirs)))
    return [statistics.median(t) for t in times], [peak_kilobytes(ours), peak_kilobytes(theirs)], counts


def converter(build, document, lgc, mapping, output):
    return [os.path.join(build, "bin", "sg2prs"), document, lgc, mapping, output]


def reference(document, *options):
    return ["onsgmls", "-c", CATALOG] + list(options) + [document]


def elements_converted(output):
    """Elements in the converter's output: each start is marked "<(", and a "<"
    of the text is doubled, so a mark is a "<(" that no doubled "<" takes."""
    with open(output, "rb") as text:
        data = text.read()
    count, at = 0, data.find(b"<")
    while at >= 0:
        if data[at + 1:at + 2] == b"<":
            at = data.find(b"<", at + 2)
            continue
        count += data[at + 1:at + 2] == b"("
        at = data.find(b"<", at + 1)
    return count


def bench(args, work):
    build = os.path.abspath(args.build)
    html = import_dtd(build, work, "html", *DTDS["html"])
    docbook = import_dtd(build, work, "docbook", *DTDS["docbook"])
    page = os.path.join(work, "page.html")
    script(os.path.join(BENCH, "html_page.py"), str(args.kilobytes), "-o", page)
    article = os.path.join(work, "article.sgm")
    script(os.path.join(BENCH, "docbook_article.py"), str(args.megabytes), "-o", article)
    dense, plain = os.path.join(work, "dense.sgm"), os.path.join(work, "plain.sgm")
    script(os.path.join(BENCH, "dense_document.py"), str(args.megabytes), "-o", dense)
    script(os.path.join(BENCH, "dense_document.py"), str(args.megabytes), "--no-references", "-o", plain)
    dense_dtd = import_dtd(build, work, "dense", os.path.join(work, "dense.dtd"), [], None, "doc")

    output = os.path.join(work, "out.txt")
    rows = []
    for label, document, (lgc, mapping) in (
            ("HTML 4.01 page with tables", page, html),
            ("DocBook 4.1 article", article, docbook),
            ("element-dense, entity references", dense, dense_dtd),
            ("element-dense, no references", plain, dense_dtd)):
        ours = converter(build, document, lgc, mapping, output)
        (mine, theirs), peaks, counts = compare(ours, reference(document), args.runs, args.instructions)
        rows.append((label, os.path.getsize(document), elements_converted(output), mine, theirs, peaks, counts))

    # The DTD parser: DocBook 4.1 through a doctype wrapper into a binary event file.
    doctype = '<!DOCTYPE book PUBLIC "-//OASIS//DTD DocBook V4.1//EN" "%s/docbook.dtd" []>\n' % DOCBOOK
    wrapper, stub = os.path.join(work, "wrapper.sgm"), os.path.join(work, "stub.sgm")
    with open(wrapper, "w") as out:
        out.write(doctype)
    with open(stub, "w") as out:
        out.write(doctype + "<book><title>t</title><chapter><title>c</title><para>x</para></chapter></book>\n")
    dtd2evt = [os.path.join(build, "bin", "dtd2evt"), wrapper, os.path.join(work, "docbook.evt")]
    (mine, theirs), peaks, counts = compare(dtd2evt, reference(stub, "-s", DOCBOOK + "/docbook.dcl"), args.runs,
                                            args.instructions)
    rows.append(("DTD parser: dtd2evt / onsgmls -s", None, None, mine, theirs, peaks, counts))

    # Peak memory against document size: the article at half its size.
    half = os.path.join(work, "half.sgm")
    script(os.path.join(BENCH, "docbook_article.py"), str(args.megabytes / 2), "-o", half)
    half_peak = peak_kilobytes(converter(build, half, *docbook, output))
    half_elements = elements_converted(output)
    report(rows, args.runs, half_peak, half_elements)


def size_text(size):
    if size is None:
        return ""
    return "%.0f KB" % (size / 1024) if size < 1024 * 1024 else "%.1f MB" % (size / 1024 / 1024)


def report(rows, runs, half_peak, half_elements):
    print("CPU time (user + system), median of %d runs each, alternated; load %.1f" % (runs, os.getloadavg()[0]))
    counted = rows[0][6] is not None
    header = "%-34s %8s %10s %11s %11s %6s %10s %10s" % ("document", "size", "elements", "converter", "onsgmls",
                                                          "ratio", "peak", "onsgmls")
    if counted:
        header += " %9s %9s %6s" % ("instr.", "onsgmls", "ratio")
    print(header)
    for label, size, elements, mine, theirs, (my_peak, their_peak), counts in rows:
        line = "%-34s %8s %10s %8.1f ms %8.1f ms %6.2f %7d kB %7d kB" % (
            label, size_text(size), "" if elements is None else "{:,}".format(elements), mine * 1000, theirs * 1000,
            mine / theirs, my_peak, their_peak)
        if counts:
            line += " %8.1fM %8.1fM %6.2f" % (counts[0] / 1e6, counts[1] / 1e6, counts[0] / counts[1])
        print(line)
    if counted:
        print("instructions in millions, one run of each side under valgrind's callgrind")
    _, _, article_elements, _, _, (article_peak, _), _ = rows[1]
    print("converter peak memory growth: %.0f bytes per 1,000 elements (DocBook article, %d and %d elements)" % (
        (article_peak - half_peak) * 1024.0 * 1000 / (article_elements - half_elements), article_elements,
        half_elements))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build tree (default: build)")
    parser.add_argument("--megabytes", type=float, default=20, help="size of the large documents (default 20)")
    parser.add_argument("--kilobytes", type=float, default=84, help="about the size of the HTML page (default 84)")
    parser.add_argument("--runs", type=int, default=5, help="runs of each side, alternated (default 5)")
    parser.add_argument("--work", help="where the files go, kept (default: a temporary directory)")
    parser.add_argument("--instructions", action="store_true",
                        help="also count each side's instructions once under callgrind (valgrind)")
    args = parser.parse_args()

    in_work_directory(args.work, "bench-", lambda work: bench(args, work))


if __name__ == "__main__":
    main()
