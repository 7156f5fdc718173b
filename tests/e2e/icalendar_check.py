#!/usr/bin/env python3
"""The iCalendar file of --ics read by a real iCalendar library (python3-icalendar).

For a year in several zones (a half-hour and a three-quarter-hour offset, summer time beginning
and ending within a month): every phase of the --phases list is there as a VEVENT, in order,
starting at the right UTC time (checked against Python's own zone database), with its name, a
UID of its own that every zone gives the same event, and a DTSTAMP; the bytes end every line in
CRLF and fold at 75 octets, never inside a UTF-8 character. A hundred years are one file with every
phase of the list; months before 1582 are listed in the Julian calendar and written in the Gregorian
one, as RFC 5545 has it.

    icalendar_check.py PROGRAM
"""
import datetime
import os
import re
import subprocess
import sys
import tempfile
from zoneinfo import ZoneInfo

try:
    import icalendar
except ImportError:
    print("SKIP: python3-icalendar is not installed")
    sys.exit(77)

program = sys.argv[1]
year = ["--months=12", "--month=2024-01"]
zones = ["UTC", "Asia/Kolkata", "Asia/Kathmandu", "America/New_York", "Australia/Adelaide",
         "Pacific/Chatham"]
summaries = {"new Moon": "New Moon", "first quarter": "First quarter", "full Moon": "Full Moon",
             "last quarter": "Last quarter"}
line_pattern = re.compile(r"^(\d{4}-\d\d-\d\d \d\d:\d\d) ([+-])(\d\d)(\d\d)(\d\d)?  (.+)$")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(zone, *arguments):
    result = subprocess.run([program, *arguments], env={"TZ": zone, "PATH": "/usr/bin:/bin"},
                            capture_output=True, timeout=60)
    if result.returncode != 0:
        sys.exit(f"FAIL: TZ={zone} selk {' '.join(arguments)}: status {result.returncode}: "
                 f"{result.stderr.decode(errors='replace')}")
    return result.stdout


def check_bytes(zone, data):
    """CRLF line ends only, physical lines of at most 75 octets that are whole UTF-8 each."""
    check(data.endswith(b"\r\n"), f"{zone}: the file does not end in CRLF")
    check(b"\n" not in data.replace(b"\r\n", b""), f"{zone}: a line feed without a carriage return")
    check(b"\r" not in data.replace(b"\r\n", b""), f"{zone}: a carriage return without a line feed")
    folded = 0
    for line in data[:-2].split(b"\r\n"):
        check(len(line) <= 75, f"{zone}: a line of {len(line)} octets: {line!r}")
        check(line != b"", f"{zone}: an empty line")
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            failures.append(f"{zone}: a fold inside a UTF-8 character: {line!r}")
        folded += line.startswith(b" ")
    return folded


def offset_of(sign, hours, minutes, seconds):
    offset = datetime.timedelta(hours=int(hours), minutes=int(minutes), seconds=int(seconds or 0))
    return -offset if sign == "-" else offset


def check_zone(zone, tz_value=None, zone_name=None):
    tz_value = tz_value or zone
    data = run(tz_value, "--ics=-", *year)
    check(data == run(tz_value, "--ics=-", *year), f"{zone}: two runs give different bytes")
    folded = check_bytes(zone, data)
    check(folded > 0, f"{zone}: no line was long enough to be folded")

    calendar = icalendar.Calendar.from_ical(data)
    check(str(calendar.get("VERSION")) == "2.0", f"{zone}: VERSION {calendar.get('VERSION')}")
    check(str(calendar.get("PRODID", "")).startswith("-//selk//"), f"{zone}: PRODID {calendar.get('PRODID')}")
    events = calendar.walk("VEVENT")
    lines = run(tz_value, "--phases", *year).decode().splitlines()
    check(len(events) == len(lines) and len(lines) >= 49,
          f"{zone}: {len(events)} events for {len(lines)} phases")
    local_zone = ZoneInfo(zone)
    uids = {}
    previous = None
    offsets_in_march = set()
    for event, line in zip(events, lines):
        match = line_pattern.match(line)
        if not match:
            failures.append(f"{zone}: a line not in the list's form: {line!r}")
            continue
        local_text, sign, hours, minutes, seconds, name = match.groups()
        start = event.decoded("DTSTART")
        check(start.utcoffset() == datetime.timedelta(0), f"{zone}: DTSTART {start} is not UTC")
        check(start.second == 0, f"{zone}: DTSTART {start} is not to the minute")
        check(previous is None or start > previous, f"{zone}: {start} does not follow {previous}")
        previous = start
        # The list's local time and offset are those of Python's zone database at that instant.
        local = start.astimezone(local_zone)
        check(local.strftime("%Y-%m-%d %H:%M") == local_text, f"{zone}: {start} is {local}, the list says {line}")
        check(local.utcoffset() == offset_of(sign, hours, minutes, seconds),
              f"{zone}: offset {local.utcoffset()} at {start}, the list says {line}")
        check(str(event.get("SUMMARY")) == summaries.get(name), f"{zone}: SUMMARY {event.get('SUMMARY')} for {line}")
        check(event.decoded("DTSTAMP") == start, f"{zone}: DTSTAMP {event.decoded('DTSTAMP')} for {line}")
        description = str(event.get("DESCRIPTION"))
        check(description.endswith("the instant to the nearest minute") and f"({zone_name or zone})" in description,
              f"{zone}: DESCRIPTION {description!r}")
        uid = str(event.get("UID"))
        check(uid not in uids, f"{zone}: UID {uid} twice")
        uids[uid] = start
        if local_text.startswith("2024-03"):
            offsets_in_march.add(local.utcoffset())
    return uids, offsets_in_march


every_zone = {}
for zone in zones:
    uids, march = check_zone(zone)
    for uid, start in uids.items():
        check(every_zone.setdefault(uid, start) == start, f"{zone}: UID {uid} names {start}, elsewhere {every_zone[uid]}")
    if zone == "America/New_York":
        check(len(march) == 2, f"{zone}: the offsets in March 2024 are {march}, not two")

# A zone named in UTF-8, long enough for the description to be folded inside its name.
with tempfile.TemporaryDirectory() as directory:
    name = "Zeitzone-東京-とても長い名前のタイムゾーン-Ω"
    link = os.path.join(directory, name)
    os.symlink("/usr/share/zoneinfo/Asia/Tokyo", link)
    check_zone("Asia/Tokyo", tz_value=link, zone_name=link)

# A hundred years in one file: every phase of the list, in order, each at the list's instant.
century = ["--months=1200", "--month=1925-01"]
data = run("UTC", "--ics=-", *century)
events = icalendar.Calendar.from_ical(data).walk("VEVENT")
lines = run("UTC", "--phases", *century).decode().splitlines()
check(len(events) == len(lines) and len(lines) > 4900, f"a century: {len(events)} events for {len(lines)} phases")
check(len({str(e.get("UID")) for e in events}) == len(events), "a century: a UID twice")
for event, line in zip(events, lines):
    start = event.decoded("DTSTART").strftime("%Y-%m-%d %H:%M")
    if not line.startswith(start + " +0000  "):
        failures.append(f"a century: DTSTART {start} for {line}")
        break
check(lines[0].startswith("1925-01-") and lines[-1].startswith("2024-12-"),
      f"a century: from {lines[0]} to {lines[-1]}")

# Columbus's full Moon: 1 March 1504 in the Julian calendar of the list, 11 March in the file.
data = run("UTC", "--ics=-", "--month=1504-03")
full = [e for e in icalendar.Calendar.from_ical(data).walk("VEVENT") if str(e.get("SUMMARY")) == "Full Moon"]
listed = [line for line in run("UTC", "--phases", "--month=1504-03").decode().splitlines() if line.endswith("full Moon")]
check(len(full) == 2 and full[0].decoded("DTSTART").strftime("%Y-%m-%d %H:%M") == "1504-03-11 00:37",
      f"March 1504: full Moons at {[str(e.decoded('DTSTART')) for e in full]}")
check(listed[:1] == ["1504-03-01 00:37 +0000  full Moon"], f"March 1504 listed as {listed}")

if failures:
    for failure in failures[:40]:
        print("FAIL:", failure)
    sys.exit(1)
print(f"ok: {len(zones) + 1} zones, {len(every_zone)} phases of 2024 read back by icalendar {icalendar.__version__}")
