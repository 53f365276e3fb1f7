#!/usr/bin/env python3
"""Reads an XLSX workbook with nothing but the standard library and prints what it holds as JSON.

Usage: read_workbook.py FILE

Prints {"sheets": [names], "parts": [zip members], "cells": {"A1": {"type", "text", "bold",
"horizontal", "vertical"}}, "cols": bool, "merged": bool, "numFmts": int} for the first sheet.
An independent reader: the tests compare the program's workbook with what this finds in it.
"""
import json
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def text_of(element):
    """The text of a shared string or an inline string: its <t> runs joined."""
    return "".join(t.text or "" for t in element.iter("{%s}t" % NS["m"]))


def main(path):
    with zipfile.ZipFile(path) as book:
        parts = book.namelist()
        workbook = ET.fromstring(book.read("xl/workbook.xml"))
        sheets = [s.get("name") for s in workbook.iter("{%s}sheet" % NS["m"])]

        shared = []
        if "xl/sharedStrings.xml" in parts:
            root = ET.fromstring(book.read("xl/sharedStrings.xml"))
            shared = [text_of(si) for si in root.findall("m:si", NS)]

        styles = ET.fromstring(book.read("xl/styles.xml"))
        fonts = []
        for font in styles.find("m:fonts", NS).findall("m:font", NS):
            b = font.find("m:b", NS)
            fonts.append(b is not None and b.get("val", "1") not in ("0", "false"))
        xfs = []
        for xf in styles.find("m:cellXfs", NS).findall("m:xf", NS):
            alignment = xf.find("m:alignment", NS)
            xfs.append({
                "bold": fonts[int(xf.get("fontId", "0"))],
                "horizontal": alignment.get("horizontal", "") if alignment is not None else "",
                "vertical": alignment.get("vertical", "") if alignment is not None else "",
            })
        num_fmts = styles.find("m:numFmts", NS)

        sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
        cells = {}
        for c in sheet.iter("{%s}c" % NS["m"]):
            kind = c.get("t", "n")
            value = c.find("m:v", NS)
            if kind == "s":
                text = shared[int(value.text)]
            elif kind == "inlineStr":
                text = text_of(c.find("m:is", NS))
            else:
                text = value.text if value is not None else ""
            style = xfs[int(c.get("s", "0"))]
            cells[c.get("r")] = {"type": kind, "text": text, **style}

        print(json.dumps({
            "sheets": sheets,
            "parts": parts,
            "cells": cells,
            "cols": sheet.find("m:cols", NS) is not None,
            "merged": sheet.find("m:mergeCells", NS) is not None,
            "numFmts": 0 if num_fmts is None else len(num_fmts),
        }, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
