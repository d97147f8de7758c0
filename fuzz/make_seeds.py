#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target into fuzz/seeds/<target>/ (run it after changing
it and commit what it writes). Hand-made inputs: what a meter, a user's file or an installation
gives, and the typical ways they go wrong. The help-file seed is compiled with chmcmd (fp-utils)
from a two-page help project.

Seeds of findings are not written here: they are copied into their folder as libFuzzer saved them
and stay as they are (this script only replaces the files it writes itself)."""
import os
import pathlib
import shutil
import subprocess
import tempfile

SEEDS = pathlib.Path(__file__).resolve().parent / "seeds"
CRLF = b"\r\n"
OK = b"\r\n!\r\n>"
ERR = b"\r\n?\r\n>"
RS, US = b"\x1e", b"\x1f"   # answers and pieces of an answer (identify)

PHOTO_HEADER = b"NO;DATE;TIME;ID;PROG;CIT;AR/BV;DIL;VALUE1;UNIT1;VALID1;VALUE2;UNIT2;VALID2"
TURB_HEADER = b"NO;DATE;TIME;ID;VALUE;UNIT;VALID"
PHOTO_RECORDS = [
    b"1;03/04/2024;09:05:12;Sample 1;302;NH4-N;;1;0.84;mg/l;1;1.08;mg/l NH4;1",
    b"2;03/04/2024;09:07:40;Becken \xe4;317;PO4-P;1.5;2;<0.05;mg/l;0;----;mg/l;0",
    b"3;03/04/2024;09:11:02;;220;Fe;;1;Overrange;mg/l;0;;;",
]
TURB_RECORDS = [
    b"1;02/27/2024;14:41:03;Well A;12.4;NTU;1",
    b"2;02/27/2024;14:43:55;Well B \xb5;0.02;FNU;1",
]


def answer(lines, end=OK):
    """A read-out answer: CR LF, each line followed by CR LF, then the rest of the terminator."""
    return CRLF + b"".join(l + CRLF for l in lines) + end[2:]


def measval_file(meter, serial, user, date, time, header, records):
    lines = [b"METER;S/N;USER;DATE;TIME", b";".join([meter, serial, user, date, time]), b"", header]
    text = CRLF.join(lines) + CRLF
    return text + CRLF.join(records)


def write(target, name, data):
    folder = SEEDS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def measval_seeds():
    t = "measval_file"
    write(t, "photometer.csv", measval_file(b"Quantorix", b"23110457", b"Anna", b"3/4/2024",
                                            b"9:5:12", PHOTO_HEADER, PHOTO_RECORDS))
    write(t, "turbidimeter.csv", measval_file(b"Clavo 55 IR", b"19040022", b"---", b"12/31/1999",
                                              b"23:59:59", TURB_HEADER, TURB_RECORDS))
    write(t, "no_records.csv", measval_file(b"K-5200", b"1", b"B", b"1/1/2000", b"0:0:0",
                                            PHOTO_HEADER, []))
    write(t, "date_carries.csv", measval_file(b"Quantorix", b"2", b"C", b"13/32/2023",
                                              b"25:61:61", PHOTO_HEADER, PHOTO_RECORDS[:1]))
    write(t, "leading_zeros.csv", measval_file(b"Quantorix", b"3", b"D", b"03/04/2024",
                                               b"09:05:12", PHOTO_HEADER, PHOTO_RECORDS[:2]))
    write(t, "overflow.csv", measval_file(b"Quantorix", b"4", b"E", b"70000/1/2020", b"1:2:3",
                                          PHOTO_HEADER, []))
    write(t, "letters_in_date.csv", measval_file(b"Quantorix", b"5", b"F", b"3/x/2024", b"1:2:3",
                                                 PHOTO_HEADER, []))
    write(t, "short_meter_line.csv", measval_file(b"Quantorix", b"5", b"F", b"3/4/2024", b"",
                                                  PHOTO_HEADER, [])[:-len(PHOTO_HEADER) - 4])
    write(t, "wrong_header.csv", b"METER;S/N;USER;DATE\r\nQ;1;A;1/1/2000;0:0:0\r\n\r\nNO\r\n1;2")
    write(t, "lf_only.csv", measval_file(b"Quantorix", b"1", b"A", b"1/1/2000", b"0:0:0",
                                         PHOTO_HEADER, PHOTO_RECORDS).replace(CRLF, b"\n"))
    write(t, "long_field.csv", measval_file(b"Quantorix", b"1", b"A", b"1/1/2000", b"0:0:0",
                                            PHOTO_HEADER, [b"1;" + b"x" * 3000 + b";3"]))
    write(t, "header_field_breaks.csv", measval_file(b"Quan\rtorix", b"1\n2", b"A", b"2/29/2024",
                                                     b"12:0:0", TURB_HEADER, TURB_RECORDS))


def walk_seeds(target, layout_bytes):
    texts = {
        "photometer_answer": answer(PHOTO_RECORDS),
        "turbidimeter_answer": answer(TURB_RECORDS),
        "error_answer": answer(PHOTO_RECORDS[:1], ERR),
        "terminator_alone": OK,
        "short_line_ends_walk": answer([b"1;a", b"x", b"2;b"]),
        "too_many_fields": answer([b";".join(b"%d" % i for i in range(20))]),
        "lone_cr_and_lf": answer([b"1;a\rb;c\nd", b"2;\r;\n"]),
        "no_line_end": b"\r\n1;2;3",
        "one_char": b"x",
    }
    for name, text in texts.items():
        for i, first in enumerate(layout_bytes):
            write(target, f"{name}_{i}", bytes([first, 3]) + text)


def ini_seeds():
    t = "ini_reader"
    write(t, "settings.ini", b"; Kolvar installation settings.\r\n[General]\r\nManufacturer=0\r\n\r\n"
          b"[About]\r\nDisclaimer=\"Provided as is.\"\r\nInternet=https://www.example.com\r\n"
          b"Mail=service@example.com\r\n[Ports]\r\nCOM1=/tmp/kolvar-meter\r\n")
    write(t, "bom_utf8.ini", b"\xef\xbb\xbf[general]\nMANUFACTURER = 'ACME'\n")
    write(t, "ansi_case.ini", b"[ General ]\n\tmanufacturer\t=\tlab\t\n")
    write(t, "duplicates.ini", b"[General]\nOther=1\n[General]\nManufacturer=second\n"
          b"[About]\nInternet=a\nInternet=b\n")
    write(t, "escape.ini", b"[General]\nManufacturer=../Logo_up\n")
    write(t, "escape_through_dir.ini", b"[General]\nManufacturer=dir/../../Logo_up\n")
    write(t, "escape_back.ini", b"[General]\nManufacturer=..\\..\\Logo_root\n")
    write(t, "nul.ini", b"[General]\nManufacturer=ACME\x00../x\n")
    write(t, "no_equals.ini", b"[General]\nManufacturer\n[About\nDisclaimer=x\n")
    write(t, "quotes.ini", b"[About]\nDisclaimer=\"'\"\nInternet='\nMail=\"\"\n")
    write(t, "long.ini", b"[About]\nDisclaimer=" + b"w" * 600 + b"\n")


def config_seeds():
    t = "config_reader"
    write(t, "linux.ini", b"Dir = /home/anna/Documents")
    write(t, "windows.ini", b"Dir = C:\\Users\\Anna\\Eigene Dateien\\Kolvar \xe4\xf6\xfc")
    write(t, "line_end.ini", b"Dir = /srv/lab\r\n")
    write(t, "prefix_only.ini", b"Dir = ")
    write(t, "short.ini", b"Dir")
    write(t, "other_prefix.ini", b"Path: /tmp/x\nsecond line")
    write(t, "undefined_bytes.ini", b"Dir = /x\x81\x8d\x8f\x90\x9d\x00y")


def answer_cut_seeds():
    t = "answer_cut"
    for name, data in {
        "firmware": b"\r\n1.80" + OK, "firmware_new": b"\r\n2.05" + OK,
        "firmware_blanks": b"\r\n 1 . 8 0" + OK, "firmware_exponent": b"\r\n1e2.5d1" + OK,
        "firmware_overflow": b"\r\n99999.99" + OK, "firmware_no_point": b"\r\n180" + OK,
        "model": b"\r\nQuantorix Turb" + OK, "terminator_alone": OK, "error": b"\r\n1.80" + ERR,
        "seven": b"\r" + OK, "after_terminator": b"\r\n1.80" + OK + b"\r\n",
    }.items():
        write(t, name, data)


def identify_seeds():
    t = "identify"

    def meter(firmware, model, serial, options=b"571301", pieces=1):
        def value(v):
            a = b"\r\n" + v + OK
            if pieces == 1:
                return a
            step = max(1, len(a) // pieces)
            return US.join(a[i:i + step] for i in range(0, len(a), step))
        return RS.join([OK, OK, value(firmware), value(model), value(serial), value(options)])

    write(t, "quantorix", meter(b"2.05", b"Quantorix", b"23110457"))
    write(t, "quantorix_pieces", meter(b"2.05", b"Quantorix", b"23110457", pieces=5))
    write(t, "clavo_old_firmware", meter(b"1.62", b"Clavo 55 IR", b"19040022", b""))
    write(t, "too_old", meter(b"1.79", b"K-5200", b"7"))
    write(t, "unknown_model", meter(b"2.00", b"K-9999", b"7"))
    write(t, "firmware_unreadable", RS.join([OK, OK, b"\r\nx" + OK]))
    write(t, "error_answers", RS.join([OK, OK, ERR, ERR, ERR]))
    write(t, "silent", b"")
    write(t, "second_baud", RS.join([b"\r\n", b"garbage", OK, OK, b"\r\n1.90" + OK,
                                     b"\r\nDEVICENAME" + OK, b"\r\nS/N" + OK]))
    write(t, "bytes_after_terminator", RS.join([OK + b"xx", OK, OK + US + b"\r\n1.80" + OK]))


PROGRAM_HEADER = b"NO;MODEL;CUV;LAMBDA;MRB;MRE;E0;SLOPE;RES;FORM;UNIT;USER;BLANKREQ;CALPSB;CALREQ"
OLD_PROGRAM_HEADER = b"NO;MODEL;CUV;LAMBDA;MRB;MRE;E0;SLOPE;RES;FORM;UNIT;USER"


def program_file(header, fields, pairs):
    """A program file: header, fields, the pair header, ten pair lines; no line end at the end."""
    lines = [header, b";".join(fields), b"PAIRS_OF_VARIATES"]
    lines += [b";".join(p) for p in pairs] + [b";"] * (10 - len(pairs))
    return CRLF.join(lines)


def program_file_seeds():
    t = "program_file"
    fields = [b"905", b"NH4", b"24", b"690", b"0.02", b"2.50", b"0.012", b"0.842", b"0.01",
              b"NH4-N", b"mg/l", b"Jane", b"1", b"0", b"1"]
    pairs = [(b"0.5", b"0.43"), (b"1", b"0.854"), (b"2", b"1.7")]
    good = program_file(PROGRAM_HEADER, fields, pairs)
    write(t, "program", good)
    write(t, "older_form", program_file(OLD_PROGRAM_HEADER, fields[:12], pairs))
    write(t, "no_pairs", program_file(PROGRAM_HEADER, fields, []))
    write(t, "sixteen_fields", program_file(PROGRAM_HEADER, fields + [b"1"], pairs))
    write(t, "eleven_pairs", good + CRLF + b"3;2.5")
    write(t, "line_end_at_end", good + CRLF)
    write(t, "bare_lf", good.replace(CRLF, b"\n"))
    write(t, "ansi_unit", program_file(PROGRAM_HEADER, fields[:10] + [b"\xb5g/l"] + fields[11:],
                                       pairs))
    write(t, "data_set_file", measval_file(b"Quantorix", b"1", b"A", b"1/1/2000", b"0:0:0",
                                           PHOTO_HEADER, PHOTO_RECORDS[:1]))
    write(t, "program_texts", RS.join(fields))


def program_list_seeds():
    t = "program_list"

    def program(n, flag=b"1"):
        return b"\r\n" + n + b";NH4;24;690;0.02;2.50;0;0.012;0.842;0.01;NH4-N;mg/l;1;0;" + flag + OK

    write(t, "two_programs", RS.join([OK, answer([b"901", b"905"]), OK, program(b"901"), OK,
                                      program(b"905", b"0")]))
    write(t, "no_program", RS.join([OK, OK]))
    write(t, "list_refused", RS.join([OK, ERR]))
    write(t, "list_in_pieces", RS.join([OK, US.join([b"\r\n9", b"01\r", b"\n!\r\n>"]), OK,
                                        program(b"901")]))
    write(t, "another_program", RS.join([OK, answer([b"905"]), OK, program(b"906")]))
    write(t, "fourteen_fields", RS.join([OK, answer([b"905"]), OK,
                                         b"\r\n905;a;b;c;d;e;0;f;g;h;i;j;k;l" + OK]))
    write(t, "not_a_number", RS.join([OK, answer([b"901", b"../x"])]))
    write(t, "too_many", RS.join([OK, answer([b"%d" % (900 + i % 100) for i in range(101)])]))
    write(t, "silent_list", RS.join([OK]))


def export_seeds():
    t = "export_excel"
    head = RS.join([b"Quantorix", b"23110457", b"Anna"]) + RS
    write(t, "photometer", head + answer(PHOTO_RECORDS))
    write(t, "turbidimeter", RS.join([b"Clavo 55 T", b"1", b"B"]) + RS + answer(TURB_RECORDS))
    write(t, "long_text_field", head + answer([b"1;d;t;" + b"i" * 300 + b";1"]))
    write(t, "long_number_field", head + answer([b"0" * 300 + b"1;d;t"]))
    write(t, "numbers", head + answer([b"-3;1;2;x;1e400;a;1,5;2.5;  7  ;u;65536;-0.0;.5;+1"]))
    write(t, "long_meter", RS.join([b"M" * 260, b"1", b"A"]) + RS + answer(PHOTO_RECORDS[:1]))
    write(t, "error_answer", head + answer([], ERR))
    write(t, "too_short", head + b"x")


def string_table_seeds():
    t = "string_table"
    write(t, "table.tsv", "1000\tKolvar\n1033\tError\n1063\tMeter:\n1064\tS/N:\n"
          "1215\tKolvarHlp_e.chm\n1176\tUser: \n".encode())
    write(t, "crlf_umlaut.tsv", "1000\tMessgerät\r\n1001\t€ µ ° ³\r\n\r\n".encode())
    write(t, "duplicate.tsv", b"1\ta\n1\tb\n")
    write(t, "no_tab.tsv", b"1000 Kolvar\n")
    write(t, "bad_id.tsv", b"x\ty\n")
    write(t, "signs.tsv", b"+5\tplus\n 6\tblank\n-7\tminus\n")
    write(t, "tabs_in_text.tsv", b"10\ta\tb\t\r\r\n")


HELP_PROJECT = """[OPTIONS]
Compatibility=1.1 or later
Compiled file=seed.chm
Default topic=index.html
Display compile progress=No
Full-text search=No
Language=0x409 English (United States)
Title=Seed Help

[FILES]
index.html
page.html

[ALIAS]
IDH_PAGE=page.html
IDH_INDEX=index.html

[MAP]
#define IDH_PAGE 10000
#define IDH_INDEX 20000
"""


def chm_seeds():
    t = "chm_reader"
    if (SEEDS / t / "seed.chm").exists():
        return  # chmcmd stamps the time into the file: compiled once, delete it to compile again
    chmcmd = shutil.which("chmcmd")
    if not chmcmd:
        print("chmcmd not found (Debian: fp-utils): the help-file seeds are left as they are")
        return
    with tempfile.TemporaryDirectory() as d:
        p = pathlib.Path(d)
        (p / "seed.hhp").write_text(HELP_PROJECT)
        (p / "index.html").write_text("<html><title>Seed</title><body>Index</body></html>")
        (p / "page.html").write_text("<html><title>Page</title><body>Page</body></html>")
        subprocess.run([chmcmd, "--no-html-scan", "seed.hhp"], cwd=d, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        chm = (p / "seed.chm").read_bytes()
    write(t, "seed.chm", chm)
    write(t, "cut_half.chm", chm[:len(chm) // 2])
    write(t, "header_only.chm", chm[:0x60])


def main():
    measval_seeds()
    # grid_fill: turbidimeter, photometer and 5 plain columns; record_walk: 7, 14 and 15 fields
    # with counts over 14 refused.
    walk_seeds("grid_fill", [0, 1, 17])
    walk_seeds("record_walk", [8, 15, 0x80 | 16])
    ini_seeds()
    config_seeds()
    answer_cut_seeds()
    identify_seeds()
    export_seeds()
    string_table_seeds()
    chm_seeds()
    program_file_seeds()
    program_list_seeds()


if __name__ == "__main__":
    main()
