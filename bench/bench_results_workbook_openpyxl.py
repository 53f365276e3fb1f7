#!/usr/bin/env python3
"""openpyxl writing the same cells as the results workbook, for comparison.

Usage: bench_results_workbook_openpyxl.py CELLS.json OUTPUT.xlsx RUNS

CELLS.json holds {"info": [[label, value], ...], "rows": [[six texts], ...]}: the summary rows,
then the table (header first). Reading it is not timed, nor is the interpreter's start-up: each run
times creating the workbook, writing and styling the cells, and saving, with perf_counter (and
process_time for the processor's share). Prints the medians in seconds: elapsed, then processor.
"""
import json
import statistics
import sys
import time

from openpyxl import Workbook
from openpyxl.styles import Alignment, Font


def write(cells, path):
    book = Workbook()
    sheet = book.active
    sheet.title = "Quiz Results"
    bold = Font(bold=True)
    aligned = Alignment(horizontal="left", vertical="center")
    row = 1
    for label, value in cells["info"]:
        a = sheet.cell(row=row, column=1, value=label)
        a.font = bold
        a.alignment = aligned
        sheet.cell(row=row, column=2, value=value).alignment = aligned
        row += 1
    row += 1
    for texts in cells["rows"]:
        for column, text in enumerate(texts, start=1):
            sheet.cell(row=row, column=column, value=text)
        row += 1
    book.save(path)


def main(cells_path, output, runs):
    with open(cells_path, encoding="utf-8") as f:
        cells = json.load(f)
    elapsed, processor = [], []
    for _ in range(runs):
        start, start_cpu = time.perf_counter(), time.process_time()
        write(cells, output)
        elapsed.append(time.perf_counter() - start)
        processor.append(time.process_time() - start_cpu)
    print(statistics.median(elapsed), statistics.median(processor))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
