#!/usr/bin/env python3
"""Writes kv5_TestVars.txt: for every message that concerns fields, "NAME=variable list".

It reads the message catalogue of the sample release (params/messages.tsv, German texts) and
finds the fields a message names: "MB Feld 13", "MD Feld 660", "Felder 30 bis 32", a diagnosis or
treatment position of a family ("Diagnose {i}" -> DIA[i], "Behandlung {i}" -> BEH[i]), and a few
field words (Hauptdiagnose, Eintrittsdatum, ...). The variable names come from the layouts of
make_fields.py. The build runs it: make_testvars.py CATALOGUE OUTPUT_FOLDER."""
import os
import re
import sys

import make_fields as mf

def names(rows):
    return [r["name"] for r in rows if isinstance(r, dict)]

LAYOUT = {"MX": names(mf.layout("MX")), "MB": names(mf.layout("MB")), "MN": names(mf.layout("MN")),
          "MP": names(mf.layout("MP")), "MD": names(mf.layout("MD")), "MK-GR": names(mf.layout("MK", schema="GR")),
          "MK-LU": names(mf.layout("MK", schema="LU")), "MK": names(mf.layout("MK", schema="CH"))}
MB = LAYOUT["MB"]
MXL = LAYOUT["MX"]

WORDS = [
    (r"Hauptdiagnose", ["DIA[0]"]), (r"Zusatz zur Hauptdiagnose", ["DIA[1]"]),
    (r"Hauptbehandlung", ["BEH[0]"]), (r"Beginn der Hauptbehandlung", [MB[60]]),
    (r"Geburtsdatum|Geburtsjahr", [MB[11]]), (r"Eintrittsdatum|Eintritt\b", [MB[15]]),
    (r"Austrittsdatum|Austrittsjahr|Austritt\b", [MB[25]]), (r"Alter\b", [MB[12]]),
    (r"Urlaubsstunden", [MB[22]]), (r"Geschlecht", [MB[10]]), (r"Hauptkostenstelle", [MB[23]]),
    (r"Behandlungsart|[Ss]tationär", [MB[19]]), (r"A-Fall|B-Fall|C-Fall", [MB[5]]),
    (r"Erhebungsperiode", [MXL[5], MXL[6]]),
]

def fields_of(text, name=""):
    found = []
    def add(v):
        if v not in found:
            found.append(v)
    for rec, a, b in re.findall(r"\b(MX|MB|MN|MP|MD|MK-LU|MK-GR|MK):? Feld(?:er)? (\d+)(?: bis (\d+))?", text):
        lo = int(a)
        hi = int(b) if b else lo
        for pos in range(lo, hi + 1):
            if pos < len(LAYOUT[rec]):
                add(LAYOUT[rec][pos])
    # "Feld 22" or "Felder 30 bis 32" without a record: the record of the message's name.
    own = name[:2] if name[:2] in LAYOUT else ""
    for a, b in re.findall(r"(?<![A-Z] )(?<!-[A-Z]{2} )\bFeld(?:er)? (\d+)(?: bis (\d+))?", text):
        if own:
            for pos in range(int(a), (int(b) if b else int(a)) + 1):
                if pos < len(LAYOUT[own]):
                    add(LAYOUT[own][pos])
    for rec, pos in re.findall(r"\((MX|MB|MN|MP|MD) Feld (\d+)\)", text):
        if int(pos) < len(LAYOUT[rec]):
            add(LAYOUT[rec][int(pos)])
    m = re.search(r"Unterbrechung(?:en)? (\d)", text)
    if m:
        k = int(m.group(1))
        base = 663 + 3 * (k - 1)  # MD fields 663 to 674: the four interruptions
        for v in LAYOUT["MD"][base:base + 3]:
            add(v)
    if "{i}" in text and text.startswith("Diagnose"):
        add("DIA[i]")
    if "{i}" in text and text.startswith("Behandlung"):
        add("BEH[i]")
    if "{i}" in text and "Nebendiagnose" in text:
        add("DIA[i]")
    if not found:
        for pattern, vs in WORDS:
            if re.search(pattern, text):
                for v in vs:
                    add(v)
    return found

def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "../../params/messages.tsv"
    folder = sys.argv[2] if len(sys.argv) > 2 else "."
    out = []
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        cols = line.rstrip("\n").split("\t")
        if len(cols) < 5 or cols[3] != "de" or cols[2] not in "EWH":
            continue
        found = fields_of(cols[4], cols[1])
        if found:
            out.append("%s=%s" % (cols[1], ",".join(found)))
    with open(os.path.join(folder, "kv5_TestVars.txt"), "wb") as f:
        f.write(("\r\n".join(out) + "\r\n").encode("cp1252"))

if __name__ == "__main__":
    main()
