#!/usr/bin/env python3
"""The converter against onsgmls on one large DocBook 4.1 document, and on one of half its size.

    bench/conversion_bench.py [--build build] [--megabytes 50] [--runs 3] [--work DIR]

DocBook 4.1 (Debian package docbook) is imported through dtdparse into an LGC
file; the mapping marks every element's start and end. For each size the
script writes a document (bench/docbook_article.py, end tags left out), then
alternates `sg2prs` (writing its tagged text) and `onsgmls` (writing ESIS to
/dev/null), each run under /usr/bin/time -v, and prints each one's median
wall time, the ratio and each one's peak memory. From the two sizes it
prints how the converter's peak memory grows per 1,000 elements."""

import argparse
import os
import statistics
import subprocess
import sys

from bench_runs import in_work_directory, timed

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILDERS = os.path.join(ROOT, "tests", "builders", "dtd")
DOCBOOK = "/usr/share/sgml/docbook/dtd/4.1"
ISO_ENTITIES = "/usr/share/sgml/entities/sgml-iso-entities-8879.1986/catalog"


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def prepare(build, work):
    """The LGC file and the mapping file."""
    xml, desc, lgc = (os.path.join(work, name) for name in ("docbook.xml", "docbook.desc", "docbook.lgc"))
    marks, mapping = os.path.join(work, "marks.txt"), os.path.join(work, "marks.map")
    run(["dtdparse", "--noverbose", "--nounexpanded", "--catalog", DOCBOOK + "/catalog", "--catalog", ISO_ENTITIES,
         "--declaration", DOCBOOK + "/docbook.dcl", "--output", xml, DOCBOOK + "/docbook.dtd"])
    with open(desc, "w") as out:
        run([sys.executable, os.path.join(BUILDERS, "lgc_import.py"), xml, "--doctype", "article", "--shorttag",
             "--namecase-general"], stdout=out)
    run([os.path.join(build, "bin", "lgcbuild"), desc, lgc])
    with open(marks, "w") as out:
        run([sys.executable, os.path.join(BUILDERS, "marks_mapping.py"), desc], stdout=out)
    run([os.path.join(build, "bin", "mapbuild"), "build", marks, mapping], stdout=subprocess.DEVNULL)
    return lgc, mapping


def measure(build, lgc, mapping, document, runs, work):
    output = os.path.join(work, "out.txt")
    converter = [os.path.join(build, "bin", "sg2prs"), document, lgc, mapping, output]
    # ESIS to /dev/null, error messages kept.
    reference = ["sh", "-c", 'exec onsgmls -c /etc/sgml/catalog "$0" >/dev/null', document]
    results = {"sg2prs": [], "onsgmls": []}
    for _ in range(runs):
        for name, command in (("sg2prs", converter), ("onsgmls", reference)):
            wall, _, peak, status, printed = timed(command)
            if status != 0:
                raise SystemExit("%s failed on %s (exit %d):\n%s" % (name, document, status, printed))
            results[name].append((wall, peak))
    return {name: (statistics.median(w for w, _ in r), max(p for _, p in r)) for name, r in results.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build tree (default: build)")
    parser.add_argument("--megabytes", type=float, default=50, help="size of the large document (default 50)")
    parser.add_argument("--runs", type=int, default=3, help="runs of each, alternated (default 3)")
    parser.add_argument("--work", help="where the files go (default: a temporary directory)")
    args = parser.parse_args()

    in_work_directory(args.work, "bench-", lambda work: bench(args, work))

def bench(args, work):
    lgc, mapping = prepare(args.build, work)
    rows = []
    for megabytes in (args.megabytes, args.megabytes / 2):
        document = os.path.join(work, "article-%g.sgm" % megabytes)
        elements = int(run([sys.executable, os.path.join(ROOT, "bench", "docbook_article.py"), str(megabytes),
                            "-o", document], stdout=subprocess.PIPE, text=True).stdout)
        size = os.path.getsize(document) / (1024 * 1024)
        result = measure(args.build, lgc, mapping, document, args.runs, work)
        (conv_wall, conv_peak), (ref_wall, ref_peak) = result["sg2prs"], result["onsgmls"]
        rows.append((elements, conv_peak))
        print("%.1f MB, %d elements, median of %d runs:" % (size, elements, args.runs))
        print("  sg2prs   %7.2f s  peak %8d kB" % (conv_wall, conv_peak))
        print("  onsgmls  %7.2f s  peak %8d kB" % (ref_wall, ref_peak))
        print("  onsgmls / sg2prs: %.2f" % (ref_wall / conv_wall))
    (large, large_peak), (small, small_peak) = rows
    print("sg2prs peak memory growth: %.0f bytes per 1,000 elements" %
          ((large_peak - small_peak) * 1024.0 * 1000 / (large - small)))


if __name__ == "__main__":
    main()
