"""Opens a .docx with python-docx and prints, as JSON, the text of each body paragraph and of each
table cell's paragraphs, in document order of their kind: {"paragraphs": [...], "cells": [...]}.
A line break inside a paragraph reads as "\n"."""

import json
import sys

import docx


def main():
    d = docx.Document(sys.argv[1])
    cells = [p.text for t in d.tables for row in t.rows for cell in row.cells for p in cell.paragraphs]
    json.dump({"paragraphs": [p.text for p in d.paragraphs], "cells": cells}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
