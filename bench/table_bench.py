#!/usr/bin/env python3
"""A wide table and a long one, each against the same document converted with no table model.

    bench/table_bench.py [--build build] [--model cals] [--rows 5000] [--runs 3] [--work DIR]

The wide table has 64 columns and ROWS rows, the long one 4 columns and 16 times
as many rows; every cell holds a few words. Each document is converted twice
per run: with an LGC file whose table-model flag chooses the model (the table
is read twice, measured and written as table markup) and with the same DTD
and no table-model flag (the table's text goes out as ordinary content). The
two alternate, each under /usr/bin/time -v (Debian package time); the script
prints the medians of the wall and processor times (user and system), their
ratios (the target: at most 1.5) and the peak memory. Each table is also
converted at half its rows, and the growth of the table run's peak memory per
1,000 rows is printed. The LGC and mapping files come from the test builders
(lgcbuild, mapbuild), from the descriptions written here."""

import argparse
import os
import statistics
import subprocess

from bench_runs import in_work_directory, timed

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

CELL_WORDS = ("sow", "row", "bed", "seed", "leaf", "root", "rain", "frost")


def words(row, column):
    return "%s %d %s" % (CELL_WORDS[(row + column) % len(CELL_WORDS)], row * 64 + column,
                         CELL_WORDS[(row * 3 + column) % len(CELL_WORDS)])


class Model:
    """A table model's document: its LGC flag word, the table's start tag (with %(columns)d for the
    column count), what stands between it and the rows, the row and cell elements, and the DTD
    description of the table's elements above the row."""

    def __init__(self, flag, table, before, after, row, cell, dtd):
        self.flag, self.table, self.before, self.after, self.row, self.cell = flag, table, before, after, row, cell
        self.dtd = dtd

    def description(self, models):
        name = self.table.split()[0]
        return "%sdoctype doc\nelement doc - - (p|%s)*\nelement p - O (#PCDATA)\n%s" \
            "element %s - O (%s+)\nelement %s - O (#PCDATA)\n" % (models, name, self.dtd, self.row, self.cell,
                                                                   self.cell)

    def document(self, columns, rows):
        cells = lambda r: "".join("<%s>%s\n" % (self.cell, words(r, c)) for c in range(columns))
        body = "".join("<%s>%s" % (self.row, cells(r)) for r in range(rows))
        return "<doc><p>before\n<%s>%s\n%s%s</%s>\n<p>after\n</doc>\n" % (
            self.table % {"columns": columns}, self.before % {"columns": columns}, body, self.after,
            self.table.split()[0])


MODELS = {
    "cals": Model("cals", "table", "<tgroup cols=%(columns)d><tbody>", "</tbody></tgroup>", "row", "entry",
                  "element table - - (tgroup+)\nelement tgroup - O (tbody)\nelement tbody O O (row+)\n"
                  "attlist tgroup cols NUMBER #IMPLIED\n"),
    "html": Model("html", "table border=1", "", "", "tr", "td",
                  "element table - - (tr+)\nattlist table border CDATA #IMPLIED\n"),
    "grid": Model("grid", "table numcols=%(columns)d", "", "", "row", "cell",
                  "element table - - (row+)\nattlist table numcols NUMBER #IMPLIED\n"),
    "sw": Model("sw", "swtable numcols=%(columns)d", "", "", "swrow", "swcell",
                "element swtable - - (swrow+)\nattlist swtable numcols NUMBER #IMPLIED\n"),
    "ctbl": Model("ctbl", "ctbl numcols=%(columns)d", "<cthd></cthd><ctby>", "</ctby>", "ctr", "cte",
                  "element ctbl - - (cthd, ctby)\nelement cthd - - (cthr*)\nelement cthr - O (cth+)\n"
                  "element cth - O (#PCDATA)\nelement ctby - - (ctr+)\nattlist ctbl numcols NUMBER #IMPLIED\n"),
}


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def prepare(build, model, work):
    """The LGC file with the table model, the one without, and the mapping file."""
    files = {}
    for name, models in (("table", "models %s\n" % model.flag), ("plain", "")):
        desc, lgc = os.path.join(work, name + ".desc"), os.path.join(work, name + ".lgc")
        with open(desc, "w") as out:
            out.write(model.description(models))
        run([os.path.join(build, "bin", "lgcbuild"), desc, lgc])
        files[name] = lgc
    rules, mapping = os.path.join(work, "rules.txt"), os.path.join(work, "rules.map")
    with open(rules, "w") as out:
        out.write("element doc p\nrule p\n start paragraph \"P\"\n")
    run([os.path.join(build, "bin", "mapbuild"), "build", rules, mapping], stdout=subprocess.DEVNULL)
    return files["table"], files["plain"], mapping


def measure(build, lgcs, mapping, document, runs, work):
    """Median wall and processor times and the peak memory of each LGC file's conversion, alternated."""
    results = {name: [] for name in lgcs}
    for _ in range(runs):
        for name, lgc in lgcs.items():
            output = os.path.join(work, name + ".txt")
            wall, cpu, peak, status, printed = timed(
                [os.path.join(build, "bin", "sg2prs"), document, lgc, mapping, output])
            if status != 0 or not printed.startswith("status 0"):
                raise SystemExit("sg2prs failed on %s with %s (exit %d):\n%s" % (document, lgc, status, printed))
            # The table run must have written its table, the other none.
            with open(output, "rb") as written:
                tables = written.read().count(b"@Z_TBL_BEG")
            if tables != (1 if name == "table" else 0):
                raise SystemExit("%s: %d tables written with %s" % (document, tables, lgc))
            results[name].append((wall, cpu, peak))
    return {name: (statistics.median(w for w, _, _ in r), statistics.median(c for _, c, _ in r),
                   max(p for _, _, p in r)) for name, r in results.items()}


def ratio(a, b):
    return "%.2f" % (a / b) if b > 0 else "-"


def bench(args, work):
    model = MODELS[args.model]
    table_lgc, plain_lgc, mapping = prepare(args.build, model, work)
    lgcs = {"table": table_lgc, "plain": plain_lgc}
    for label, columns, rows in (("wide", 64, args.rows), ("long", 4, args.rows * 16)):
        peaks = []
        for count in (rows, rows // 2):
            document = os.path.join(work, "%s-%d.sgm" % (label, count))
            with open(document, "w") as out:
                out.write(model.document(columns, count))
            result = measure(args.build, lgcs, mapping, document, args.runs, work)
            (table_wall, table_cpu, table_peak), (plain_wall, plain_cpu, plain_peak) = result["table"], result["plain"]
            peaks.append((count, table_peak))
            if count != rows:
                continue
            size = os.path.getsize(document) / (1024 * 1024)
            print("%s table (%s): %d columns, %d rows, %.1f MB, median of %d runs:" %
                  (label, args.model, columns, count, size, args.runs))
            print("  table model  %7.2f s wall  %7.2f s processor  peak %8d kB" % (table_wall, table_cpu, table_peak))
            print("  no model     %7.2f s wall  %7.2f s processor  peak %8d kB" % (plain_wall, plain_cpu, plain_peak))
            print("  table / no model: %s (wall), %s (processor)" %
                  (ratio(table_wall, plain_wall), ratio(table_cpu, plain_cpu)))
        (large, large_peak), (small, small_peak) = peaks
        print("  peak memory growth: %.0f bytes per 1,000 rows" %
              ((large_peak - small_peak) * 1024.0 * 1000 / (large - small)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build tree (default: build)")
    parser.add_argument("--model", choices=sorted(MODELS), default="cals", help="the table model (default: cals)")
    parser.add_argument("--rows", type=int, default=5000, help="rows of the wide table (default 5000)")
    parser.add_argument("--runs", type=int, default=3, help="runs of each, alternated (default 3)")
    parser.add_argument("--work", help="where the files go (default: a temporary directory)")
    args = parser.parse_args()

    in_work_directory(args.work, "table-bench-", lambda work: bench(args, work))


if __name__ == "__main__":
    main()
