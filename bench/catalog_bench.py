#!/usr/bin/env python3
"""Entity look-ups through many catalogs: dtd2evt on a DTD of LOOKUPS external parameter entities.

    bench/catalog_bench.py [--build build] [--catalogs 10000] [--lookups 20] [--runs 3] [--work DIR]

Two trees of CATALOGS catalog files, each holding one PUBLIC entry:
- wide: one root catalog whose CATALOG entries name all of them;
- deep: a chain, each catalog naming the next (only the first 32 are read).
The DTD's entities are spread over the wide tree, so that each look-up goes
through every catalog of it; in the deep tree they resolve to their system
identifiers. Every file is dated an hour back, so that the catalogs count as
settled and the entity manager may keep them. Each tree is parsed RUNS times
under /usr/bin/time -v (Debian package time); the script prints the median
wall and processor times (user and system) and the peak memory of each."""

import argparse
import os
import statistics
import time

from bench_runs import in_work_directory, timed


def public(k):
    return "-//Bench//ENTITIES Set %d//EN" % k


def build_tree(directory, catalogs, lookups):
    """Writes both trees and the DTD; returns the DTD's path."""
    entities = os.path.join(directory, "entities")
    os.makedirs(entities, exist_ok=True)
    for shape in ("wide", "deep"):
        os.makedirs(os.path.join(directory, shape), exist_ok=True)
    step = max(1, catalogs // lookups)
    chosen = [min(catalogs - 1, k * step + step // 2) for k in range(lookups)]
    with open(os.path.join(directory, "bench.dtd"), "w") as dtd:
        for k in chosen:
            dtd.write('<!ENTITY %% e%d PUBLIC "%s" "entities/e%d.ent">\n%%e%d;\n' % (k, public(k), k, k))
            with open(os.path.join(entities, "e%d.ent" % k), "w") as entity:
                entity.write("<!ELEMENT e%d - - EMPTY>\n" % k)
    with open(os.path.join(directory, "wide", "root.cat"), "w") as root:
        for k in range(catalogs):
            root.write("CATALOG c%d.cat\n" % k)
    for k in range(catalogs):
        entry = 'PUBLIC "%s" "../entities/e%d.ent"\n' % (public(k), k)
        with open(os.path.join(directory, "wide", "c%d.cat" % k), "w") as catalog:
            catalog.write(entry)
        with open(os.path.join(directory, "deep", "c%d.cat" % k), "w") as catalog:
            catalog.write(entry + ("CATALOG c%d.cat\n" % (k + 1) if k + 1 < catalogs else ""))
    past = time.time() - 3600
    for folder, _, names in os.walk(directory):
        for name in names:
            os.utime(os.path.join(folder, name), (past, past))
    return os.path.join(directory, "bench.dtd")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--catalogs", type=int, default=10000)
    parser.add_argument("--lookups", type=int, default=20)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--work")
    options = parser.parse_args()
    command = os.path.join(os.path.abspath(options.build), "bin", "dtd2evt")

    def bench(directory):
        dtd = build_tree(directory, options.catalogs, options.lookups)
        out = os.path.join(directory, "bench.evt")
        print("%d catalogs, %d look-ups, %d runs each: median wall s, processor s, peak KB" %
              (options.catalogs, options.lookups, options.runs))
        for shape, root in (("wide", "wide/root.cat"), ("deep", "deep/c0.cat")):
            runs = []
            for _ in range(options.runs):
                wall, cpu, peak, status, printed = timed([command, "-c", os.path.join(directory, root), dtd, out])
                # The deep chain names a 33rd catalog, which is not read and is
                # said so: exit 1.
                if status not in ((0,) if shape == "wide" else (0, 1)):
                    raise SystemExit("dtd2evt failed (%d) on the %s tree: %s" % (status, shape, printed))
                runs.append((wall, cpu, peak))
            print("%-5s %8.3f %8.3f %8d" % (shape, statistics.median(r[0] for r in runs),
                                             statistics.median(r[1] for r in runs), max(r[2] for r in runs)))

    in_work_directory(options.work, "catalog-bench-", bench)


if __name__ == "__main__":
    main()
