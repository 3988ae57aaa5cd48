"""Reads a spreadsheet the way an independent program does and prints its first sheet as JSON:
{"A1": {"type": "s"|"n"|"d"|"f"|"b", "value": ..., "format": number format}, ...}.

  read_table.py file.xlsx                      openpyxl reads the .xlsx
  read_table.py --csv-pt-br file.csv OUTDIR    LibreOffice imports the CSV as a Brazilian clerk's
                                               spreadsheet does (";" fields, UTF-8, pt-BR numbers
                                               and dates), saves it as .xlsx, and openpyxl reads that
"""

import datetime
import json
import os
import subprocess
import sys

import openpyxl


def read_xlsx(path):
    wb = openpyxl.load_workbook(path)  # formulas stay formulas ("f"), not their cached values
    ws = wb.worksheets[0]
    out = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            v = c.value
            if isinstance(v, (datetime.datetime, datetime.date)):
                v = v.strftime("%Y-%m-%d %H:%M:%S")
            out[c.coordinate] = {"type": "d" if c.is_date else c.data_type, "value": v,
                                 "format": c.number_format}
    return {"sheet": ws.title, "cells": out}


def csv_to_xlsx(csv, outdir):
    profile = "file://" + os.path.join(outdir, "lo-profile")
    # CSV filter: 59 ";" fields, 34 '"' quotes, 76 UTF-8, from line 1, default column formats,
    # 1046 Portuguese (Brazil).
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--infilter=CSV:59,34,76,1,,1046", "--convert-to", "xlsx", "--outdir", outdir, csv],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    return os.path.join(outdir, os.path.splitext(os.path.basename(csv))[0] + ".xlsx")


def main():
    if sys.argv[1] == "--csv-pt-br":
        path = csv_to_xlsx(sys.argv[2], sys.argv[3])
    else:
        path = sys.argv[1]
    json.dump(read_xlsx(path), sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
