"""The programs of the language guide, compiled.

Usage: guide_programs.py UNITC GUIDE SOURCE_DIR

Every ```unitc block of GUIDE is a whole program. Under a heading that is a
single code span (#### `Error: need subscript`) the block must draw that
message and no other; anywhere else it must compile without any message.
The exit status must be 0, or the N of an info string `unitc status=N`.
An info string `unitc units=dimensional` compiles the block in that units
mode; such a block outside the reference may draw warnings, exactly those
whose detailed messages the "Detailed: `TEXT`" lines right after it show.
In a block, «TEXT×N» stands for N copies of TEXT with # replaced by the
copy's number (1 to N).

An entry whose programs draw a detailed message (the form of
--diagnostics=gnu and of the JSON's `detail`) that says more than the
listing shows it on a line "Detailed: `TEXT`" (one for each of its
programs that draws another), and each of its programs must draw one of
these detailed messages. Each entry names its code on a line "Code: `CODE`",
and every program under it must draw that code.

Then every message that the compiler's sources pass to error(), warning()
or fatal() must have its entry in the guide, so that a new message cannot
go undocumented.
"""
import os
import re
import subprocess
import sys
import tempfile

UNITC, GUIDE, SOURCE_DIR = sys.argv[1:4]

# Lines of the listing that are messages. "syntax error" and "memory
# exhausted" follow the echo of a token on the same line.
MESSAGE_LINE = re.compile(r"^(Error: .*|Warning: .*|Fatal Error: .*|WARNING: .*)$")
MESSAGE_END = re.compile(r"(syntax error|memory exhausted)$")
ENTRY_HEADING = re.compile(r"^#+ `([^`]+)`\s*$")
REPEAT = re.compile(r"«(.*?)×(\d+)»")
DETAILED = re.compile(r"^Detailed: `(.+)`\s*$")
GNU_LINE = re.compile(r"^[^:]*:(?:\d+:\d+:)? (?:error|warning): (.*) \[([a-z-]+)\]$")
CODE = re.compile(r"^Code: `([a-z-]+)`\s*$")
# Folders whose sources hold no compile-time message.
NOT_COMPILER = {"tests", "fuzz", "bench", "web", "runner", "examples", "docs",
                "editors", "cmake", "scripts", ".git", "node_modules"}


def blocks(text):
    """Yields (line number, heading message or None, status, units mode or
    None, program, the "Detailed:" texts between it and the next block or
    heading)."""
    entry = None
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("#"):
            m = ENTRY_HEADING.match(line)
            entry = m.group(1) if m else None
        elif line.startswith("```"):
            info = line[3:].split()
            start = i
            i += 1
            body = []
            while i < len(lines) and not lines[i].startswith("```"):
                body.append(lines[i])
                i += 1
            if info and info[0] == "unitc":
                options = dict(o.split("=", 1) for o in info[1:] if "=" in o)
                after = []
                for later in lines[i + 1:]:
                    if later.startswith(("#", "```")):
                        break
                    m = DETAILED.match(later)
                    if m:
                        after.append(m.group(1))
                yield (start + 1, entry, int(options.get("status", "0")), options.get("units"),
                       "\n".join(body) + "\n", after)
        i += 1


def expand(program):
    return REPEAT.sub(lambda m: "".join(m.group(1).replace("#", str(k))
                                        for k in range(1, int(m.group(2)) + 1)), program)


def messages(listing):
    found = []
    for line in listing.decode("latin-1").split("\n"):
        if MESSAGE_LINE.match(line):
            found.append(line)
        else:
            m = MESSAGE_END.search(line)
            if m:
                found.append(m.group(1))
    return found


def compile_program(program, units=None):
    """(exit status, the listing's messages, the detailed messages, their codes)."""
    mode = ["--units=" + units] if units else []
    with tempfile.NamedTemporaryFile("w", suffix=".u", encoding="latin-1") as f:
        f.write(program)
        f.flush()
        run = subprocess.run([UNITC] + mode + [f.name], stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
        gnu = subprocess.run([UNITC, "--diagnostics=gnu"] + mode + [f.name], stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
    lines = [m for m in map(GNU_LINE.match, gnu.stderr.decode("latin-1").splitlines()) if m]
    return run.returncode, messages(run.stdout), [m.group(1) for m in lines], [m.group(2) for m in lines]


def entry_lines(text, pattern):
    """The lines that match `pattern` ("Detailed: `TEXT`", "Code: `CODE`")
    under each entry that has one."""
    found, entry = {}, None
    for line in text.split("\n"):
        m = ENTRY_HEADING.match(line)
        if m:
            entry = m.group(1)
        m = pattern.match(line)
        if m and entry:
            found.setdefault(entry, set()).add(m.group(1))
    return found


def source_messages():
    """The texts passed to error(), warning() and fatal() (or any function
    whose name ends so) in the compiler's sources."""
    call = re.compile(r'\b\w*(?:error|warning|fatal)\s*\((?:[^()";]*,\s*)?"((?:[^"\\]|\\.)*)"')
    found = set()
    for root, dirs, files in os.walk(SOURCE_DIR):
        dirs[:] = [d for d in dirs if d not in NOT_COMPILER and not d.startswith("build")]
        for name in files:
            if name.endswith((".cpp", ".h", ".y", ".l")):
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    for m in call.finditer(f.read()):
                        found.add(m.group(1).replace("\\n", "\n").strip())
    return found


def main():
    with open(GUIDE, encoding="utf-8") as f:
        guide = f.read()
    failures = []
    entries = {}
    count = 0
    detailed = entry_lines(guide, DETAILED)
    documented_codes = entry_lines(guide, CODE)
    for line, entry, status, units, program, after in blocks(guide):
        count += 1
        got_status, got, details, codes = compile_program(expand(program), units)
        where = f"{os.path.basename(GUIDE)}:{line}"
        if entry is None and units and after:
            if any(not m.startswith("Warning: ") for m in got) or sorted(set(details)) != sorted(after):
                failures.append(f"{where}: expected the warnings {after}, got {got} {details}")
        elif entry is None:
            if got:
                failures.append(f"{where}: a tutorial program draws {got}")
        else:
            entries[entry] = entries.get(entry, 0) + 1
            if not got or any(m != entry for m in got):
                failures.append(f"{where}: expected only {entry!r}, the listing has {got}")
            short = entry.split(": ", 1)[-1]
            if entry in detailed:
                if any(d not in detailed[entry] for d in details):
                    failures.append(f"{where}: expected a detailed message of "
                                    f"{sorted(detailed[entry])}, got {details}")
            elif any(d != short for d in details):
                failures.append(f"{where}: the detailed {details} is not shown in the guide "
                                f"(a line 'Detailed: `...`' under the entry)")
            if not codes or any(c not in documented_codes.get(entry, set()) for c in codes):
                failures.append(f"{where}: the codes {codes} are not the entry's "
                                f"{sorted(documented_codes.get(entry, []))} (a line 'Code: `...`')")
        if got_status != status:
            failures.append(f"{where}: exit status {got_status}, expected {status}")
    for heading in re.findall(r"(?m)^#+ `([^`]+)`\s*$", guide):
        if heading not in entries:
            failures.append(f"the entry {heading!r} has no program")
    documented = {e.split(": ", 1)[-1] for e in entries}
    in_sources = source_messages()
    if not in_sources:
        failures.append(f"no message found in the sources under {SOURCE_DIR}: "
                        "the scan of error(), warning() and fatal() calls needs updating")
    for message in sorted(in_sources - documented):
        failures.append(f"the compiler's message {message!r} has no entry in the guide")
    for f in failures:
        print("FAIL: " + f)
    print(f"{count} programs of the guide compiled; {len(entries)} messages documented, "
          f"{len(in_sources)} found in the sources")
    return 1 if failures else 0


sys.exit(main())
