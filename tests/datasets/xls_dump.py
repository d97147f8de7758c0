"""Prints what a spreadsheet reader sees in a worksheet file, as JSON: every cell with its type,
value and horizontal alignment, and the column widths. Used by the export test."""
import json
import sys

import xlrd

CELL_TYPES = {xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_TEXT: "text",
              xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_BLANK: "blank"}

book = xlrd.open_workbook(sys.argv[1], formatting_info=True, encoding_override="cp1252")
sheet = book.sheet_by_index(0)
cells = []
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            continue
        xf = book.xf_list[cell.xf_index]
        cells.append({"row": r + 1, "col": c + 1, "type": CELL_TYPES.get(cell.ctype, str(cell.ctype)),
                      "value": cell.value, "align": xf.alignment.hor_align,
                      "format": book.format_map[xf.format_key].format_str})
widths = {str(c + 1): info.width for c, info in sheet.colinfo_map.items()}
font = book.font_list[0]
print(json.dumps({"biff": book.biff_version, "cells": cells, "widths": widths,
                  "font": {"name": font.name, "height": font.height}}))
